// The main window, built: the ribbon panel, the full-view bars, the pages and the start-up.
#include "app/main_form.h"
#include "app/main_form_parts.h"
#include "app/undo_passthrough.h"

#include "app/about_form.h"
#include "app/app_texts.h"
#include "app/console_page.h"
#include "app/icons.h"
#include "app/interface_sheet.h"
#include "app/language.h"
#include "app/message_line.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "app/tab_bar.h"
#include "app/terminal_page.h"
#include "app/view_mode.h"
#include "document/project_files.h"
#include "document/project_history.h"
#include "document/settings.h"
#include "panel/anim.h"
#include "panel/channel_table_view.h"
#include "panel/chrome.h"
#include "panel/edit/background_listing.h"
#include "panel/edit/edit_state.h"
#include "panel/edit/property_editor.h"
#include "panel/element.h"
#include "panel/image_file.h"
#include "panel/instrument_class.h"
#include "panel/passes.h"
#include "panel/plain_text.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "ports/port_kind.h"
#include "ports/serial/serial_kind.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTimer>

namespace {
// Builds the main window in stages and starts the program. BuildRibbonPanel and BuildFullViewMenus
// create the bare widgets and containers; StartUp then makes the decoder, the pages and their
// helpers and ties them together with callbacks that look up the window's members when called.
// StartUp puts its pages into pageArea_ and hands the view bars on, so both build steps have to
// run before it. It ends by queuing SecondInit, which applies language and command line once the
// event loop runs.
constexpr int kAliveSize = 4;
constexpr QColor kLineColor{0x8F, 0x8F, 0x8F};
} // namespace

using namespace main_form;

// ---- form: ribbon panel and full-view bars ----

void TMainForm::BuildRibbonPanel() {
    ribbonPanel_ = new QWidget(this);
    // The buttons stand 30 pixels apart, 29 for the button and 1 for its separator: the second
    // starts at x = 30 and its separator is at x = 59. The order New, Open, Save as, Save is also
    // the index order that FileKey and Wire use, so the three have to change together.
    for (int i = 0; i < 4; ++i) {
        auto* b = new TIconButton(ribbonPanel_);
        b->setGeometry(i * (kIconButton + 1), 0, kIconButton, kIconButton);
        static constexpr TIconId kIcons[4] = {TIconId::New, TIconId::Open, TIconId::SaveAs, TIconId::Save};
        // The icon id is copied into the lambda, so the picture function does not depend on the
        // loop variable, which is gone when the loop ends.
        b->SetPicture([id = kIcons[i]] { return AppIcon(id, 22); });
        fileButtons_[i] = b;
        auto* sep = new TColorRect(kLineColor, ribbonPanel_);
        sep->setGeometry(i * (kIconButton + 1) + kIconButton, 0, 1, kIconButton);
    }
    auto* line = new TColorRect(kLineColor, ribbonPanel_);
    line->setObjectName("menueLine");
    // No layout manages this line, so it keeps the width the window has now until its geometry is
    // set again.
    line->setGeometry(0, kIconButton, width(), 1);

    statusField_ = new TColorRect(kSilver, ribbonPanel_);
    statusField_->SetBorder(kLineColor);
    statusLabel_ = NewPlainLabel(statusField_);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setGeometry(0, 0, kStatusWidth, kStatusHeight);
    statusField_->AddTextOver(statusLabel_);

    alive_ = new TColorRect(Qt::white, ribbonPanel_);
    alive_->resize(kAliveSize, kAliveSize);
    alive_->hide();

    extras_ = new TIconButton(ribbonPanel_);
    extras_->resize(kIconButton, kIconButton);
    extras_->SetPicture([] { return AppIcon(TIconId::Extras, 22); });
    extrasMenu_ = new QMenu(this);
    // The submenus and their actions are made without texts here and show nothing readable until
    // the texts of the current language are set.
    languageMenu_ = extrasMenu_->addMenu(QString());
    // An action group is exclusive by default, so ticking one language unticks the one before. The
    // menu is its parent and frees it.
    auto* languageGroup = new QActionGroup(languageMenu_);
    for (int i = 0; i < 3; ++i) {
        languageActions_[i] = languageMenu_->addAction(QString());
        languageActions_[i]->setCheckable(true);
        languageGroup->addAction(languageActions_[i]);
    }
    schemeMenu_ = extrasMenu_->addMenu(QString());
    auto* schemeGroup = new QActionGroup(schemeMenu_);
    for (QAction*& a : schemeActions_) {
        a = schemeMenu_->addAction(QString());
        a->setCheckable(true);
        schemeGroup->addAction(a);
    }
    refreshMenu_ = extrasMenu_->addMenu(QString());
    auto* refreshGroup = new QActionGroup(refreshMenu_);
    // The period travels with the action as its data. Wire reads it back both to set the period
    // and to tick the matching entry, so neither depends on the position in this list.
    for (int ms : TInstrumentPasses::kRefreshPeriods) {
        QAction* a = refreshMenu_->addAction(QString());
        a->setCheckable(true);
        a->setData(ms);
        refreshGroup->addAction(a);
        refreshActions_.push_back(a);
    }
    aboutAction_ = extrasMenu_->addAction(QString());
    // Appends to the extras menu, so it has to come after the menu is made, and after the last
    // entry that belongs above undo.
    BuildEditActions();

    ribbon_ = new TRibbon(ribbonPanel_);
    ribbon_->setGeometry(0, kIconButton + 1, width(), TRibbon::kHeight);

    pageArea_ = new QWidget(this);
    // The grid has no margins and StartUp puts the pages into its single cell 0,0, so they lie
    // over each other and each fills the whole area.
    auto* grid = new QGridLayout(pageArea_);
    grid->setContentsMargins(0, 0, 0, 0);
    panelProperties_ = new QWidget(this);
    new TUndoPassThrough(panelProperties_);
    panelProperties_->hide();
    panelChannelArea_ = new QWidget(this);
    panelChannelArea_->hide();
}

