#include "app/main_form.h"

#include "app/about_form.h"
#include "app/app_texts.h"
#include "app/console_page.h"
#include "app/icons.h"
#include "app/interface_sheet.h"
#include "app/language.h"
#include "app/message_line.h"
#include "app/mqtt_password.h"
#include "app/port_fault.h"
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
constexpr int kIconButton = 29;
constexpr int kStatusWidth = 100;
constexpr int kPageBarLeft = 120;
constexpr int kStatusHeight = 22;
constexpr int kAliveSize = 4;
constexpr int kAliveFromRight = 36;
constexpr int kAliveTop = 6;
constexpr QColor kLineColor{0x8F, 0x8F, 0x8F};
constexpr const char* kGeometryKey = "mainWindow/geometry";

const char* const kFileHints[4] = {"tmainform.iconbuttonneu.hint", "tmainform.iconbuttonoeffnen.hint",
                                   "tmainform.iconbuttonsaveas.hint", "tmainform.iconbuttonsave.hint"};
const char* const kPageTabs[5] = {"ulangstrings.stabrun", "ulangstrings.stabedit", "ulangstrings.stabcons",
                                  "ulangstrings.stabterm", "ulangstrings.stabinterf"};
const char* const kLanguages[3] = {"tmainform.menuitemde.caption", "tmainform.menuitemen.caption",
                                   "tmainform.menuitemzh.caption"};
} // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSilver);
    setPalette(pal);
    resize(kDesignWidth, kDesignHeight);
    BuildMenue();
    BuildFullViewMenus();
    StartUp();
    Wire();
    Retranslate();
    Layout();
}

TMainForm::~TMainForm() {
    // The run page and the ports refer to the decoder: close and free them while it exists.
    if (connection_) {
        connection_->Disconnect();
    }
    // The pages go with the window's children, after the decoder: it must not reach them.
    terminal_->SetMonitorSink(nullptr);
    terminal_->SetConsoleSink(nullptr);
    TPXPort::FreeAll();
    delete projectFiles_; // its sections work on the run page
    projectFiles_ = nullptr;
    delete run_;
    run_ = nullptr;
}

// ---- form: ribbon panel and full-view bars ----

void TMainForm::BuildMenue() {
    menue_ = new QWidget(this);
    for (int i = 0; i < 4; ++i) {
        auto* b = new TIconButton(menue_);
        b->setGeometry(i * (kIconButton + 1), 0, kIconButton, kIconButton);
        static constexpr TIconId kIcons[4] = {TIconId::New, TIconId::Open, TIconId::SaveAs, TIconId::Save};
        b->SetPicture(AppIcon(kIcons[i], 22));
        fileButtons_[i] = b;
        auto* sep = new TColorRect(kLineColor, menue_);
        sep->setGeometry(i * (kIconButton + 1) + kIconButton, 0, 1, kIconButton);
    }
    auto* line = new TColorRect(kLineColor, menue_);
    line->setObjectName("menueLine");
    line->setGeometry(0, kIconButton, width(), 1);

    statusField_ = new TColorRect(kSilver, menue_);
    statusField_->SetBorder(kLineColor);
    statusLabel_ = NewPlainLabel(statusField_);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setGeometry(0, 0, kStatusWidth, kStatusHeight);

    alive_ = new TColorRect(Qt::white, menue_);
    alive_->resize(kAliveSize, kAliveSize);
    alive_->hide();

    extras_ = new TIconButton(menue_);
    extras_->resize(kIconButton, kIconButton);
    extras_->SetPicture(AppIcon(TIconId::Extras, 22));
    extrasMenu_ = new QMenu(this);
    languageMenu_ = extrasMenu_->addMenu(QString());
    for (int i = 0; i < 3; ++i) {
        languageActions_[i] = languageMenu_->addAction(QString());
    }
    refreshMenu_ = extrasMenu_->addMenu(QString());
    auto* refreshGroup = new QActionGroup(refreshMenu_);
    for (int ms : TInstrumentPasses::kRefreshPeriods) {
        QAction* a = refreshMenu_->addAction(QString());
        a->setCheckable(true);
        a->setData(ms);
        refreshGroup->addAction(a);
        refreshActions_.push_back(a);
    }
    aboutAction_ = extrasMenu_->addAction(QString());
    BuildEditActions();

    ribbon_ = new TRibbon(menue_);
    ribbon_->setGeometry(0, kIconButton + 1, width(), TRibbon::kHeight);

    panel1_ = new QWidget(this);
    auto* grid = new QGridLayout(panel1_);
    grid->setContentsMargins(0, 0, 0, 0);
    panelProperties_ = new QWidget(this);
    panelProperties_->hide();
    panelChannelArea_ = new QWidget(this);
    panelChannelArea_->hide();
}

