/*
 * Carries out the project commands by driving the loader, the run page, the undo history and the
 * window title in a fixed order. Replacing a project takes three stages: CloseProject may refuse,
 * NewProject empties the page and forgets the file name, and LoadAndShow reads the newly named
 * file and gathers its problems into one message. Save and SaveAs both end in SaveShown, which
 * compares the file on disk with a stamp kept from the last load or save before it writes. The
 * loader's file name is the state that titles, stamps and saving share, so it has to be set before
 * they run.
 */
#include "document/file_handling.h"

#include "codec/file_load.h"
#include "codec/file_names.h"
#include "document/project_context.h"
#include "document/project_history.h"
#include "document/sections.h"
#include "document/settings.h"
#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/image_file.h"
#include "panel/plain_text.h"
#include "panel/run_carry.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/sheet_tab_bar.h"
#include "panel/texts.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>
#include <sys/stat.h>
#include <system_error>

namespace {
constexpr TTextEntry kTexts[] = {
    {"ufilehandling.sfileopen", "Öffnen"},
    {"ufilehandling.sfilesave", "Speichern unter"},
    {"ufilehandling.sfilter", "Panelyx Projekt"},
    {"ufilehandling.sfilemsgopenerror", "Fehler beim Öffnen der Datei."},
    {"ufilehandling.sfilemsgsaveerror", "Fehler beim Speichern: „%1“ kann nicht geschrieben werden: %2"},
    {"ufilehandling.swindowtitle", "Panelyx"},
    {"ufilehandling.scmdopenerror", "Fehler beim Öffnen der Datei "},
    {"ufilehandling.sfilemsgsavechanges",
     "Das Projekt wurde geändert. Sollen die Änderungen gespeichert werden?"},
    {"ufilehandling.sfilemsgnoproject", "Die Datei enthält kein Panelyx-Projekt und wurde nicht geöffnet:"},
    {"ufilehandling.sfilemsgskipped",
     "Nicht alle Zeilen der Datei konnten gelesen werden; sie wurden übersprungen."},
    {"ufilehandling.sfilemsgskippedcount", "Übersprungene Zeilen:"},
    {"ufilehandling.sfilemsgskippedfirst", "Zuerst die Zeilen:"},
    {"ufilehandling.sfilemsgskippedsave", "Beim Speichern fehlen diese Zeilen in der Datei."},
    {"ufilehandling.sfilemsgmorepictures", "… und %1 weitere Bilder nicht geladen."},
    {"ufilehandling.sfilemsgchangedondisk",
     "Die Datei wurde seit dem Öffnen oder letzten Speichern außerhalb dieses Fensters geändert (anderes "
     "Programm oder zweites Panelyx). Soll sie trotzdem überschrieben werden?"},
};
constexpr int kBusyWidth = 200;
constexpr int kBusyHeight = 50;
constexpr int kEditPage = 1;

QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// A file that cannot be opened for reading keeps the usual open error (after New).
bool IsUnreadable(const std::string& path) {
    // A missing path, a directory and a file without read permission count alike. Callers then
    // skip the check for project sections and let the load itself fail, which brings up the open
    // error.
    QFileInfo info(QString::fromStdString(path));
    return !info.isFile() || !info.isReadable();
}
} // namespace

// The context is held by reference, so the caller keeps it alive for as long as commands run. The
// current directory is read here once: a later change of it does not move the place where the file
// dialogs first open.
TFileHandling::TFileHandling(TFileLoad& fileLoad, const TProjectContext& context, THost host, QObject* parent)
    : QObject(parent), fileLoad_(fileLoad), context_(context), host_(std::move(host)),
      initialDir_(QDir::currentPath()) {
    if (host_.window) {
        busy_ = NewPlainLabel(host_.window, "...");
        busy_->setAlignment(Qt::AlignCenter);
        busy_->setAutoFillBackground(true);
        chrome::SetColors(busy_, {{QPalette::Window, ToQColor(kBusyColor)}});
        busy_->setFrameShape(QFrame::Box);
        busy_->hide();
    }
    // LoadAndShow turns the panel on and off through the loader too, so this hook is the one way
    // to ShowBusy.
    fileLoad_.SetBusyHook([this](bool on) { ShowBusy(on); });
}

TFileHandling::~TFileHandling() {
    fileLoad_.SetBusyHook({});
}

QString TFileHandling::Text(std::string_view key) const {
    return LookupText(kTexts, key);
}

// ---- commands ----