// Adds undo, redo and quit to the end of the extras menu and also to the window itself. Their
// enabled state and what they do are set in WireHistory.
void TMainForm::BuildEditActions() {
    extrasMenu_->addSeparator();
    undoAction_ = extrasMenu_->addAction(QString());
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = extrasMenu_->addAction(QString());
    // Two key sequences for the same action, since both are in common use for redo; either one
    // triggers it.
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    extrasMenu_->addSeparator();
    quitAction_ = extrasMenu_->addAction(QString());
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The keys work wherever the focus is in the window; a text field keeps its own undo.
    for (QAction* a : {undoAction_, redoAction_, quitAction_}) {
        a->setShortcutContext(Qt::WindowShortcut);
        // The extras menu is a popup and hangs in no menu bar, so its actions would not react to
        // their keys while it is closed. Adding them to the window makes the shortcuts live there.
        addAction(a);
    }
}

// Returns a hidden bar as high as one icon button. It fills its own background because a child
// widget is otherwise transparent and the page beneath would show through between the buttons. The
// parent owns it.
QWidget* TMainForm::NewIconBar(int width, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setAutoFillBackground(true);
    bar->resize(width, kIconButton);
    bar->hide();
    return bar;
}

void TMainForm::BuildFullViewMenus() {
    struct TItem {
        TIconId icon;
        const char* hint;
    };
    // Places the buttons from left to right and returns them in the order of the items. Wire
    // addresses them by that position: 0 connects, 1 disconnects, 2 leaves the view and 3, on the
    // full-screen bar, closes the window.
    auto fill = [&](QWidget* bar, std::initializer_list<TItem> items) {
        std::vector<TIconButton*> buttons;
        int x = 0;
        for (const TItem& it : items) {
            auto* b = new TIconButton(bar);
            b->setGeometry(x, 0, kIconButton, kIconButton);
            b->SetPicture([id = it.icon] { return AppIcon(id, 22); });
            // The key of the hint is kept instead of its text, so the tooltip can be looked up
            // again after a change of language.
            viewBarHints_.emplace_back(b, it.hint);
            buttons.push_back(b);
            x += kIconButton;
            // A separator is drawn only if there is room left. In the bar of 90 the third button
            // ends at 89, so a last separator fills that column; in the bar of 119 the fourth
            // button ends at 119 and none follows. The bar widths and the number of items
            // therefore belong together.
            if (x < bar->width()) {
                auto* sep = new TColorRect(kLineColor, bar);
                sep->setGeometry(x, 0, 1, kIconButton);
                x += 1;
            }
        }
        return buttons;
    };
    fullWindowMenu_ = NewIconBar(90, this);
    fullWindowButtons_ =
        fill(fullWindowMenu_, {{TIconId::Connect, "tmainform.iconbuttonconnect.hint"},
                               {TIconId::Disconnect, "tmainform.iconbuttondisconnect.hint"},
                               {TIconId::LeaveFullWindow, "tmainform.iconbuttonleavefullwindow.hint"}});
    fullScreenMenu_ = NewIconBar(119, this);
    fullScreenButtons_ =
        fill(fullScreenMenu_, {{TIconId::Connect, "tmainform.iconbuttonconnect.hint"},
                               {TIconId::Disconnect, "tmainform.iconbuttondisconnect.hint"},
                               {TIconId::LeaveFullScreen, "tmainform.iconbuttonleavefullscreen.hint"},
                               {TIconId::Close, "tmainform.iconbuttonclose.hint"}});
}

