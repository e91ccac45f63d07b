/*
 * Keeps the window's parts in step with four things that change: language, connection state, size
 * and colour scheme. Each has one method that brings the widgets up to date from the current state
 * (Retranslate, ShowState, Layout, ApplyScheme), so it can be run again at any time once the parts
 * are built. The constructor builds first and then runs them; the destructor takes the parts down
 * in a fixed order, because pages and ports refer to the decoder in terminal_. Per-user choices go
 * through userSettings_, which may be null.
 */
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
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

namespace {
// Same order as fileButtons_; Retranslate uses one index for the button, its hint and its key.
const char* const kFileHints[4] = {"tmainform.iconbuttonneu.hint", "tmainform.iconbuttonoeffnen.hint",
                                   "tmainform.iconbuttonsaveas.hint", "tmainform.iconbuttonsave.hint"};
constexpr int kPageBarLeft = 120;
constexpr int kAliveFromRight = 36;
constexpr int kAliveTop = 6;
constexpr const char* kGeometryKey = "mainWindow/geometry";
// Order of languageActions_: TickLanguage relies on 0 being German, 1 English and 2 Chinese.
const char* const kLanguages[3] = {"tmainform.menuitemde.caption", "tmainform.menuitemen.caption",
                                   "tmainform.menuitemzh.caption"};
// TSchemeChoice order.
const char* const kSchemes[3] = {"tmainform.menuitemschemedesktop.caption",
                                 "tmainform.menuitemschemelight.caption",
                                 "tmainform.menuitemschemedark.caption"};
} // namespace

using namespace main_form;

// The order matters: Retranslate and Layout use most parts without a null check, so everything
// must be built before them.
TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    chrome::SetColors(this, {{QPalette::Window, kSilver}});
    resize(kDesignWidth, kDesignHeight);
    BuildRibbonPanel();
    BuildFullViewMenus();
    StartUp();
    Wire();
    Retranslate();
    Layout();
    // A window made after one in another scheme (tests make many) starts in its own.
    ApplyScheme();
}

TMainForm::~TMainForm() {
    // The run page and the ports refer to the decoder: close and free them while it exists.
    if (connection_) {
        connection_->Disconnect();
    }
    // The pages go with the window's children, after the decoder: it must not reach them.
    terminal_->SetMonitorSink(nullptr);
    // Both sinks are detached before the ports are cleared, so nothing the clearing sets off in
    // the decoder is passed on to a page.
    terminal_->SetConsoleSink(nullptr);
    terminal_->Ports().Clear();
    terminal_->SetWakeHook({});
    // The interface page observes the decoder's port list: it goes while the decoder exists.
    delete interface_;
    interface_ = nullptr;
    delete projectFiles_; // its sections work on the run page
    projectFiles_ = nullptr;
    // Deleting a child also takes it out of the window's child list, so QWidget's destructor does
    // not free it a second time. It has to happen in this body: the members, terminal_ among them,
    // are destroyed right after it, and the remaining children only after those.
    delete run_;
    run_ = nullptr;
}

void TMainForm::Retranslate() {
    projectFiles_->FileHandling().LanguageChanged();
    for (int i = 0; i < 4; ++i) {
        fileButtons_[i]->setToolTip(WithKey(Tx(kFileHints[i]), FileKey(i)));
    }
    for (int i = 0; i < pageBar_->Count(); ++i) {
        pageBar_->SetCaption(i, Tx(kPageTabs[i]));
    }
    extras_->setToolTip(KeyedTip("tmainform.iconbuttonextras.hint"));
    languageMenu_->setTitle(Tx("tmainform.menuitemlanguage.caption"));
    schemeMenu_->setTitle(Tx("tmainform.menuitemscheme.caption"));
    for (int i = 0; i < 3; ++i)
        schemeActions_[i]->setText(Tx(kSchemes[i]));
    for (int i = 0; i < 3; ++i) {
        languageActions_[i]->setText(Tx(kLanguages[i]));
    }
    TickLanguage();
    refreshMenu_->setTitle(Tx("tmainform.menuitemrefresh.caption"));
    // The period is kept as the action's data, so the caption can be rebuilt in any language
    // without parsing the old one.
    for (QAction* a : refreshActions_)
        a->setText(Tx("tmainform.menuitemrefreshperiod.caption").arg(a->data().toInt()));
    aboutAction_->setText(Tx("tmainform.menuitemabout.caption"));
    undoAction_->setText(Tx("tmainform.menuitemundo.caption"));
    redoAction_->setText(Tx("tmainform.menuitemredo.caption"));
    quitAction_->setText(Tx("tmainform.menuitemquit.caption"));
    for (auto& [button, key] : viewBarHints_) {
        button->setToolTip(KeyedTip(key));
    }
    ribbon_->Retranslate();
    RetranslateKeys();
    run_->LanguageChanged();
    interface_->Retranslate();
    terminalPage_->Retranslate();
    console_->Retranslate();
    about_->Retranslate();
    editor_->LanguageChanged();
    channelTable_->LanguageChanged();
    // The status caption depends on the state, so the present state is simply shown again. While
    // connected this also sets the alive mark back to white.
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
        // The flag is set together with the colour, so the first ToggleAlive after connecting
        // turns the mark black and the change is visible.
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
    // Starts as false, so the strip signals an invalid text unless the decoder reports that it
    // forwarded it.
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
    // Stays false both without a connection and when no port took the text. The two cases differ
    // in their message but end in the same "not sent" animation.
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
    // Each call builds a new menu that deletes itself on closing, so a caller must not keep the
    // pointer. Its entries carry the captions of the language current at the time of the call.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const TInstrumentClass* c : TInstrumentClasses::InCategory(TInstrumentCategory(category))) {
        menu->addAction(c->caption(), this, [this, c] { editState_->AddInstrument(*c); });
    }
    return menu;
}