void TFileHandling::SetHistory(TProjectHistory* history) {
    // The old history is disconnected first, or its changes would go on retitling the window. Null
    // detaches without a successor. A change of the modified flag runs LanguageChanged because
    // that ends in Retitle, which puts the "*" in or takes it out.
    if (history_)
        disconnect(history_, nullptr, this, nullptr);
    history_ = history;
    if (history_)
        connect(history_, &TProjectHistory::ModifiedChanged, this, [this] { LanguageChanged(); });
}

TFileHandling::TAnswer TFileHandling::Ask(const QString& text) {
    if (asker_)
        return asker_(text);
    const auto button =
        PlainQuestion(host_.window, appTitle_, text,
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (button == QMessageBox::Save)
        return TAnswer::Save;
    // A result other than Save or Discard counts as Cancel, so dismissing the question keeps the
    // project open.
    return button == QMessageBox::Discard ? TAnswer::Discard : TAnswer::Cancel;
}

bool TFileHandling::CloseProject() {
    if (!history_ || !history_->Modified())
        return true;
    switch (Ask(Text("ufilehandling.sfilemsgsavechanges"))) {
    case TAnswer::Save:
        // A cancelled file dialog or a failed save keeps the project open.
        return Save();
    case TAnswer::Discard:
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

void TFileHandling::New() {
    if (CloseProject())
        NewProject();
}

void TFileHandling::NewProject() {
    ClearProject();
    // The project directory stays, so relative names still resolve against the last project.
    fileLoad_.SetFileName({});
    // Without a stamp the next save has no earlier state to compare with, so nothing known about
    // the previous file carries over to the new project.
    StampFile(false);
    if (host_.setPage)
        host_.setPage(kEditPage);
    // The restart comes before the title is built, because the title's "*" is read from the
    // history.
    if (history_)
        history_->Restart();
    WindowTitleWithoutFile();
}

// The file name and its stamp are left alone: a save after an undo still goes to the same file and
// still notices if another program changed it.
void TFileHandling::RestoreText(const std::string& text, int sheet) {
    // The pause spans both the clearing and the load; otherwise the history could take the
    // half-built project for an edit.
    if (history_)
        history_->SetPaused(true);
    // Undo and redo read the whole project in anew; what the instruments an edit did not touch
    // show and collected stays. Taken once disconnected, so nothing arrives meanwhile.
    if (host_.disconnect)
        host_.disconnect();
    TRunCarry carry;
    if (context_.run)
        carry.Take(*context_.run);
    ClearProject();
    fileLoad_.LoadText(text, &context_);
    // What was carried over can be handed back only now, since LoadText has just built the
    // instruments anew. In edit mode the rebuilt sheet also takes the keyboard focus; in run mode
    // the focus stays where it is.
    if (context_.run) {
        carry.Give(*context_.run);
        context_.run->SelectSheet(sheet);
        if (context_.run->EditMode() && context_.run->CurrentSheet())
            context_.run->CurrentSheet()->setFocus();
    }
    if (host_.projectLoaded)
        host_.projectLoaded();
    if (history_)
        history_->SetPaused(false);
}

// What may refer to ports or sheets is let go first: the connection, the edit marks and the
// property editor. Then the ports go, and the sheets after them. In another order those could
// still refer to objects that no longer exist. A missing host function, page, decoder or settings
// object just skips its step.
void TFileHandling::ClearProject() {
    if (host_.disconnect)
        host_.disconnect();
    if (host_.clearEditMarks)
        host_.clearEditMarks();
    if (host_.clearPropertyEditor)
        host_.clearPropertyEditor();
    TRunSheet* run = context_.run;
    if (run && run->CurrentSheet())
        run->CurrentSheet()->hide();
    if (context_.terminal)
        context_.terminal->Ports().Clear();
    if (run) {
        Trace("SheetList.Count:", std::to_string(run->SheetCount()));
        run->ResetSheets();
    }
    // A new project does not inherit the last one's console, compile-state and refresh options;
    // a project text restored by undo states its settings against these defaults too.
    if (context_.settings)
        context_.settings->ResetToDefaults();
}

void TFileHandling::Open() {
    if (!CloseProject())
        return;
    // The question about unsaved changes comes before the file is chosen, so cancelling the dialog
    // afterwards still leaves the shown project in place.
    const QString chosen = chooser_ ? chooser_(false) : RunDialog(false);
    if (chosen.isEmpty())
        return;
    const std::string name = chosen.toStdString();
    // A readable file without a single project section is not taken: the shown project stays,
    // and a later save cannot overwrite that file with an empty project.
    if (!IsUnreadable(name) && !fileLoad_.HasProjectSection(name)) {
        ShowMessage(Text("ufilehandling.sfilemsgnoproject") + "\n" + chosen);
        return;
    }
    // From here on the old project is gone, even if the load then fails. The name is set after
    // this call because NewProject empties it.
    NewProject();
    fileLoad_.SetFileName(name);
    fileLoad_.SetProjectDirectory(DirectoryPart(name));
    LoadAndShow(Text("ufilehandling.sfilemsgopenerror"));
}

bool TFileHandling::SaveAs() {
    const QString chosen = chooser_ ? chooser_(true) : RunDialog(true);
    bool saved = false;
    if (!chosen.isEmpty()) {
        const std::string name = chosen.toStdString();
        // The project is written for its new place (names relative to its folder); when that
        // fails it stays what it was, under its old name and title.
        const std::string oldName = fileLoad_.FileName(), oldDirectory = fileLoad_.ProjectDirectory();
        // Both are set before writing, since SaveShown takes its target from the loader. The stamp
        // still carries the old path, so choosing a different file does not bring up the question
        // about changes on disk.
        fileLoad_.SetFileName(name);
        fileLoad_.SetProjectDirectory(DirectoryPart(name));
        saved = SaveShown();
        // A failed save leaves the stamp untouched, so it still belongs to the name restored here.
        if (!saved) {
            fileLoad_.SetFileName(oldName);
            fileLoad_.SetProjectDirectory(oldDirectory);
            Retitle();
        }
    }
    if (host_.clearPropertyEditor)
        host_.clearPropertyEditor();
    return saved;
}

bool TFileHandling::Save() {
    if (fileLoad_.FileName().empty())
        return SaveAs();
    const bool saved = SaveShown();
    if (host_.clearPropertyEditor)
        host_.clearPropertyEditor();
    return saved;
}

// Unlike Open, this does not ask about a modified project. A bare name is joined to currentDir:
// "demo.pnlx" with "/home/u" gives the file "/home/u/demo.pnlx" and the project directory
// "/home/u/". A name that has a directory part is used as it stands.
void TFileHandling::OpenFromCommandLine(const std::string& name, const std::string& currentDir) {
    const std::string dir = DirectoryPart(name);
    const std::string path = dir.empty() ? currentDir + "/" + name : name;
    if (!IsUnreadable(path) && !fileLoad_.HasProjectSection(path)) {
        ShowMessage(Text("ufilehandling.sfilemsgnoproject") + "\n" + FromStd(path));
        return;
    }
    NewProject();
    if (!dir.empty()) {
        fileLoad_.SetFileName(name);
        fileLoad_.SetProjectDirectory(dir);
    } else {
        fileLoad_.SetFileName(currentDir + "/" + name);
        std::string projectDir = currentDir;
        // "/home/u" becomes "/home/u/", while a directory that already ends in a slash, such as
        // "/", is not given a second one.
        if (!projectDir.ends_with('/'))
            projectDir += '/';
        fileLoad_.SetProjectDirectory(projectDir);
        Trace("TFileLoad.ProjectPath:", projectDir);
    }
    Trace("Load File:", "\"" + fileLoad_.FileName() + "\"");
    LoadAndShow(Text("ufilehandling.scmdopenerror") + ("\"" + FromStd(fileLoad_.FileName()) + "\""));
}

void TFileHandling::LoadAndShow(const QString& errorText) {
    if (history_)
        history_->SetPaused(true);
    fileLoad_.ShowBusy(true);
    // Pictures refused on the way are listed in the message after the load, not one by one.
    if (context_.run)
        context_.run->ImageBudget().BeginCollecting();
    const bool read = fileLoad_.LoadProject(fileLoad_.FileName(), &context_);
    std::size_t refusedTotal = 0;
    // The list may be shorter than the number of refusals, which comes back separately in
    // refusedTotal. Without a run page there is nothing to collect and both stay empty.
    const std::vector<TImageRefusal> refused =
        context_.run ? context_.run->ImageBudget().EndCollecting(refusedTotal) : std::vector<TImageRefusal>();
    // The stamp is taken right after the read, so that a later write by another program shows as a
    // difference. A failed load leaves none.
    StampFile(read);
    fileLoad_.ShowBusy(false);
    if (host_.setPage)
        host_.setPage(kEditPage);
    if (context_.run)
        context_.run->SelectSheet(0);
    const TLoadReport& report = fileLoad_.Report();
    if (host_.projectLoaded)
        host_.projectLoaded();
    if (history_) {
        history_->SetPaused(false);
        // What was skipped is not in the shown project: it counts as modified, so closing it
        // asks before the file is replaced by what could be read.
        history_->Restart(read && report.skipped > 0);
    }
    // The name stays also after a failed load, so the title shows it and Save writes to it.
    WindowTitleWithFile();
    // A failed read and skipped lines exclude each other, but refused pictures can come with
    // either. The parts are joined by a blank line and shown last, when the page and the title
    // already stand for the new file.
    QStringList messages;
    if (!read)
        messages << errorText;
    else if (report.skipped > 0)
        messages << SkippedText(report);
    if (!refused.empty())
        messages << RefusedText(refused, refusedTotal);
    if (!messages.isEmpty())
        ShowMessage(messages.join("\n\n"));
}

QString TFileHandling::RefusedText(const std::vector<TImageRefusal>& refused, std::size_t total) const {
    // With 5 refusals listed out of 8, five lines with reasons are followed by one that speaks of
    // 3 more.
    QStringList lines;
    for (const TImageRefusal& r : refused)
        lines << ImageRefusalText(r);
    if (total > refused.size())
        lines << Text("ufilehandling.sfilemsgmorepictures").arg(total - refused.size());
    return lines.join("\n");
}

QString TFileHandling::SkippedText(const TLoadReport& report) const {
    // For 12 skipped lines of which 3, 7 and 9 are listed, the numbers read "3, 7, 9, …". When the
    // list holds every skipped line, the dots are left out.
    QStringList numbers;
    for (size_t n : report.firstSkipped)
        numbers << QString::number(n);
    if (report.skipped > report.firstSkipped.size())
        numbers << QStringLiteral("…");
    return Text("ufilehandling.sfilemsgskipped") + "\n" + Text("ufilehandling.sfilemsgskippedcount") + " " +
           QString::number(report.skipped) + "\n" + Text("ufilehandling.sfilemsgskippedfirst") + " " +
           numbers.join(", ") + "\n" + Text("ufilehandling.sfilemsgskippedsave");
}

// An empty path or a file that cannot be examined gives no stamp rather than an error. A symbolic
// link is followed, so the stamp describes the file it points to.
std::optional<TFileHandling::TStamp> TFileHandling::StampOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // The inode reveals a file that was replaced by another of the same name and size. The change
    // time is used rather than the modification time because programs can set the latter back, for
    // instance when they copy a file with its dates.
    return TStamp{path,
                  static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino),
                  static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_ctim.tv_sec),
                  static_cast<long long>(st.st_ctim.tv_nsec)};
}

