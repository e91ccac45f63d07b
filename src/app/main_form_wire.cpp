// The main window, wired: the ribbon's commands, the connection, the files and the history.
#include "app/main_form.h"
#include "app/main_form_parts.h"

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
#include "ports/common/port_fault.h"
#include "ports/port_kind.h"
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

// ---- wiring of the commands ----

void TMainForm::Wire() {
    // Everything connected here has to exist already, so StartUp and the build of the full-view
    // bars come first. Signals sent during StartUp have passed by then, which is why some states
    // are also set once by hand, here and in WireHistory.
    TRibbon& r = *ribbon_;
    TInstrumentPasses& passes = run_->Passes();
    // The run, console and terminal ribbons have their own buttons, but they all drive the one
    // connection of the window.
    for (TRibbonButton* b : {r.run.connect, r.console.connect, r.terminal.connect}) {
        connect(b, &TRibbonButton::clicked, connection_, &TConnection::Connect);
    }
    for (TRibbonButton* b : {r.run.disconnect, r.console.disconnect, r.terminal.disconnect}) {
        connect(b, &TRibbonButton::clicked, connection_, &TConnection::Disconnect);
    }
    // StateChanged has further handlers below. Qt calls them in the order in which they were
    // connected, so this one comes first.
    connect(connection_, &TConnection::StateChanged, this, &TMainForm::ShowState);
    connect(connection_, &TConnection::ConnectFailed, this, [this] {
        // The page stays: a second click of a double-click would land on whatever the
        // interface page has there. The message names the port and why.
        const QString why = ConnectFailedText(terminal_->Ports());
        // The reason is shown twice: on the message line, which the next message replaces, and as
        // the tooltip of the status field, where it can still be read later.
        statusField_->setToolTip(PlainTip(why));
        ShowMessage(why);
    });
    connect(connection_, &TConnection::PortLost, this, [this](const QString& why) {
        statusField_->setToolTip(PlainTip(why));
        ShowMessage(why);
    });
    connect(connection_, &TConnection::StateChanged, this, [this](TConnection::TState s) {
        // Cleared as the connect begins, so that what the connect itself has to say (a recorder's
        // file) stays on the line.
        if (s == TConnection::TState::Connecting)
            ShowMessage(QString());
        // The tooltip is cleared on success and not when the attempt begins, so the reason of the
        // last failure stays readable until a connect works.
        if (s == TConnection::TState::Connected)
            statusField_->setToolTip(QString());
    });
    connect(interface_, &TInterfaceSheet::Refused, this, &TMainForm::ShowMessage);
    connect(&passes, &TInstrumentPasses::RefreshTick, this, &TMainForm::ToggleAlive);

    connect(r.run.clearValues, &TRibbonButton::clicked, this, [this] { run_->Passes().ClearValues(); });
    // The button and the Return key in its field lead to the same method, for receiving as for
    // sending.
    connect(r.run.recvButton, &TIconButton::clicked, this, &TMainForm::ManualReceive);
    connect(r.run.editSimulateRecv, &QLineEdit::returnPressed, this, &TMainForm::ManualReceive);
    connect(r.run.sendButton, &TIconButton::clicked, this, &TMainForm::ManualSend);
    connect(r.run.editSimulateSend, &QLineEdit::returnPressed, this, &TMainForm::ManualSend);
    // Stores the choice in the passes and then applies it at once to what is on show, so the user
    // need not wait for another event to see it.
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

    // The position of a button is taken as the value of TInstrumentCategory, so the ribbon's
    // buttons have to keep the order of that enumeration.
    for (int i = 0; i < int(r.edit.categories.size()); ++i) {
        TRibbonButton* b = r.edit.categories[std::size_t(i)];
        // A category without instrument classes stays disabled, as its menu would open empty. This
        // is decided once, when the window is wired.
        b->setEnabled(!TInstrumentClasses::InCategory(TInstrumentCategory(i)).empty());
        connect(b, &TRibbonButton::clicked, this, [this, i, b] { PopupBelow(CategoryMenu(i), b); });
    }
    // Property panel and channel list share the area at the right.
    connect(r.edit.channelList, &TRibbonButton::clicked, this, [this] {
        // The one that gives up the area goes first, then the other is shown; the background
        // button below does the same the other way round.
        editor_->Clear();
        channelTable_->Show();
    });
    connect(r.edit.background, &TRibbonButton::clicked, this, [this] {
        channelTable_->Hide();
        editor_->ShowBackground(run_->CurrentSheet());
    });
    TEditState& edit = *editState_;
    connect(r.edit.remove, &TRibbonButton::clicked, &edit, &TEditState::DeleteMarked);
    // A new selection fills the property panel, and the edit state can ask for the channel list to
    // go, which frees the shared area for it.
    connect(&edit, &TEditState::SelectionChanged, this, &TMainForm::ShowProperties);
    connect(&edit, &TEditState::HideChannelList, channelTable_, &TChannelTable::Hide);
    // The way back from list to sheet: the channel table hands over instruments, and the edit
    // state marks them.
    channelTable_->markHook = [this](const std::vector<TPXElement*>& list) {
        editState_->MarkInstruments(list);
    };
    // What the editor shows belongs to the sheet that was current before, so it is cleared on a
    // change of sheet.
    connect(run_, &TRunSheet::SheetChanged, this, [this] { editor_->Clear(); });

    connect(r.interface.remove, &TRibbonButton::clicked, interface_, &TInterfaceSheet::DeleteMarked);
    // The kind is copied into a capture of its own, because a name from a structured binding
    // cannot be captured directly before C++20. It is a pointer, so the port kind has to live as
    // long as the button can be clicked.
    for (const auto& [kind, button] : r.interface.ports)
        connect(button, &TRibbonButton::clicked, interface_,
                [this, kind = kind] { interface_->AddPort(*kind); });
    connect(r.interface.test, &TRibbonButton::clicked, interface_, &TInterfaceSheet::TestConnection);
    connect(connection_, &TConnection::ConnectionNoted, interface_, &TInterfaceSheet::ConnectionChanged);
    connect(connection_, &TConnection::ConnectionNoted, terminalPage_, &TTerminalSheet::ConnectionChanged);
    connect(connection_, &TConnection::ConnectionNoted, console_, &TConsoleSheet::ConnectionChanged);
    // Ports made without the page (a loaded project) get their boxes, and so their status
    // marks, before they open; a connection test still walking the ports gives them up first.
    connect(connection_, &TConnection::StateChanged, interface_, [this](TConnection::TState s) {
        if (s == TConnection::TState::Connecting) {
            interface_->StopTest();
            interface_->RefreshBoxes();
        }
    });

    TFileHandling& files = projectFiles_->FileHandling();
    // The positions are those of the icons in BuildRibbonPanel: New, Open, Save as, Save.
    connect(fileButtons_[0], &TIconButton::clicked, &files, &TFileHandling::New);
    connect(fileButtons_[1], &TIconButton::clicked, &files, &TFileHandling::Open);
    connect(fileButtons_[2], &TIconButton::clicked, &files, &TFileHandling::SaveAs);
    connect(fileButtons_[3], &TIconButton::clicked, &files, &TFileHandling::Save);
    // Their keys work wherever the focus is in the window, the property editor included.
    for (int i = 0; i < 4; ++i) {
        auto* a = new QAction(this);
        a->setShortcut(main_form::FileKey(i));
        a->setShortcutContext(Qt::WindowShortcut);
        // The key sends the button's clicked signal instead of calling the file command, so
        // whatever is connected to the click also follows the key.
        connect(a, &QAction::triggered, fileButtons_[i], &TIconButton::clicked);
        addAction(a);
    }
    connect(run_, &TRunSheet::SaveRequested, &files, &TFileHandling::Save);
    connect(run_, &TRunSheet::OpenRequested, &files, &TFileHandling::Open);

    connect(extras_, &TIconButton::clicked, this, [this] { PopupBelow(extrasMenu_, extras_); });
    WireHistory();
    WireKeys();
    // open shows the dialog modal to the window and returns at once, so the event loop and a
    // running connection go on.
    connect(aboutAction_, &QAction::triggered, about_, &QDialog::open);
    // The codes stand in the order of languageActions_, and the index links the two.
    static constexpr const char* kCodes[3] = {"de", "en", "zh"};
    for (int i = 0; i < 3; ++i) {
        connect(languageActions_[i], &QAction::triggered, this, [this, code = QString(kCodes[i])] {
            // The command line and the start-up set the language without this handler, so a
            // language from there is not stored as the user's choice.
            language_->SetLanguage(code);
            // The user's choice, not the project's: the next start begins in it.
            if (userSettings_) {
                // Without user settings the choice holds for this run alone. sync writes it now
                // instead of leaving it to a later moment.
                userSettings_->setValue(kLanguageKey, code);
                userSettings_->sync();
            }
        });
    }
    // The position of the action is taken as the value of TSchemeChoice, so menu and enumeration
    // have to keep the same order.
    for (int i = 0; i < 3; ++i)
        connect(schemeActions_[i], &QAction::triggered, this, [this, i] { ChooseScheme(TSchemeChoice(i)); });
    for (QAction* a : refreshActions_)
        connect(a, &QAction::triggered, this, [this, a] {
            int32_t ms = a->data().toInt();
            // Goes through the settings, whose RefreshPeriodChanged then moves the tick. A period
            // changed by other means than this menu is shown in the same way.
            projectFiles_->Settings().SetRefreshPeriod(ms);
        });
    const auto showPeriod = [this] {
        // Compares with the period the passes really use. If that is not in the list, no entry is
        // ticked.
        for (QAction* a : refreshActions_)
            a->setChecked(a->data().toInt() == run_->Passes().RefreshPeriod());
    };
    connect(&projectFiles_->Settings(), &TSettings::RefreshPeriodChanged, this, showPeriod);
    // The signal reports later changes, so the starting value is shown once by hand.
    showPeriod();

    // Full-view bars: connect, disconnect, leave, (close).
    for (const auto* buttons : {&fullWindowButtons_, &fullScreenButtons_}) {
        // The first two positions mean the same on both bars and can share the loop. The third
        // leaves a different view on each, and a fourth exists on the full-screen bar alone.
        connect(buttons->at(0), &TIconButton::clicked, this, &TMainForm::ConnectFromViewBar);
        connect(buttons->at(1), &TIconButton::clicked, connection_, &TConnection::Disconnect);
    }
    connect(fullWindowButtons_.at(2), &TIconButton::clicked, this, [this] { viewMode_->LeaveFullWindow(); });
    connect(fullScreenButtons_.at(2), &TIconButton::clicked, this, [this] { viewMode_->LeaveFullScreen(); });
    // The same call as the quit action makes, so both ways out pass through the window's close
    // event, where closing can still be declined.
    connect(fullScreenButtons_.at(3), &TIconButton::clicked, this, &QWidget::close);
}