void TMainForm::PopupBelow(QMenu* menu, QWidget* button) {
    // popup expects screen coordinates: the menu's corner goes two pixels below the button's lower
    // left corner.
    menu->popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
}

// Defined here and not in the header, which only declares the page classes: turning their pointers
// into QWidget* needs the full types.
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
    ribbonPanel_->setGeometry(0, 0, w, kMenueHeight);
    if (QWidget* line = ribbonPanel_->findChild<QWidget*>("menueLine")) {
        line->setGeometry(0, kIconButton, w, 1);
    }
    // Laid out from the right edge: at a width of 954 the alive mark stands at x = 918 and the
    // status field ends two pixels before it, at 916. The tabs get what is left between
    // kPageBarLeft and four pixels before the field, and no negative width in a narrow window.
    const int statusLeft = w - kAliveFromRight - 2 - kStatusWidth;
    // The page tabs end before the status field, so it never covers one of them.
    pageBar_->setGeometry(kPageBarLeft, 0, std::max(0, statusLeft - 4 - kPageBarLeft), kIconButton + 1);
    statusField_->setGeometry(statusLeft, 4, kStatusWidth, kStatusHeight);
    statusField_->raise();
    // The position counts from the ribbon panel, so it is set only while the mark is a child of
    // that panel.
    if (alive_->parentWidget() == ribbonPanel_) {
        alive_->move(w - kAliveFromRight, kAliveTop);
        alive_->raise();
    }
    extras_->move(w - kIconButton, 0);
    ribbon_->setGeometry(0, kIconButton + 1, w, TRibbon::kHeight);

    // isHidden tells whether the panel was hidden explicitly. isVisible would also be false before
    // the window is first shown, and the constructor's Layout would then put the pages under the
    // ribbon.
    const int top = ribbonPanel_->isHidden() ? 0 : kMenueHeight;
    pageArea_->setGeometry(0, top, w, std::max(0, h - top));
    if (messageLine_ && messageLine_->isVisible()) {
        messageLine_->Place();
    }
    // The property panel keeps the side the editor chose for the shown instrument.
    panelProperties_->setGeometry(editor_ && editor_->AtLeft() ? 0 : w - kPropertiesWidth, kMenueHeight,
                                  kPropertiesWidth, h - kMenueHeight);
    // Same place as the property panel's right-hand position: in a window 954 wide both start at x
    // = 554.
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
    // Show events come again whenever the window is hidden and shown; the trace line is written
    // for the first one only.
    if (!shownOnce_) {
        shownOnce_ = true;
        Trace("MainForm.Shown");
    }
    QWidget::showEvent(e);
}

void TMainForm::closeEvent(QCloseEvent* e) {
    // Unsaved changes: save, discard or stay.
    if (askOnClose_ && !projectFiles_->FileHandling().CloseProject()) {
        // Ignoring the event keeps the window open. The connection is not touched yet, so a user
        // who chooses to stay also stays connected.
        e->ignore();
        return;
    }
    connection_->Disconnect();
    // A full view is no place to start in: the normal view's geometry stays stored.
    if (userSettings_ && viewMode_->Mode() == TViewMode::kNormal) {
        userSettings_->setValue(kGeometryKey, saveGeometry());
        // Written out now instead of at some later moment, as the program may be about to end.
        userSettings_->sync();
    }
    e->accept();
}

void TMainForm::CloseUnasked() {
    // close() delivers the close event before it returns, so the flag covers just this one closing
    // and later ones ask again.
    askOnClose_ = false;
    close();
    askOnClose_ = true;
}

