#include "document/project_files.h"

#include "panel/run_sheet.h"
#include "codec/project_context.h"
#include "document/sections.h"
#include "document/settings.h"
#include <QDir>

TProjectFiles::TProjectFiles(TRunSheet& run, TTerminal& terminal, TFileHandling::THost host, QObject* parent)
    : QObject(parent), settings_(new TSettings(run.Passes(), this)) {
    RegisterProjectSections();
    // A new main window starts without a project file.
    ProjectFileLoad().SetFileName({});
    ProjectFileLoad().SetProjectDirectory({});
    TProjectContext::Current() = TProjectContext{&run, &terminal, settings_};
    fileHandling_ = new TFileHandling(ProjectFileLoad(), TProjectContext::Current(), std::move(host), this);
}

TProjectFiles::~TProjectFiles() {
    TProjectContext& context = TProjectContext::Current();
    if (context.settings == settings_)
        context = TProjectContext{};
}

void TProjectFiles::ApplyCommandLine(const QStringList& params, TCmdArgs::THost host) {
    host.openProject = [this](const std::string& name) {
        fileHandling_->OpenFromCommandLine(name, QDir::currentPath().toStdString());
    };
    TCmdArgs::Apply(params, host);
}