// ---- start-up ----

void TMainForm::StartUp() {
    Trace("######");
    setFont(QFont("DejaVu Sans", 10));
    setWindowTitle(Tx("ufilehandling.swindowtitle"));

    // The decoder comes first here: the run page and its passes work on its channel table.
    terminal_ = std::make_unique<TTerminal>();
    // The run sheet gets the function that makes its edit state, and the next line fetches that
    // state for the window, so the sheet has to exist first.
    run_ = new TRunSheet(*terminal_, pageArea_, &TEditState::Make);
    editState_ = TEditState::Of(*run_);
    run_->setFont(font());
    run_->InstallSheetHandler();
    editor_ = std::make_unique<TPropertyEditor>(panelProperties_);
    channelTable_ = new TChannelTable(panelChannelArea_, *run_);
    // The cast is unchecked and relies on BuildRibbonPanel having given pageArea_ a QGridLayout. A
    // different layout there has to be changed here too.
    auto* grid = static_cast<QGridLayout*>(pageArea_->layout());
    grid->addWidget(run_, 0, 0);

    QStringList tabs;
    // The order of kPageTabs becomes the page index that SetIndex, the page selection and the
    // Ctrl+number keys work with.
    for (const char* key : kPageTabs) {
        tabs << Tx(key);
    }
    pageBar_ = new TTabBar(tabs, 100, ribbonPanel_);
    pageBar_->SetColor(kSilver);

    interface_ = new TInterfaceSheet(*terminal_, pageArea_);
    terminalPage_ = new TTerminalSheet(*terminal_, ribbon_->terminal, pageArea_);
    terminal_->SetMonitorSink(&terminalPage_->Term());

    // Project files: entry sets (before the first port exists), general settings, file handling.
    TFileHandling::THost files;
    files.window = this;
    // connection_ is made further down. The lambda holds the window and reads the member when it
    // is called, so a file operation that disconnects has to wait until the connection exists.
    files.disconnect = [this] { connection_->Disconnect(); };
    files.setPage = [this](int index) { pageBar_->SetIndex(index); };
    files.clearPropertyEditor = [this] { editor_->Clear(); };
    files.clearEditMarks = [this] { editState_->ClearMarks(); };
    files.projectLoaded = [this] {
        if (interface_)
            interface_->RefreshBoxes();
        FitToProject();
    };
    projectFiles_ = new TProjectFiles(*run_, *terminal_, files, this);
    // Files chosen in the property editor are stored relative to the project.
    editor_->SetProjectDirectory([files = projectFiles_] { return files->FileLoad().ProjectDirectory(); });
    projectFiles_->Settings().BindCheckBoxes(ribbon_->run.compileState, ribbon_->console.active,
                                             ribbon_->console.record);
    // The console follows the general settings, so it comes after them.
    console_ = new TConsoleSheet(*terminal_, projectFiles_->Settings(), projectFiles_->FileLoad(),
                                 ribbon_->console, pageArea_);
    terminal_->SetConsoleSink(&console_->Cons());
    // The three pages have different types, and a braced list in a range loop needs one common
    // type, hence the casts to QWidget.
    for (QWidget* page : {static_cast<QWidget*>(interface_), static_cast<QWidget*>(terminalPage_),
                          static_cast<QWidget*>(console_)}) {
        page->setFont(font());
        grid->addWidget(page, 0, 0);
    }
    // A project names files to write (recordings, the console log); outside its folder they are
    // written only after the user agreed.
    TWriteGuard& writes = run_->Writes();
    // Anything but Yes counts as a refusal, and No is the preselected answer, so pressing Return
    // without reading does not allow the write.
    writes.ask = [this](const QString& path) {
        return PlainQuestion(this, Tx("ufilewrite.caption"), Tx("ufilewrite.sask").arg(path),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    writes.refused = [this](const QString& path) { ShowMessage(Tx("ufilewrite.srefused").arg(path)); };
    // The console uses the run sheet's guard instead of one of its own, so its files are asked
    // about and refused through the two functions set above.
    console_->SetWriteGuard(&writes);
    // Recorders say on the status line and in the console what became of their files.
    run_->SetTell([this](const QString& text) {
        ShowMessage(text);
        console_->Note(text);
    });
    editor_->SetWriteChosen([this](const std::string& path) { run_->Writes().Chosen(path); });
    // The program starts with one serial port with its defaults.
    interface_->AddPort(SerialPortKind());
    // Over the pages, so it is seen on each of them.
    messageLine_ = new TMessageLine(pageArea_);
    // A picture refused while editing is named at once; a load lists its refusals afterwards.
    run_->ImageBudget().SetRefusalHook([this](const TImageRefusal& r) { ShowMessage(ImageRefusalText(r)); });

    connection_ = new TConnection(*terminal_, run_->Passes(), this);
    // The connection is given a function in place of the pages: calling it updates the terminal
    // and console pages and refreshes the counts on the interface page.
    connection_->drainPages = [this] {
        terminalPage_->Update();
        console_->Update();
        interface_->RefreshCounts();
    };
    // Filled by position, so the order has to match TPages. The members are passed with the values
    // they have at this moment, which is why this stands after the last page and the connection
    // are made.
    sheetSelect_ = std::make_unique<TSheetSelect>(TSheetSelect::TPages{
        ribbon_, run_, interface_, terminalPage_, console_, panelProperties_, panelChannelArea_, connection_,
        [this] { terminalPage_->RefillPorts(); }, [this] { console_->Shown(); }});
    // Has to be connected before the first SetIndex below, or the tab bar would move to the edit
    // page without the pages following.
    connect(pageBar_, &TTabBar::changed, this, [this](int index) { sheetSelect_->Change(index); });
    viewMode_ = std::make_unique<TViewMode>(
        TViewMode::THost{this, ribbonPanel_, fullWindowMenu_, fullScreenMenu_, alive_, [this] { Layout(); }});

    TPortKinds::InstallPrompts(terminal_->Ports(), this);

    // The passes are told directly because the check box's own handler is connected in Wire, which
    // needs the objects made here and so runs later. Box and passes have to start with the same
    // value.
    run_->Passes().SetShowCompileStateSetting(true);
    ribbon_->run.compileState->setChecked(true);
    pageBar_->SetIndex(TSheetSelect::kEdit);
    if (TSheet* sheet = run_->CurrentSheet()) {
        sheet->setFocus();
    }
    // The start-up project (one serial port) is the unmodified state.
    projectFiles_->History().Restart();

    about_ = new TFormAbout(this);
    TLanguage::THost lang;
    lang.hideProperties = [this] { editor_->Clear(); };
    lang.refreshTexts = [this] {
        // Names nobody gave (the first sheet's "Blatt 1") follow the language, which is no edit:
        // edits made before are recorded first, the renaming is taken without an undo step.
        TProjectHistory& history = projectFiles_->History();
        // While connected the history is left alone, as in WireHistory. The answer is taken once
        // before the texts change, so Capture and Rebase either both run or both stay out.
        const bool recorded = !terminal_->Connected();
        if (recorded)
            history.Capture();
        Retranslate();
        if (recorded)
            history.Rebase();
    };
    language_ = std::make_unique<TLanguage>(std::move(lang));
    // A timer of zero fires from the event loop, after the code that is running now has returned.
    // SecondInit uses about_ and language_, both made just above.
    QTimer::singleShot(0, this, &TMainForm::SecondInit);
}

// Second half of the start-up, run once from the event loop: focus, texts, language, command line
// and then the fonts.
void TMainForm::SecondInit() {
    Trace("SecondInit");
    if (TSheet* sheet = run_->CurrentSheet()) {
        sheet->setFocus();
    }
    about_->FillTexts();
    // The first argument is the program itself and is dropped.
    const QStringList params = QCoreApplication::arguments().mid(1);
    // A language on the command line wins: the start language is looked up only if none was given
    // there, and an empty code leaves the current language as it is.
    if (TCmdArgs::Language(params).isEmpty())
        if (const QString code = StartLanguage(); !code.isEmpty())
            language_->SetLanguage(code);
    projectFiles_->ApplyCommandLine(params, CommandLineHost());
    ribbon_->AdjustFonts();
    QFont f = statusLabel_->font();
    f.setPointSize(10);
    statusLabel_->setFont(f);
    // The label moves down by 2 pixels and loses as much height, 22 - 2 = 20, so its lower edge
    // stays at 22, inside the status field.
    statusLabelTop_ = 2;
    statusLabel_->setGeometry(0, statusLabelTop_, kStatusWidth, kStatusHeight - statusLabelTop_);
    about_->AdjustFonts();
    // Set last, so that whoever tests it finds the command line and the fonts already applied.
    secondInitDone_ = true;
}

// Gives the command line the window's actions as functions. They hold the window, not its members,
// so they must not be called once it is gone. connect passes on the result of Connect, so the
// caller can tell how it went.
TCmdArgs::THost TMainForm::CommandLineHost() {
    TCmdArgs::THost args;
    args.fullScreen = [this] { viewMode_->EnterFullScreen(); };
    args.fullWindow = [this] { viewMode_->EnterFullWindow(); };
    args.setPage = [this](int index) { pageBar_->SetIndex(index); };
    args.connect = [this] { return connection_->Connect(); };
    args.setLanguage = [this](const QString& code) { language_->SetLanguage(code); };
    return args;
}
