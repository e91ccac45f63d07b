/*
 * Wires the loader, the settings, the file commands and the undo history to one shared context,
 * and routes a project named on the command line to the file commands.
 */
#include "document/project_files.h"

#include "document/project_history.h"
#include "document/sections.h"
#include "document/settings.h"
#include "panel/run_sheet.h"
#include <QDir>

TProjectFiles::TProjectFiles(TRunSheet& run, TTerminal& terminal, TFileHandling::THost host, QObject* parent)
    : QObject(parent), fileLoad_(ProjectSections()), run_(run), settings_(new TSettings(run.Passes(), this)),
      context_(&run, &terminal, settings_) {
    run.SetProject(&fileLoad_);
    fileHandling_ = new TFileHandling(fileLoad_, context_, std::move(host), this);
    history_ = new TProjectHistory(
        [this] {
            // The history's snapshots come from the same WriteProject that saving uses, so undo
            // covers what a project file holds.
            TFLWriter writer;
            WriteProject(writer, context_);
            return writer.Take();
        },
        [this](const std::string& text, int sheet) { fileHandling_->RestoreText(text, sheet); },
        [this] { return run_.CurrentIndex(); }, this);
    fileHandling_->SetHistory(history_);
    // The restart comes last, once the callbacks above have everything they use.
    history_->Restart();
}

TProjectFiles::~TProjectFiles() {
    fileHandling_->SetHistory(nullptr);
    run_.SetProject(nullptr);
}

void TProjectFiles::ApplyCommandLine(const QStringList& params, TCmdArgs::THost host) {
    // This replaces an openProject function the caller may have set; the other host functions pass
    // through unchanged.
    host.openProject = [this](const std::string& name) {
        fileHandling_->OpenFromCommandLine(name, QDir::currentPath().toStdString());
    };
    TCmdArgs::Apply(params, host);
}