void TMainForm::BuildEditActions() {
    extrasMenu_->addSeparator();
    undoAction_ = extrasMenu_->addAction(QString());
    undoAction_->setShortcut(QKeySequence::Undo);
    redoAction_ = extrasMenu_->addAction(QString());
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    extrasMenu_->addSeparator();
    quitAction_ = extrasMenu_->addAction(QString());
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The keys work wherever the focus is in the window; a text field keeps its own undo.
    for (QAction* a : {undoAction_, redoAction_, quitAction_}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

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
    auto fill = [&](QWidget* bar, std::initializer_list<TItem> items) {
        std::vector<TIconButton*> buttons;
        int x = 0;
        for (const TItem& it : items) {
            auto* b = new TIconButton(bar);
            b->setGeometry(x, 0, kIconButton, kIconButton);
            b->SetPicture(AppIcon(it.icon, 22));
            viewBarHints_.emplace_back(b, it.hint);
            buttons.push_back(b);
            x += kIconButton;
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
    run_ = new TRunSheet(*terminal_, panel1_, &TEditState::Make);
    editState_ = TEditState::Of(*run_);
    run_->setFont(font());
    run_->InstallSheetHandler();
    editor_ = std::make_unique<TPropertyEditor>(panelProperties_);
    channelTable_ = new TChannelTable(panelChannelArea_, *run_);
    auto* grid = static_cast<QGridLayout*>(panel1_->layout());
    grid->addWidget(run_, 0, 0);

    QStringList tabs;
    for (const char* key : kPageTabs) {
        tabs << Tx(key);
    }
    pageBar_ = new TTabBar(tabs, 100, menue_);
    pageBar_->SetColor(kSilver);

    interface_ = new TInterfaceSheet(*terminal_, panel1_);
    terminalPage_ = new TTerminalSheet(*terminal_, ribbon_->terminal, panel1_);
    terminal_->SetMonitorSink(&terminalPage_->Term());

    // Project files: entry sets (before the first port exists), general settings, file handling.
    TFileHandling::THost files;
    files.window = this;
    files.disconnect = [this] { connection_->Disconnect(); };
    files.setPage = [this](int index) { pageBar_->SetIndex(index); };
    files.clearPropertyEditor = [this] { editor_->Clear(); };
    files.clearEditMarks = [this] { editState_->ClearMarks(); };
    files.projectLoaded = [this] {
        if (interface_)
            interface_->RefreshBoxes();
    };
    projectFiles_ = new TProjectFiles(*run_, *terminal_, files, this);
    // Files chosen in the property editor are stored relative to the project.
    editor_->SetProjectDirectory([files = projectFiles_] { return files->FileLoad().ProjectDirectory(); });
    projectFiles_->Settings().BindCheckBoxes(ribbon_->run.compileState, ribbon_->console.active,
                                             ribbon_->console.record);
    // The console follows the general settings, so it comes after them.
    console_ = new TConsoleSheet(*terminal_, projectFiles_->Settings(), projectFiles_->FileLoad(),
                                 ribbon_->console, panel1_);
    terminal_->SetConsoleSink(&console_->Cons());
    for (QWidget* page : {static_cast<QWidget*>(interface_), static_cast<QWidget*>(terminalPage_),
                          static_cast<QWidget*>(console_)}) {
        page->setFont(font());
        grid->addWidget(page, 0, 0);
    }
    // A project names files to write (recordings, the console log); outside its folder they are
    // written only after the user agreed.
    TWriteGuard& writes = run_->Writes();
    writes.ask = [this](const QString& path) {
        return PlainQuestion(this, Tx("ufilewrite.caption"), Tx("ufilewrite.sask").arg(path),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    writes.refused = [this](const QString& path) { ShowMessage(Tx("ufilewrite.srefused").arg(path)); };
    console_->SetWriteGuard(&writes);
    editor_->SetWriteChosen([this](const std::string& path) { run_->Writes().Chosen(path); });
    // The program starts with one serial port with its defaults.
    interface_->AddComPort();
    // Over the pages, so it is seen on each of them.
    messageLine_ = new TMessageLine(panel1_);
    // A picture refused while editing is named at once; a load lists its refusals afterwards.
    run_->ImageBudget().SetRefusalHook([this](const TImageRefusal& r) { ShowMessage(ImageRefusalText(r)); });

    connection_ = new TConnection(*terminal_, run_->Passes(), this);
    connection_->drainPages = [this] {
        terminalPage_->Update();
        console_->Update();
        interface_->RefreshCounts();
    };
    sheetSelect_ = std::make_unique<TSheetSelect>(TSheetSelect::TPages{
        ribbon_, run_, interface_, terminalPage_, console_, panelProperties_, panelChannelArea_, connection_,
        [this] { terminalPage_->RefillPorts(); }, [this] { console_->Shown(); }});
    connect(pageBar_, &TTabBar::changed, this, [this](int index) { sheetSelect_->Change(index); });
    viewMode_ = std::make_unique<TViewMode>(
        TViewMode::THost{this, menue_, fullWindowMenu_, fullScreenMenu_, alive_, [this] { Layout(); }});

    // The connection test lets the status marks turn one by one.
    TPXPort::SetProcessEvents([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    InstallMqttPasswordPrompt(this);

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
    lang.refreshTexts = [this] { Retranslate(); };
    language_ = std::make_unique<TLanguage>(std::move(lang));
    QTimer::singleShot(0, this, &TMainForm::SecondInit);
}

void TMainForm::SecondInit() {
    Trace("SecondInit");
    if (TSheet* sheet = run_->CurrentSheet()) {
        sheet->setFocus();
    }
    about_->FillTexts();
    projectFiles_->ApplyCommandLine(QCoreApplication::arguments().mid(1), CommandLineHost());
    ribbon_->AdjustFonts();
    QFont f = statusLabel_->font();
    f.setPointSize(10);
    statusLabel_->setFont(f);
    statusLabelTop_ = 2;
    statusLabel_->setGeometry(0, statusLabelTop_, kStatusWidth, kStatusHeight - statusLabelTop_);
    about_->AdjustFonts();
    secondInitDone_ = true;
}

TCmdArgs::THost TMainForm::CommandLineHost() {
    TCmdArgs::THost args;
    args.fullScreen = [this] { viewMode_->EnterFullScreen(); };
    args.fullWindow = [this] { viewMode_->EnterFullWindow(); };
    args.setPage = [this](int index) { pageBar_->SetIndex(index); };
    args.connect = [this] { connection_->Connect(); };
    args.setLanguage = [this](const QString& code) { language_->SetLanguage(code); };
    return args;
}

// ---- wiring of the commands ----

void TMainForm::Wire() {
    TRibbon& r = *ribbon_;
    TInstrumentPasses& passes = run_->Passes();
    for (TRibbonButton* b : {r.run.connect, r.console.connect, r.terminal.connect}) {
        connect(b, &TRibbonButton::clicked, connection_, &TConnection::Connect);
    }
    for (TRibbonButton* b : {r.run.disconnect, r.console.disconnect, r.terminal.disconnect}) {
        connect(b, &TRibbonButton::clicked, connection_, &TConnection::Disconnect);
    }
    connect(connection_, &TConnection::StateChanged, this, &TMainForm::ShowState);
    connect(connection_, &TConnection::ConnectFailed, this, [this] {
        pageBar_->SetIndex(TSheetSelect::kInterface);
        const QString why = ConnectFailedText();
        statusField_->setToolTip(PlainTip(why));
        ShowMessage(why);
    });
    connect(connection_, &TConnection::PortLost, this, [this](const QString& which) {
        const QString why = Tx("uportfault.slost").arg(which);
        statusField_->setToolTip(PlainTip(why));
        ShowMessage(why);
    });
    connect(connection_, &TConnection::StateChanged, this, [this](TConnection::TState s) {
        if (s == TConnection::TState::Connected) {
            statusField_->setToolTip(QString());
            ShowMessage(QString());
        }
    });
    connect(interface_, &TInterfaceSheet::Refused, this, &TMainForm::ShowMessage);
    connect(&passes, &TInstrumentPasses::RefreshTick, this, &TMainForm::ToggleAlive);

    connect(r.run.clearValues, &TRibbonButton::clicked, this, [this] { run_->Passes().ClearValues(); });
    connect(r.run.recvButton, &TIconButton::clicked, this, &TMainForm::ManualReceive);
    connect(r.run.editSimulateRecv, &QLineEdit::returnPressed, this, &TMainForm::ManualReceive);
    connect(r.run.sendButton, &TIconButton::clicked, this, &TMainForm::ManualSend);
    connect(r.run.editSimulateSend, &QLineEdit::returnPressed, this, &TMainForm::ManualSend);
    connect(r.run.compileState, &QCheckBox::toggled, this, [this](bool on) {
        TInstrumentPasses& p = run_->Passes();
        p.SetShowCompileStateSetting(on);
        if (on) {
            p.ShowCompileState();
        } else {
            p.HideCompileState();
        }
    });
    connect(r.run.fullWindow, &TRibbonButton::clicked, this, [this] { viewMode_->EnterFullWindow(); });
    connect(r.run.fullScreen, &TRibbonButton::clicked, this, [this] { viewMode_->EnterFullScreen(); });

    for (int i = 0; i < int(r.edit.categories.size()); ++i) {
        TRibbonButton* b = r.edit.categories[std::size_t(i)];
        b->setEnabled(!TInstrumentClasses::InCategory(TInstrumentCategory(i)).empty());
        connect(b, &TRibbonButton::clicked, this, [this, i, b] { PopupBelow(CategoryMenu(i), b); });
    }
    // Property panel and channel list share the area at the right.
    connect(r.edit.channelList, &TRibbonButton::clicked, this, [this] {
        editor_->Clear();
        channelTable_->Show();
    });
    connect(r.edit.background, &TRibbonButton::clicked, this, [this] {
        channelTable_->Hide();
        editor_->ShowBackground(run_->CurrentSheet());
    });
    TEditState& edit = *editState_;
    connect(r.edit.remove, &TRibbonButton::clicked, &edit, &TEditState::DeleteMarked);
    connect(&edit, &TEditState::SelectionChanged, this, &TMainForm::ShowProperties);
    connect(&edit, &TEditState::HideChannelList, channelTable_, &TChannelTable::Hide);
    channelTable_->markHook = [this](const std::vector<TPXElement*>& list) {
        editState_->MarkInstruments(list);
    };
    connect(run_, &TRunSheet::SheetChanged, this, [this] { editor_->Clear(); });

    connect(r.interface.remove, &TRibbonButton::clicked, interface_, &TInterfaceSheet::DeleteMarked);
    connect(r.interface.serial, &TRibbonButton::clicked, interface_, &TInterfaceSheet::AddComPort);
    connect(r.interface.udp, &TRibbonButton::clicked, interface_, &TInterfaceSheet::AddUDPPort);
    connect(r.interface.tcpClient, &TRibbonButton::clicked, interface_, &TInterfaceSheet::AddTCPClientPort);
    connect(r.interface.tcpServer, &TRibbonButton::clicked, interface_, &TInterfaceSheet::AddTCPServerPort);
    connect(r.interface.mqtt, &TRibbonButton::clicked, interface_, &TInterfaceSheet::AddMQTTPort);
    connect(r.interface.test, &TRibbonButton::clicked, interface_, &TInterfaceSheet::TestConnection);
    connect(connection_, &TConnection::ConnectionNoted, interface_, &TInterfaceSheet::ConnectionChanged);
    connect(connection_, &TConnection::ConnectionNoted, terminalPage_, &TTerminalSheet::ConnectionChanged);
    connect(connection_, &TConnection::ConnectionNoted, console_, &TConsoleSheet::ConnectionChanged);
    // Ports made without the page (a loaded project) get their boxes, and so their status
    // marks, before they open.
    connect(connection_, &TConnection::StateChanged, interface_, [this](TConnection::TState s) {
        if (s == TConnection::TState::Connecting) {
            interface_->RefreshBoxes();
        }
    });

    TFileHandling& files = projectFiles_->FileHandling();
    connect(fileButtons_[0], &TIconButton::clicked, &files, &TFileHandling::New);
    connect(fileButtons_[1], &TIconButton::clicked, &files, &TFileHandling::Open);
    connect(fileButtons_[2], &TIconButton::clicked, &files, &TFileHandling::SaveAs);
    connect(fileButtons_[3], &TIconButton::clicked, &files, &TFileHandling::Save);
    connect(run_, &TRunSheet::SaveRequested, &files, &TFileHandling::Save);
    connect(run_, &TRunSheet::OpenRequested, &files, &TFileHandling::Open);

    connect(extras_, &TIconButton::clicked, this, [this] { PopupBelow(extrasMenu_, extras_); });
    WireHistory();
    connect(aboutAction_, &QAction::triggered, about_, &QDialog::open);
    static constexpr const char* kCodes[3] = {"de", "en", "zh"};
    for (int i = 0; i < 3; ++i) {
        connect(languageActions_[i], &QAction::triggered, this,
                [this, code = QString(kCodes[i])] { language_->SetLanguage(code); });
    }
    for (QAction* a : refreshActions_)
        connect(a, &QAction::triggered, this, [this, a] {
            int32_t ms = a->data().toInt();
            projectFiles_->Settings().SetRefreshPeriod(ms);
        });
    const auto showPeriod = [this] {
        for (QAction* a : refreshActions_)
            a->setChecked(a->data().toInt() == run_->Passes().RefreshPeriod());
    };
    connect(&projectFiles_->Settings(), &TSettings::RefreshPeriodChanged, this, showPeriod);
    showPeriod();

    // Full-view bars: connect, disconnect, leave, (close).
    for (const auto* buttons : {&fullWindowButtons_, &fullScreenButtons_}) {
        connect(buttons->at(0), &TIconButton::clicked, this, &TMainForm::ConnectFromViewBar);
        connect(buttons->at(1), &TIconButton::clicked, connection_, &TConnection::Disconnect);
    }
    connect(fullWindowButtons_.at(2), &TIconButton::clicked, this, [this] { viewMode_->LeaveFullWindow(); });
    connect(fullScreenButtons_.at(2), &TIconButton::clicked, this, [this] { viewMode_->LeaveFullScreen(); });
    connect(fullScreenButtons_.at(3), &TIconButton::clicked, this, &QWidget::close);
}

void TMainForm::WireHistory() {
    TProjectHistory& history = projectFiles_->History();
    // Edits are recorded only while disconnected: then the project is what the user made, not
    // what a running panel shows. The history is the context, so nothing reaches it once gone.
    auto poke = [this, &history] {
        if (!terminal_->Connected())
            history.Poke();
    };
    connect(editState_, &TEditState::Edited, &history, poke);
    connect(run_, &TRunSheet::SheetsEdited, &history, poke);
    // Ports, general settings and backgrounds change in many places: a regular look catches
    // them, and an unchanged project costs one write into memory.
    auto* look = new QTimer(this);
    look->setInterval(1000);
    connect(look, &QTimer::timeout, &history, poke);
    look->start();
    connect(undoAction_, &QAction::triggered, &history, [this, &history] {
        if (!terminal_->Connected())
            history.Undo();
    });
    connect(redoAction_, &QAction::triggered, &history, [this, &history] {
        if (!terminal_->Connected())
            history.Redo();
    });
    connect(&history.Stack(), &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
    connect(&history.Stack(), &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);
    undoAction_->setEnabled(history.Stack().canUndo());
    redoAction_->setEnabled(history.Stack().canRedo());
    connect(quitAction_, &QAction::triggered, this, &QWidget::close);

    // Edit mode's keys also when the focus is on the ribbon or the panel; a text field that has
    // the focus keeps them for its own text.
    struct TKey {
        QKeySequence keys;
        std::function<void()> run;
    };
    const TKey keys[] = {
        {QKeySequence::Copy, [this] { editState_->CopyMarked(); }},
        {QKeySequence::Cut, [this] { editState_->CutMarked(); }},
        {QKeySequence::Paste, [this] { editState_->Paste(); }},
        {QKeySequence::Delete, [this] { editState_->DeleteMarked(); }},
    };
    for (const TKey& k : keys) {
        auto* a = new QAction(this);
        a->setShortcut(k.keys);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, k.run);
        addAction(a);
        editKeys_.push_back(a);
    }
    connect(pageBar_, &TTabBar::changed, this, [this](int index) {
        for (QAction* a : editKeys_)
            a->setEnabled(index == TSheetSelect::kEdit);
    });
    for (QAction* a : editKeys_)
        a->setEnabled(pageBar_->Index() == TSheetSelect::kEdit);
}

void TMainForm::Retranslate() {
    projectFiles_->FileHandling().LanguageChanged();
    for (int i = 0; i < 4; ++i) {
        fileButtons_[i]->setToolTip(Tx(kFileHints[i]));
    }
    for (int i = 0; i < pageBar_->Count(); ++i) {
        pageBar_->SetCaption(i, Tx(kPageTabs[i]));
    }
    extras_->setToolTip(Tx("tmainform.iconbuttonextras.hint"));
    languageMenu_->setTitle(Tx("tmainform.menuitemlanguage.caption"));
    for (int i = 0; i < 3; ++i) {
        languageActions_[i]->setText(Tx(kLanguages[i]));
    }
    refreshMenu_->setTitle(Tx("tmainform.menuitemrefresh.caption"));
    for (QAction* a : refreshActions_)
        a->setText(Tx("tmainform.menuitemrefreshperiod.caption").arg(a->data().toInt()));
    aboutAction_->setText(Tx("tmainform.menuitemabout.caption"));
    undoAction_->setText(Tx("tmainform.menuitemundo.caption"));
    redoAction_->setText(Tx("tmainform.menuitemredo.caption"));
    quitAction_->setText(Tx("tmainform.menuitemquit.caption"));
    for (auto& [button, key] : viewBarHints_) {
        button->setToolTip(Tx(key));
    }
    ribbon_->Retranslate();
    run_->LanguageChanged();
    interface_->Retranslate();
    terminalPage_->Retranslate();
    console_->Retranslate();
    about_->Retranslate();
    editor_->LanguageChanged();
    channelTable_->LanguageChanged();
    ShowState(connection_->State());
}

// ---- commands ----

void TMainForm::ShowProperties(TPXElement* element) {
    if (element)
        editor_->ShowElement(element);
    else
        editor_->Clear();
}

void TMainForm::ShowState(TConnection::TState state) {
    switch (state) {
    case TConnection::TState::Disconnected:
        statusField_->SetColor(kSilver);
        statusLabel_->setText(Tx("uterminal.sterdiscon"));
        alive_->hide();
        break;
    case TConnection::TState::Connecting:
        statusField_->SetColor(kStatusConnecting);
        statusLabel_->setText(Tx("uterminal.sterconnecting"));
        // Opening the ports may take a moment: paint now instead of at the next event pass.
        if (statusField_->isVisible()) {
            statusField_->repaint();
        }
        break;
    case TConnection::TState::Connected:
        statusField_->SetColor(kStatusConnected);
        statusLabel_->setText(Tx("uterminal.sterconnec"));
        aliveWhite_ = true;
        alive_->SetColor(Qt::white);
        alive_->show();
        alive_->raise();
        break;
    }
}

void TMainForm::ToggleAlive() {
    aliveWhite_ = !aliveWhite_;
    alive_->SetColor(aliveWhite_ ? Qt::white : Qt::black);
}

void TMainForm::ConnectFromViewBar() {
    if (pageBar_->Index() != TSheetSelect::kRun) {
        pageBar_->SetIndex(TSheetSelect::kRun);
    }
    connection_->Connect();
}

void TMainForm::ManualReceive() {
    const QByteArray text = ribbon_->run.editSimulateRecv->text().toUtf8();
    bool forwarded = false;
    terminal_->ManualReceive(std::string_view(text.constData(), std::size_t(text.size())), forwarded);
    TAnim::Start(ribbon_->run.recvStrip, forwarded ? kAnimSent : kAnimInvalid);
    if (!terminal_->Connected()) {
        run_->Passes().Refresh();
        // The connection loop is not running: a channel 0 text shows now.
        console_->Update();
    }
}

void TMainForm::ManualSend() {
    bool sent = false;
    if (terminal_->Connected()) {
        const QByteArray text = ribbon_->run.editSimulateSend->text().toUtf8();
        // Channel 1 is a broadcast channel, so every port's filter lets the text through.
        terminal_->SendCommand(1, std::string_view(text.constData(), std::size_t(text.size())), sent);
        if (!sent) {
            ShowMessage(Tx("uterminal.snoport"));
        }
    } else {
        ShowMessage(Tx("uterminal.snotconnected"));
    }
    TAnim::Start(ribbon_->run.sendStrip, sent ? kAnimSent : kAnimNotSent);
}

void TMainForm::ShowMessage(const QString& text) {
    messageLine_->ShowMessage(text);
}

QMenu* TMainForm::CategoryMenu(int category) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const TInstrumentClass* c : TInstrumentClasses::InCategory(TInstrumentCategory(category))) {
        menu->addAction(c->caption(), this, [this, c] { editState_->AddInstrument(*c); });
    }
    return menu;
}

void TMainForm::PopupBelow(QMenu* menu, QWidget* button) {
    menu->popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
}

QWidget* TMainForm::InterfacePage() const {
    return interface_;
}
QWidget* TMainForm::TerminalPage() const {
    return terminalPage_;
}
TTerminalSheet* TMainForm::TerminalSheet() const {
    return terminalPage_;
}
TConsoleSheet* TMainForm::ConsoleSheet() const {
    return console_;
}
QWidget* TMainForm::ConsolePage() const {
    return console_;
}

// ---- window ----

void TMainForm::Layout() {
    const int w = width();
    const int h = height();
    menue_->setGeometry(0, 0, w, kMenueHeight);
    if (QWidget* line = menue_->findChild<QWidget*>("menueLine")) {
        line->setGeometry(0, kIconButton, w, 1);
    }
    const int statusLeft = w - kAliveFromRight - 2 - kStatusWidth;
    // The page tabs end before the status field, so it never covers one of them.
    pageBar_->setGeometry(kPageBarLeft, 0, std::max(0, statusLeft - 4 - kPageBarLeft), kIconButton + 1);
    statusField_->setGeometry(statusLeft, 4, kStatusWidth, kStatusHeight);
    statusField_->raise();
    if (alive_->parentWidget() == menue_) {
        alive_->move(w - kAliveFromRight, kAliveTop);
        alive_->raise();
    }
    extras_->move(w - kIconButton, 0);
    ribbon_->setGeometry(0, kIconButton + 1, w, TRibbon::kHeight);

    const int top = menue_->isHidden() ? 0 : kMenueHeight;
    panel1_->setGeometry(0, top, w, std::max(0, h - top));
    if (messageLine_ && messageLine_->isVisible()) {
        messageLine_->Place();
    }
    // The property panel keeps the side the editor chose for the shown instrument.
    panelProperties_->setGeometry(editor_ && editor_->AtLeft() ? 0 : w - kPropertiesWidth, kMenueHeight,
                                  kPropertiesWidth, h - kMenueHeight);
    panelChannelArea_->setGeometry(w - kPropertiesWidth, kMenueHeight, kPropertiesWidth, h - kMenueHeight);
    fullWindowMenu_->move(TViewMode::MenuLeft(w, fullWindowMenu_->width()), 0);
    fullScreenMenu_->move(TViewMode::MenuLeft(w, fullScreenMenu_->width()), 0);
    fullWindowMenu_->raise();
    fullScreenMenu_->raise();
}

void TMainForm::resizeEvent(QResizeEvent*) {
    Layout();
}

void TMainForm::showEvent(QShowEvent* e) {
    if (!shownOnce_) {
        shownOnce_ = true;
        Trace("MainForm.Shown");
    }
    QWidget::showEvent(e);
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // Unsaved changes: save, discard or stay.
    if (askOnClose_ && !projectFiles_->FileHandling().CloseProject()) {
        e->ignore();
        return;
    }
    connection_->Disconnect();
    // A full view is no place to start in: the normal view's geometry stays stored.
    if (userSettings_ && viewMode_->Mode() == TViewMode::kNormal) {
        userSettings_->setValue(kGeometryKey, saveGeometry());
        userSettings_->sync();
    }
    e->accept();
}

void TMainForm::CloseUnasked() {
    askOnClose_ = false;
    close();
    askOnClose_ = true;
}

void TMainForm::UseUserSettings(std::unique_ptr<QSettings> settings) {
    userSettings_ = std::move(settings);
    run_->Writes().SetStore(userSettings_.get());
    if (userSettings_)
        restoreGeometry(userSettings_->value(kGeometryKey).toByteArray());
}