void TFileHandling::StampFile(bool known) {
    stamp_ = known ? StampOf(fileLoad_.FileName()) : std::nullopt;
}

bool TFileHandling::SaveShown() {
    // Another writer's version is not dropped unasked. A file that is gone loses nothing.
    if (stamp_ && stamp_->path == fileLoad_.FileName()) {
        // If the file had 1200 bytes when it was loaded and another program has since made it
        // 1250, the stamps differ and the question appears. An equal stamp goes straight on to
        // writing.
        const std::optional<TStamp> now = StampOf(stamp_->path);
        if (now && *now != *stamp_) {
            // Only Save overwrites; an asker that answers Discard keeps the file just as Cancel
            // does. The dialog has Cancel as its default button, so a hasty Enter does not replace
            // the other version.
            const bool overwrite =
                asker_ ? asker_(Text("ufilehandling.sfilemsgchangedondisk")) == TAnswer::Save
                       : PlainQuestion(host_.window, appTitle_, Text("ufilehandling.sfilemsgchangedondisk"),
                                       QMessageBox::Save | QMessageBox::Cancel,
                                       QMessageBox::Cancel) == QMessageBox::Save;
            if (!overwrite)
                return false;
        }
    }
    const bool ok = fileLoad_.SaveProject(fileLoad_.FileName(),
                                          [this](TFLWriter& writer) { WriteProject(writer, context_); });
    if (!ok) {
        // Both values go into one arg call, which fills %1 and %2 together: a file name that
        // itself contains "%2" is not replaced a second time. The save error is an error number
        // that the generic category turns into readable text. Returning here leaves the history
        // and the stamp as they were, so the project still counts as unsaved.
        ShowMessage(Text("ufilehandling.sfilemsgsaveerror")
                        .arg(FromStd(fileLoad_.FileName()),
                             QString::fromStdString(std::generic_category().message(fileLoad_.SaveError()))));
        return false;
    }
    // The file now says the sheets' names: they are no longer defaults that follow the language.
    if (context_.run)
        context_.run->TabBar()->KeepNames();
    // The history learns of the save before the title is built, so that the "*" can go.
    if (history_)
        history_->Saved();
    // Without a fresh stamp the next save would take this window's own write for a change from
    // outside.
    StampFile(true);
    WindowTitleWithFile();
    return true;
}

