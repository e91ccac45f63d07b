#include "document/file_handling.h"

#include "codec/file_load.h"
#include "codec/file_names.h"
#include "document/project_context.h"
#include "document/sections.h"
#include "document/settings.h"
#include "panel/colors.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/port.h"
#include "protocol/trace.h"
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

namespace {
constexpr TTextEntry kTexts[] = {
    {"ufilehandling.sfileopen", "Öffnen"},
    {"ufilehandling.sfilesave", "Speichern unter"},
    {"ufilehandling.sfilter", "Panelyx Projekt"},
    {"ufilehandling.sfilemsgopenerror", "Fehler beim Öffnen der Datei."},
    {"ufilehandling.sfilemsgsaveerror", "Fehler beim Speichern: Datei kann nicht geöffnet werden."},
    {"ufilehandling.swindowtitle", "Panelyx"},
    {"ufilehandling.scmdopenerror", "Fehler beim Öffnen der Datei "},
};
constexpr int kBusyWidth = 200;
constexpr int kBusyHeight = 50;
constexpr int kEditPage = 1;

QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

TFileHandling::TFileHandling(TFileLoad& fileLoad, const TProjectContext& context, THost host, QObject* parent)
    : QObject(parent), fileLoad_(fileLoad), context_(context), host_(std::move(host)),
      initialDir_(QDir::currentPath()) {
    if (host_.window) {
        busy_ = new QLabel("...", host_.window);
        busy_->setAlignment(Qt::AlignCenter);
        busy_->setAutoFillBackground(true);
        QPalette pal = busy_->palette();
        pal.setColor(QPalette::Window, ToQColor(kBusyColor));
        busy_->setPalette(pal);
        busy_->setFrameShape(QFrame::Box);
        busy_->hide();
    }
    fileLoad_.SetBusyHook([this](bool on) { ShowBusy(on); });
}

TFileHandling::~TFileHandling() {
    fileLoad_.SetBusyHook({});
}

QString TFileHandling::Text(std::string_view key) const {
    return LookupText(kTexts, key);
}

// ---- commands ----

void TFileHandling::New() {
    if (host_.disconnect)
        host_.disconnect();
    if (host_.clearEditMarks)
        host_.clearEditMarks();
    if (host_.clearPropertyEditor)
        host_.clearPropertyEditor();
    TRunSheet* run = context_.run;
    if (run && run->CurrentSheet())
        run->CurrentSheet()->hide();
    TPXPort::FreeAll();
    if (run) {
        Trace("SheetList.Count:", std::to_string(run->SheetCount()));
        run->ResetSheets();
    }
    // A new project does not inherit the last one's console and compile-state options.
    if (context_.settings)
        context_.settings->ResetToDefaults();
    // The project directory stays, so relative names still resolve against the last project.
    fileLoad_.SetFileName({});
    if (host_.setPage)
        host_.setPage(kEditPage);
    WindowTitleWithoutFile();
}

void TFileHandling::Open() {
    const QString chosen = chooser_ ? chooser_(false) : RunDialog(false);
    if (chosen.isEmpty())
        return;
    New();
    const std::string name = chosen.toStdString();
    fileLoad_.SetFileName(name);
    fileLoad_.SetProjectDirectory(DirectoryPart(name));
    LoadAndShow(Text("ufilehandling.sfilemsgopenerror"));
}

void TFileHandling::SaveAs() {
    const QString chosen = chooser_ ? chooser_(true) : RunDialog(true);
    if (!chosen.isEmpty()) {
        const std::string name = chosen.toStdString();
        fileLoad_.SetFileName(name);
        fileLoad_.SetProjectDirectory(DirectoryPart(name));
        SaveShown();
    }
    if (host_.clearPropertyEditor)
        host_.clearPropertyEditor();
}

void TFileHandling::Save() {
    if (fileLoad_.FileName().empty()) {
        SaveAs();
        return;
    }
    SaveShown();
    if (host_.clearPropertyEditor)
        host_.clearPropertyEditor();
}

void TFileHandling::OpenFromCommandLine(const std::string& name, const std::string& currentDir) {
    New();
    const std::string dir = DirectoryPart(name);
    if (!dir.empty()) {
        fileLoad_.SetFileName(name);
        fileLoad_.SetProjectDirectory(dir);
    } else {
        fileLoad_.SetFileName(currentDir + "/" + name);
        std::string projectDir = currentDir;
        if (!projectDir.ends_with('/'))
            projectDir += '/';
        fileLoad_.SetProjectDirectory(projectDir);
        Trace("TFileLoad.ProjectPath:", projectDir);
    }
    Trace("Load File:", "\"" + fileLoad_.FileName() + "\"");
    LoadAndShow(Text("ufilehandling.scmdopenerror") + ("\"" + FromStd(fileLoad_.FileName()) + "\""));
}

void TFileHandling::LoadAndShow(const QString& errorText) {
    fileLoad_.ShowBusy(true);
    if (!fileLoad_.LoadProject(fileLoad_.FileName(), &context_))
        ShowMessage(errorText);
    fileLoad_.ShowBusy(false);
    if (host_.setPage)
        host_.setPage(kEditPage);
    if (context_.run)
        context_.run->SelectSheet(0);
    // The name stays also after a failed load, so the title shows it and Save writes to it.
    WindowTitleWithFile();
}

void TFileHandling::SaveShown() {
    const bool ok = fileLoad_.SaveProject(fileLoad_.FileName(),
                                          [this](TFLWriter& writer) { WriteProject(writer, context_); });
    WindowTitleWithFile();
    if (!ok)
        ShowMessage(Text("ufilehandling.sfilemsgsaveerror"));
}

// ---- titles and names ----

void TFileHandling::LanguageChanged() {
    if (openDialog_)
        openDialog_->setWindowTitle(Text("ufilehandling.sfileopen"));
    if (saveDialog_)
        saveDialog_->setWindowTitle(Text("ufilehandling.sfilesave"));
    if (fileLoad_.FileName().empty())
        WindowTitleWithoutFile();
    else
        WindowTitleWithFile();
}

void TFileHandling::WindowTitleWithFile() {
    QString base = FromStd(StripExtension(MakeRelative(fileLoad_.FileName())));
    if (base.size() > kMaxTitleBase)
        base.truncate(kMaxTitleBase);
    appTitle_ = base + " - " + kProduct;
    if (host_.window) {
        host_.window->setWindowTitle(base + " - " + Text("ufilehandling.swindowtitle"));
        host_.window->setWindowIconText(appTitle_);
    }
}

void TFileHandling::WindowTitleWithoutFile() {
    appTitle_ = kProduct;
    if (host_.window) {
        host_.window->setWindowTitle(Text("ufilehandling.swindowtitle"));
        host_.window->setWindowIconText(appTitle_);
    }
}

std::string TFileHandling::MakeRelative(std::string_view name) const {
    return ::MakeRelative(name, fileLoad_.ProjectDirectory());
}

std::string TFileHandling::MakeAbsolute(std::string_view name) const {
    return ::MakeAbsolute(name, fileLoad_.ProjectDirectory());
}

// ---- dialogs, messages, busy panel ----

QString TFileHandling::RunDialog(bool save) {
    QPointer<QFileDialog>& dialog = save ? saveDialog_ : openDialog_;
    if (!dialog) {
        dialog = new QFileDialog(host_.window);
        dialog->setDirectory(initialDir_);
        dialog->setNameFilter(Text("ufilehandling.sfilter") + " (*.pnlx)");
        if (save) {
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            dialog->setDefaultSuffix("pnlx");
        } else {
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
        }
    }
    dialog->setWindowTitle(Text(save ? "ufilehandling.sfilesave" : "ufilehandling.sfileopen"));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

void TFileHandling::ShowMessage(const QString& text) {
    if (messenger_) {
        messenger_(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, appTitle_, text, QMessageBox::Ok, host_.window);
    box.exec();
}

void TFileHandling::ShowBusy(bool on) {
    if (!busy_)
        return;
    if (!on) {
        busy_->hide();
        return;
    }
    const QWidget* w = host_.window;
    busy_->setGeometry((w->width() - kBusyWidth) / 2, (w->height() - kBusyHeight) / 2, kBusyWidth,
                       kBusyHeight);
    busy_->raise();
    busy_->show();
    // Loading keeps the event loop busy: paint the panel now.
    if (w->isVisible())
        busy_->repaint();
}