void TMainForm::TickLanguage() {
    const QString& current = language_->Current();
    // Before any choice the texts are the built-in German ones.
    const int index = current == "en" ? 1 : current == "zh" ? 2 : 0;
    languageActions_[index]->setChecked(true);
}

QString TMainForm::StartLanguage() const {
    if (userSettings_) {
        // Only the three known codes count. A missing or unknown stored value falls through to the
        // desktop's language, and without an environment to the empty string.
        const QString chosen = userSettings_->value(kLanguageKey).toString();
        if (chosen == "de" || chosen == "en" || chosen == "zh")
            return chosen;
    }
    return environment_ ? DesktopLanguage(environment_) : QString();
}

// On a user's first start there is no stored geometry: restoreGeometry refuses the empty array,
// and fitToProject_ stays as it was.
void TMainForm::UseUserSettings(std::unique_ptr<QSettings> settings) {
    userSettings_ = std::move(settings);
    if (userSettings_) {
        scheme_ = SchemeFromName(userSettings_->value(kSchemeKey).toString());
        ApplyScheme();
    }
    // The run page only borrows the settings. The destructor deletes run_ in its body, before
    // userSettings_ is destroyed, so the pointer does not outlive its object.
    run_->Writes().SetStore(userSettings_.get());
    // The size the user left the window at wins over fitting it to the first project.
    if (userSettings_ && restoreGeometry(userSettings_->value(kGeometryKey).toByteArray()))
        fitToProject_ = false;
}

void TMainForm::FollowDesktop(std::unique_ptr<TDesktopColors> desktop) {
    // An earlier object is destroyed here and its connection to ApplyScheme goes with it, so
    // calling this again does not connect twice.
    desktop_ = std::move(desktop);
    if (desktop_)
        connect(desktop_.get(), &TDesktopColors::Changed, this, &TMainForm::ApplyScheme);
    ApplyScheme();
}

void TMainForm::ChooseScheme(TSchemeChoice choice) {
    scheme_ = choice;
    if (userSettings_) {
        // Stored as a name that SchemeFromName reads back in UseUserSettings, so the enum's
        // numbers do not get into the settings.
        userSettings_->setValue(kSchemeKey, SchemeName(choice));
        userSettings_->sync();
    }
    ApplyScheme();
}

void TMainForm::ApplyScheme() {
    // The tick is set before the early return below: going from "as the desktop" on a dark desktop
    // to "dark" changes the menu but not the palette.
    schemeActions_[int(scheme_)]->setChecked(true);
    // Without a desktop_ object the desktop choice counts as light.
    const bool dark = scheme_ == TSchemeChoice::Dark ||
                      (scheme_ == TSchemeChoice::Desktop && desktop_ && desktop_->PrefersDark());
    if (dark == chrome::Dark())
        return;
    chrome::SetScheme(dark ? chrome::DarkPalette() : chrome::LightPalette());
}

// Works once per window: the first sheet with instruments uses up fitToProject_, even if the
// window is maximized or in full screen and therefore keeps its size.
void TMainForm::FitToProject() {
    TSheet* sheet = run_->CurrentSheet();
    // An empty project (a new one) leaves the chance to the first that shows something.
    if (!fitToProject_ || !sheet || sheet->Instruments().empty())
        return;
    fitToProject_ = false;
    if (isMaximized() || isFullScreen())
        return;
    // Starts as a null rectangle, which a union ignores, so the result spans just the instruments.
    // Sub-elements are left out.
    QRect used;
    for (const TPXElement* e : sheet->Instruments())
        if (!e->subElement)
            used |= e->geometry();
    // Everything around the sheet's viewport stays as it is: the ribbon, the tabs, the frames.
    const QSize chrome = size() - sheet->viewport()->size();
    constexpr int kMargin = 8;
    // right() and bottom() name the last pixel inside, hence the + 1. With the last instrument
    // pixel at (799, 399), a window of 954 x 509 and a viewport of 900 x 350, the surroundings
    // take 54 x 159 and the need is 862 x 567. expandedTo keeps the larger width, giving 954 x
    // 567.
    const QSize needed =
        (QSize(used.right() + 1, used.bottom() + 1) + chrome + QSize(kMargin, kMargin)).expandedTo(size());
    QSize wanted = needed;
    if (const QScreen* s = screen()) {
        // resize sets the size without the window frame, so the frame's share is taken off the
        // screen's free area first. A window already larger than this room is made smaller.
        const QSize room = s->availableGeometry().size() - (frameGeometry().size() - size());
        wanted = wanted.boundedTo(room);
        // Too narrow for the sheet, it scrolls sideways: its scroll bar takes from the height.
        if (wanted.width() < needed.width())
            wanted.setHeight(
                std::min(room.height(), wanted.height() + sheet->horizontalScrollBar()->sizeHint().height()));
    }
    resize(wanted);
}