// ---- titles and names ----

void TFileHandling::LanguageChanged() {
    // Each dialog is made on its first use, so until then there is no title to renew.
    if (openDialog_)
        openDialog_->setWindowTitle(Text("ufilehandling.sfileopen"));
    if (saveDialog_)
        saveDialog_->setWindowTitle(Text("ufilehandling.sfilesave"));
    Retitle();
}

void TFileHandling::Retitle() {
    if (fileLoad_.FileName().empty())
        WindowTitleWithoutFile();
    else
        WindowTitleWithFile();
}

void TFileHandling::WindowTitleWithFile() {
    // With the project directory "/home/u/", the file "/home/u/demo.pnlx" gives the base "demo",
    // and once modified the title "*demo - Panelyx". Only the base is limited to 32 characters;
    // the mark and the product name come on top.
    QString base = FromStd(StripExtension(MakeRelative(fileLoad_.FileName())));
    if (base.size() > kMaxTitleBase)
        base.truncate(kMaxTitleBase);
    // This text is kept even without a window, because questions and messages use it as their
    // caption.
    appTitle_ = ModifiedMark() + base + " - " + kProduct;
    if (host_.window) {
        host_.window->setWindowTitle(ModifiedMark() + base + " - " + Text("ufilehandling.swindowtitle"));
        host_.window->setWindowIconText(appTitle_);
    }
}