// Connects undo, redo and quit, tells the history about edits, and sets up the clipboard keys of
// edit mode. The project files and the actions from BuildEditActions have to exist.
void TMainForm::WireHistory() {
    TProjectHistory& history = projectFiles_->History();
    // Edits are recorded only while disconnected: then the project is what the user made, not
    // what a running panel shows. The history is the context, so nothing reaches it once gone.
    auto poke = [this, &history] {
        if (!terminal_->Connected())
            history.Poke();
    };
    // Changes within a sheet and changes to the set of sheets arrive by different signals and are
    // treated alike.
    connect(editState_, &TEditState::Edited, &history, poke);
    connect(run_, &TRunSheet::SheetsEdited, &history, poke);
    // Gives the history the same condition to ask for itself when it looks for changes without
    // being told.
    history.LookRegularly([this] { return !terminal_->Connected(); });
    // The connection is tested here as well, because the action is enabled by the state of the
    // undo stack alone and so its key still triggers while a panel is running.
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
    // The stack's signals report changes, so the actions take their first state from the stack
    // directly.
    undoAction_->setEnabled(history.Stack().canUndo());
    redoAction_->setEnabled(history.Stack().canRedo());
    connect(quitAction_, &QAction::triggered, this, &QWidget::close);

    // Edit mode's keys also when the focus is on the ribbon or the panel; a text field that has
    // the focus keeps them for its own text.
    struct TKey {
        QKeySequence keys;
        // Each lambda has a type of its own; std::function lets the four stand in one array.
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
        // A disabled action does not take its key. Outside edit mode, copy and paste therefore
        // reach the widget that has the focus, such as the terminal page.
        a->setEnabled(false);
        // The connection keeps its own copy of the function, so the local array may go when this
        // method returns.
        connect(a, &QAction::triggered, this, k.run);
        addAction(a);
        editKeys_.push_back(a);
    }
    connect(pageBar_, &TTabBar::changed, this, [this](int index) {
        for (QAction* a : editKeys_)
            a->setEnabled(index == TSheetSelect::kEdit);
    });
    // StartUp chose the edit page before the handler above was connected, so the current page is
    // applied once here; otherwise the keys would stay off until the first change of page.
    for (QAction* a : editKeys_)
        a->setEnabled(pageBar_->Index() == TSheetSelect::kEdit);
}