QString TFileHandling::ModifiedMark() const {
    return history_ && history_->ModifiedNow() ? QStringLiteral("*") : QString();
}

void TFileHandling::WindowTitleWithoutFile() {
    appTitle_ = ModifiedMark() + kProduct;
    if (host_.window) {
        host_.window->setWindowTitle(ModifiedMark() + Text("ufilehandling.swindowtitle"));
        host_.window->setWindowIconText(appTitle_);
    }
}

std::string TFileHandling::MakeRelative(std::string_view name) const {
    // The leading :: is needed, since the member function of the same name hides the free one.
    return ::MakeRelative(name, fileLoad_.ProjectDirectory());
}

std::string TFileHandling::MakeAbsolute(std::string_view name) const {
    return ::MakeAbsolute(name, fileLoad_.ProjectDirectory());
}

// ---- dialogs, messages, busy panel ----

QString TFileHandling::RunDialog(bool save) {
    // A reference to the member is taken, so the dialog made below is kept for the next call. The
    // starting directory is set only then, and a later call opens where the user last was. If the
    // window deletes the dialog, the QPointer turns null and a new one is made.
    QPointer<QFileDialog>& dialog = save ? saveDialog_ : openDialog_;
    if (!dialog) {
        dialog = new QFileDialog(host_.window);
        dialog->setDirectory(initialDir_);
        dialog->setNameFilter(Text("ufilehandling.sfilter") + " (*.pnlx)");
        if (save) {
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            // A name typed without an extension, such as "demo", is returned as "demo.pnlx".
            dialog->setDefaultSuffix("pnlx");
        } else {
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
        }
    }
    dialog->setWindowTitle(Text(save ? "ufilehandling.sfilesave" : "ufilehandling.sfileopen"));
    // Cancelling gives an empty text, which Open and SaveAs take as the wish to do nothing.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

void TFileHandling::ShowMessage(const QString& text) {
    if (messenger_) {
        messenger_(text);
        return;
    }
    PlainMessage(host_.window, QMessageBox::NoIcon, appTitle_, text);
}

void TFileHandling::ShowBusy(bool on) {
    // The panel exists only when there is a window, so past this check the window pointer is
    // valid.
    if (!busy_)
        return;
    if (!on) {
        busy_->hide();
        return;
    }
    const QWidget* w = host_.window;
    // The panel is centred anew each time, since the window may have been resized. In a window of
    // 1000 by 700 it starts at 400, 325.
    busy_->setGeometry((w->width() - kBusyWidth) / 2, (w->height() - kBusyHeight) / 2, kBusyWidth,
                       kBusyHeight);
    busy_->raise();
    busy_->show();
    // Loading keeps the event loop busy: paint the panel now.
    if (w->isVisible())
        busy_->repaint();
}
