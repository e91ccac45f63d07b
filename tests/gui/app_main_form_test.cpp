// The main window: modes, connection states and texts, manual commands, full views.
#include "app_fixture.h"

#include "app/about_form.h"
#include "app/connection.h"
#include "app/message_line.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "app/tab_bar.h"
#include "app/view_mode.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/anim.h"
#include "panel/passes.h"
#include "panel/plain_text.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/sheet_tab_bar.h"
#include "protocol/port.h"
#include "protocol/terminal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolTip>
#include <thread>

namespace {

// A port whose open succeeds or fails as the test says, and that can report itself lost.
class TFakePort : public TPXPort {
public:
    // Handing the terminal to the base class is all it takes to join in: the tests create the port
    // and then connect through the window, without adding it anywhere. The terminal is kept by
    // reference, so the port must go before the window does.
    TFakePort(TTerminal& t, bool opens) : TPXPort(t), opens_(opens) {}
    bool Connect() override {
        // The flag is set before the base class is asked for the result, so with opens_ false the
        // port counts as not opened and the whole connection fails.
        SetConnectedFlag(opens_);
        return TPXPort::Connect();
    }
    void Disconnect() override {
        SetConnectedFlag(false);
        // Counted rather than just flagged, so that a test can tell one disconnect from two.
        ++disconnects;
    }
    void StartReceiving() override { ++starts; }
    bool IsLost() override { return lost; }
    // Copies the text into a string of its own, because the view need not be valid after the call.
    void Send(std::string_view command) override { sent.emplace_back(command); }
    std::string GetDescription() const override { return "fake"; }

    bool lost = false;
    int starts = 0;
    int disconnects = 0;
    std::vector<std::string> sent;

private:
    bool opens_;
};

// findChildren() lists siblings in the order they were added, so the last one is the newest
// animation. It returns null when the strip has none, which is why tests check for that before the
// first use of Fill().
TAnim* LastAnim(QWidget* strip) {
    const auto anims = strip->findChildren<TAnim*>();
    return anims.isEmpty() ? nullptr : anims.last();
}

} // namespace

TEST_F(AppTest, StartsInEditModeDisconnectedNormalView) {
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kEdit);
    EXPECT_TRUE(form->RunPage()->EditMode());
    EXPECT_EQ(form->StatusLabel()->text(), "Getrennt");
    EXPECT_EQ(form->StatusField()->Color(), TMainForm::kSilver);
    EXPECT_TRUE(form->Alive()->isHidden());
    EXPECT_EQ(form->ViewMode().Mode(), TViewMode::kNormal);
    EXPECT_TRUE(form->Ribbon()->run.compileState->isChecked());
    EXPECT_EQ(form->windowTitle(), "Panelyx");
    EXPECT_EQ(form->Ribbon()->run.editSimulateRecv->text(), "#1F10;");
    EXPECT_EQ(form->Ribbon()->run.editSimulateSend->text(), "#25STest;");
    // Start-up is finished from the event loop, so the about box is checked after this call and
    // not before.
    QCoreApplication::processEvents(); // second start-up step
    EXPECT_TRUE(form->SecondInitDone());
    EXPECT_TRUE(form->About()->VersionText()->toPlainText().startsWith("Version: "));
}

TEST_F(AppTest, EachModeShowsItsPageAndHidesTheOthers) {
    // The order matters: the interface page is visited once after run mode and once after edit
    // mode, to show that it leaves the sheets in the edit state they had.
    const std::pair<int, QWidget*> cases[] = {
        {TSheetSelect::kRun, form->RunPage()},           {TSheetSelect::kConsole, form->ConsolePage()},
        {TSheetSelect::kTerminal, form->TerminalPage()}, {TSheetSelect::kInterface, form->InterfacePage()},
        {TSheetSelect::kEdit, form->RunPage()},          {TSheetSelect::kInterface, form->InterfacePage()},
    };
    const QWidget* pages[] = {form->RunPage(), form->InterfacePage(), form->TerminalPage(),
                              form->ConsolePage()};
    // Follows the last of the two modes that set it, and starts true because the window starts in
    // edit mode. Through the cases it reads false for run, console, terminal and interface, then
    // true for edit and the second interface.
    bool editMode = true;
    for (const auto& [index, shown] : cases) {
        SCOPED_TRACE(index);
        // Shown again before each click, so that a hidden panel afterwards is the work of that
        // click and not left from the one before.
        form->PropertiesPanel()->show();
        ClickTab(index);
        EXPECT_EQ(form->PageBar()->Index(), index);
        // The ribbon has one page per tab in the same order, so one index serves both.
        EXPECT_EQ(static_cast<QStackedWidget*>(form->Ribbon())->currentIndex(), index);
        for (const QWidget* p : pages) {
            EXPECT_EQ(p->isVisible(), p == shown);
        }
        // Only the run and edit modes change the sheets' edit state.
        if (index == TSheetSelect::kRun || index == TSheetSelect::kEdit) {
            editMode = index == TSheetSelect::kEdit;
        }
        EXPECT_EQ(form->RunPage()->EditMode(), editMode);
        EXPECT_EQ(form->RunPage()->TabBar()->EditingAllowed(), editMode);
        // Every mode but edit hides the property panel; edit leaves it as it is.
        EXPECT_EQ(form->PropertiesPanel()->isVisible(), index == TSheetSelect::kEdit);
    }
}

TEST_F(AppTest, PageBarIgnoresCurrentAndOutOfRangeIndexes) {
    // The signal is counted as well as the index, since a change to the same index would leave no
    // trace in Index().
    QSignalSpy spy(form->PageBar(), &TTabBar::changed);
    ClickTab(TSheetSelect::kEdit); // the active tab
    // The tabs run from 0 to 4, so 5 and -1 are the nearest indexes outside.
    form->PageBar()->SetIndex(5);
    form->PageBar()->SetIndex(-1);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kEdit);
}

TEST_F(AppTest, PageBarDrawsActiveTabWiderAndFromTheTop) {
    TTabBar* bar = form->PageBar();
    ClickTab(TSheetSelect::kRun);
    const QRect active = bar->Tab(0)->geometry();
    const QRect inactive = bar->Tab(1)->geometry();
    // An inactive tab i is 100 wide and begins at 2 + i * 101, which is 103 for tab 1 and 406 for
    // tab 4. The active tab 0 takes 0 to 104 instead of 2 to 102, so it reaches 2 pixels further
    // on either side, and begins at the top instead of 4 pixels down.
    EXPECT_EQ(active, QRect(0, 0, 104, bar->height()));
    EXPECT_EQ(inactive, QRect(2 + 101, 4, 100, bar->height() - 4));
    EXPECT_EQ(bar->Tab(4)->x(), 2 + 4 * 101);
}

TEST_F(AppTest, ConnectAndDisconnectWithoutPorts) {
    ClickTab(TSheetSelect::kRun);
    ASSERT_TRUE(form->RunPage()->Passes().CompileStateShown());
    QTest::mouseClick(form->Ribbon()->run.connect, Qt::LeftButton);
    // With no port there is nothing that can fail to open, so the connection succeeds.
    EXPECT_TRUE(form->Terminal().Connected());
    EXPECT_EQ(form->StatusLabel()->text(), "Verbunden");
    EXPECT_EQ(form->StatusField()->Color(), TMainForm::kStatusConnected);
    EXPECT_TRUE(form->Alive()->isVisible());
    EXPECT_TRUE(form->Connection()->LoopTimer().isActive());
    EXPECT_TRUE(form->RunPage()->Passes().RefreshTimer().isActive());
    EXPECT_TRUE(form->RunPage()->Passes().CompileStateShown()); // as the box says

    // Pressing connect again does nothing, not even the trace line.
    QTest::mouseClick(form->Ribbon()->run.connect, Qt::LeftButton);
    EXPECT_EQ(TraceCount("Terminal.Connect"), 1);

    // The refresh tick blinks Alive between white and black.
    emit form->RunPage()->Passes().RefreshTick();
    // The tick is emitted by hand, so the test does not depend on the timer's period. Black after
    // the first tick and white after the second shows that connecting left the field white.
    EXPECT_EQ(form->Alive()->Color(), QColor(Qt::black));
    emit form->RunPage()->Passes().RefreshTick();
    EXPECT_EQ(form->Alive()->Color(), QColor(Qt::white));

    QTest::mouseClick(form->Ribbon()->run.disconnect, Qt::LeftButton);
    EXPECT_FALSE(form->Terminal().Connected());
    EXPECT_EQ(form->StatusLabel()->text(), "Getrennt");
    EXPECT_EQ(form->StatusField()->Color(), TMainForm::kSilver);
    EXPECT_TRUE(form->Alive()->isHidden());
    EXPECT_FALSE(form->Connection()->LoopTimer().isActive());
    EXPECT_FALSE(form->RunPage()->Passes().RefreshTimer().isActive());

    // Disconnect while disconnected only writes its trace line.
    QTest::mouseClick(form->Ribbon()->run.disconnect, Qt::LeftButton);
    // Two lines: one from the real disconnect above and one from this press. Connecting is
    // different, as a second press there writes nothing.
    EXPECT_EQ(TraceCount("TTerminal.Disconnect"), 2);
    EXPECT_EQ(form->StatusLabel()->text(), "Getrennt");
}

TEST_F(AppTest, ConnectionWorkRunsWhenWokenAndNotWhileIdle) {
    int passes = 0;
    // Replaces the work of a pass by a count. The counter is a plain int, which relies on the
    // passes running in this thread and not in the one that calls Wake().
    form->Connection()->drainPages = [&] { ++passes; };
    ASSERT_TRUE(form->Connection()->Connect());
    // A thousand wakes from a receive thread make one pass at once and at most one after the gap.
    std::thread receiver([this] {
        for (int i = 0; i < 1000; ++i)
            form->Terminal().Wake();
    });
    // Joined before the event loop runs again, so the thousand wakes have all been made when the
    // wait below starts to handle events.
    receiver.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return passes >= 1; }, 2000));
    // Several gaps long, so a second pass that was put off has had time to run; the limit of two
    // would mean little if it were checked at once.
    QTest::qWait(5 * TConnection::kWakeGap);
    EXPECT_LE(passes, 2);
    // Nothing arrives: no pass until the watch timer's, a second later (it was every 10 ms).
    const int idle = passes;
    // Long enough to show a steady short timer, yet well below the interval of the watch timer,
    // which would add a pass of its own.
    QTest::qWait(TConnection::kWatchInterval / 4);
    EXPECT_EQ(passes, idle);
    // A wake after the gap is served again.
    form->Terminal().Wake();
    EXPECT_TRUE(QTest::qWaitFor([&] { return passes > idle; }, 2000));
    form->Connection()->Disconnect();
}

TEST_F(AppTest, ConnectingShowsYellowStatusWhilePortsOpen) {
    // Holds what the window showed at each signal. The connecting state is over when Connect()
    // returns, so it cannot be read afterwards.
    std::vector<std::pair<QString, QColor>> seen;
    QObject receiver; // ends the connection before seen goes away
    QObject::connect(form->Connection(), &TConnection::StateChanged, &receiver,
                     [&] { seen.emplace_back(form->StatusLabel()->text(), form->StatusField()->Color()); });
    form->Connection()->Connect();
    // Fatal, because the lines below index the list. Two signals are expected: one before the
    // ports are opened and one after.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "Verbinden...");
    EXPECT_EQ(seen[0].second, TMainForm::kStatusConnecting);
    EXPECT_EQ(seen[1].first, "Verbunden");
}

TEST_F(AppTest, FailingPortLeavesDisconnectedOnTheSamePage) {
    // The port is a local variable, so it is destroyed at the end of the test body, before the
    // fixture takes down the window whose terminal it refers to.
    auto port = std::make_unique<TFakePort>(form->Terminal(), false);
    ClickTab(TSheetSelect::kRun);
    QTest::mouseClick(form->Ribbon()->run.connect, Qt::LeftButton);
    EXPECT_FALSE(form->Terminal().Connected());
    EXPECT_EQ(form->StatusLabel()->text(), "Getrennt");
    EXPECT_EQ(form->StatusField()->Color(), TMainForm::kSilver);
    EXPECT_TRUE(form->Alive()->isHidden());
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kRun);
    EXPECT_TRUE(form->RunPage()->isVisible());
    // A port that did not open must not be told to receive.
    EXPECT_EQ(port->starts, 0);
    EXPECT_FALSE(form->Connection()->LoopTimer().isActive());
}

TEST_F(AppTest, LostPortEndsTheConnection) {
    auto port = std::make_unique<TFakePort>(form->Terminal(), true);
    ClickTab(TSheetSelect::kRun);
    form->Connection()->Connect();
    ASSERT_TRUE(form->Terminal().Connected());
    EXPECT_EQ(port->starts, 1);
    // One watch step with a healthy port first, to show that the step itself does not end the
    // connection and that the lost flag below is the cause.
    form->Connection()->LoopTick();
    EXPECT_TRUE(form->Terminal().Connected());
    // Set before the wake: the other way round the check could run while the port still reports
    // itself well.
    port->lost = true;
    port->WakeWatcher(); // as a receive thread does when its device fails
    QTRY_VERIFY_WITH_TIMEOUT(!form->Terminal().Connected(), 2000);
    EXPECT_EQ(form->StatusLabel()->text(), "Getrennt");
    // The port that was lost is closed like any other, and once.
    EXPECT_EQ(port->disconnects, 1);
    // The user is told which port was lost and why everything stopped.
    const QString said = "Verbindung zu fake verloren (Gerät entfernt?); alle Ports wurden getrennt.";
    EXPECT_TRUE(form->MessageLine()->isVisible());
    EXPECT_EQ(form->MessageLine()->text(), said);
    EXPECT_EQ(TraceCount("Port lost:fake"), 1);
}

TEST_F(AppTest, OnlyEditModeDisconnects) {
    ClickTab(TSheetSelect::kRun);
    form->Connection()->Connect();
    // Run comes last in the list, so coming back to it from another page is covered too.
    for (int index :
         {TSheetSelect::kConsole, TSheetSelect::kTerminal, TSheetSelect::kInterface, TSheetSelect::kRun}) {
        ClickTab(index);
        EXPECT_TRUE(form->Terminal().Connected()) << index;
    }
    ClickTab(TSheetSelect::kEdit);
    EXPECT_FALSE(form->Terminal().Connected());
    EXPECT_EQ(form->StatusLabel()->text(), "Getrennt");
}

TEST_F(AppTest, ViewBarConnectSwitchesToRunModeFirst) {
    // The window is still in its starting edit mode here, so the run index below is the work of
    // the button. In this bar button 0 connects, 1 disconnects and 2 leaves the view.
    form->ViewMode().EnterFullWindow();
    QTest::mouseClick(form->FullWindowButton(0), Qt::LeftButton);
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kRun);
    EXPECT_TRUE(form->Terminal().Connected());
    QTest::mouseClick(form->FullWindowButton(1), Qt::LeftButton);
    EXPECT_FALSE(form->Terminal().Connected());
}

TEST_F(AppTest, CompileStateFollowsCheckBoxInRunModeConnectedOrNot) {
    TInstrumentPasses& passes = form->RunPage()->Passes();
    auto* broken = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(form->RunPage()->CurrentSheet()));
    // The plus has no right-hand operand, so the formula cannot be compiled.
    std::string formula = "#1+";
    broken->SetSource(formula);
    auto* hidden = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(form->RunPage()->CurrentSheet()));
    hidden->hideInRun = true;
    QCheckBox* box = form->Ribbon()->run.compileState;
    // The box is ticked at the start, so it is cleared before run mode is entered to see the plain
    // frame first.
    box->setChecked(false);
    ClickTab(TSheetSelect::kRun);
    EXPECT_FALSE(passes.CompileStateShown());
    EXPECT_EQ(broken->PenColor(), broken->FrameColor());
    box->setChecked(true);
    EXPECT_TRUE(passes.CompileStateShown());
    EXPECT_EQ(broken->PenColor(), px_color::kCompileInvalid);
    // Not connected, the compile state goes before hideInRun: the instrument stays in view so that
    // its frame can be seen.
    EXPECT_TRUE(hidden->isVisible());

    // Connected, the red frame stays while the box is ticked; what is hidden in run mode hides.
    ASSERT_TRUE(form->Connection()->Connect());
    EXPECT_EQ(broken->PenColor(), px_color::kCompileInvalid);
    // With the connection hideInRun takes effect, although the box is still ticked.
    EXPECT_FALSE(hidden->isVisible());
    box->setChecked(false);
    EXPECT_EQ(broken->PenColor(), broken->FrameColor());
    box->setChecked(true);
    EXPECT_EQ(broken->PenColor(), px_color::kCompileInvalid);
    EXPECT_FALSE(hidden->isVisible());
    form->Connection()->Disconnect();
    EXPECT_TRUE(hidden->isVisible()) << "disconnected, it shows again with its frame";

    ClickTab(TSheetSelect::kEdit);
    EXPECT_FALSE(passes.CompileStateShown());
}

TEST_F(AppTest, ManualReceiveUpdatesDisplayAtOnceAndInactiveOnlyStores) {
    auto* disp = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(form->RunPage()->CurrentSheet()));
    // Shows the value of channel 1 plus one, so a received 10 has to read 11.
    std::string formula = "#1+1";
    disp->SetSource(formula);
    ClickTab(TSheetSelect::kRun); // compiles
    QLineEdit* field = form->Ribbon()->run.editSimulateRecv;
    QWidget* strip = form->Ribbon()->run.recvStrip;

    // With the leading slash the value is stored but not shown: channel 1 becomes 20, while the
    // display must not turn to 21. The animation takes the colour kAnimInvalid to tell the user
    // so.
    field->setText("/#1F20;");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form->Terminal().Value(1), 20.0);
    EXPECT_NE(disp->ValueLabel()->text(), "21");
    // Fatal, because LastAnim() returns null when nothing was started and the next line uses the
    // result.
    ASSERT_NE(LastAnim(strip), nullptr);
    EXPECT_EQ(LastAnim(strip)->Fill(), px_color::kAnimInvalid);

    field->setText("#1F10;");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(disp->ValueLabel()->text(), "11");
    EXPECT_EQ(LastAnim(strip)->Fill(), px_color::kAnimSent);

    field->setText("/#1F30;"); // stored, shown value unchanged
    QTest::mouseClick(form->Ribbon()->run.recvButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form->Terminal().Value(1), 30.0);
    // Still 11 from the 10 received before; a display that had followed would read 31.
    EXPECT_EQ(disp->ValueLabel()->text(), "11");
    EXPECT_EQ(LastAnim(strip)->Fill(), px_color::kAnimInvalid);

    // "Werte löschen" resets the instruments whatever the connection.
    QTest::mouseClick(form->Ribbon()->run.clearValues, Qt::LeftButton);
    // The reset sets the display itself to 0 and does not work out the formula, which with its
    // plus one would give 1 even for an empty channel.
    EXPECT_EQ(disp->ValueLabel()->text(), "0");
}

TEST_F(AppTest, ManualSendOnlyWhileConnected) {
    auto port = std::make_unique<TFakePort>(form->Terminal(), true);
    QWidget* strip = form->Ribbon()->run.sendStrip;
    // The port would open, but nobody has connected yet. The command must not reach it, and the
    // strip has to show that with a colour of its own.
    QTest::mouseClick(form->Ribbon()->run.sendButton, Qt::LeftButton);
    EXPECT_TRUE(port->sent.empty());
    ASSERT_NE(LastAnim(strip), nullptr);
    EXPECT_EQ(LastAnim(strip)->Fill(), px_color::kAnimNotSent);

    ClickTab(TSheetSelect::kRun);
    form->Connection()->Connect();
    // Return in the field does the same as the button. The field still holds its starting text,
    // which is why "#25STest;" is expected.
    QTest::keyClick(form->Ribbon()->run.editSimulateSend, Qt::Key_Return);
    ASSERT_EQ(port->sent.size(), 1u);
    EXPECT_EQ(port->sent[0], "#25STest;");
    EXPECT_EQ(LastAnim(strip)->Fill(), px_color::kAnimSent);
}

TEST_F(AppTest, FullWindowAndFullScreenEnterOnlyFromNormalView) {
    TViewMode& view = form->ViewMode();
    QTest::mouseClick(form->Ribbon()->run.fullWindow, Qt::LeftButton);
    EXPECT_EQ(view.Mode(), TViewMode::kFullWindow);
    EXPECT_TRUE(form->RibbonPanel()->isHidden());
    // The page area takes the whole window, including the height the ribbon had.
    EXPECT_EQ(form->PageArea()->geometry(), QRect(0, 0, form->width(), form->height()));
    EXPECT_TRUE(form->FullWindowMenu()->isVisible());
    // There is a single Alive field. It moves between the ribbon panel and the bar of the full
    // window, so its parent and its position change together with the mode.
    EXPECT_EQ(form->Alive()->parentWidget(), form->FullWindowMenu());
    EXPECT_EQ(form->Alive()->pos(), QPoint(22, 2));

    // Neither call may do anything here: full screen is entered from the normal view, and leaving
    // it needs full screen to be the present mode.
    view.EnterFullScreen(); // not from full window
    view.LeaveFullScreen();
    EXPECT_EQ(view.Mode(), TViewMode::kFullWindow);

    QTest::mouseClick(form->FullWindowButton(2), Qt::LeftButton);
    EXPECT_EQ(view.Mode(), TViewMode::kNormal);
    EXPECT_FALSE(form->RibbonPanel()->isHidden());
    EXPECT_EQ(form->PageArea()->y(), TMainForm::kMenueHeight);
    EXPECT_TRUE(form->FullWindowMenu()->isHidden());
    EXPECT_EQ(form->Alive()->parentWidget(), form->RibbonPanel());
    EXPECT_EQ(form->Alive()->pos(), QPoint(form->width() - 36, 6));

    // Kept because full screen changes the frame and the size of the window; afterwards the size
    // is compared, not the position.
    const QRect before = form->geometry();
    QTest::mouseClick(form->Ribbon()->run.fullScreen, Qt::LeftButton);
    EXPECT_EQ(view.Mode(), TViewMode::kFullScreen);
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->FullScreenMenu()->isVisible());
    view.LeaveFullWindow(); // leaving full window from full screen does nothing
    EXPECT_EQ(view.Mode(), TViewMode::kFullScreen);
    EXPECT_TRUE(form->FullScreenMenu()->isVisible());
    QTest::mouseClick(form->FullScreenButton(2), Qt::LeftButton);
    EXPECT_EQ(view.Mode(), TViewMode::kNormal);
    EXPECT_FALSE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->geometry().size(), before.size());
}

// The icon bar of a full view lies over the sheet, but never over its vertical scroll bar.
TEST_F(AppTest, FullViewMenusLeaveTheSheetScrollBarFree) {
    ClickTab(TSheetSelect::kRun);
    TSheet* sheet = form->RunPage()->CurrentSheet();
    auto* far = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(sheet));
    // Three window heights down, so the sheet is taller than either full view and needs its
    // vertical scroll bar.
    int top = 3 * form->height();
    far->SetTop(top);
    // Makes the sheet take the new position into its scroll range; the scroll bar depends on it.
    sheet->UpdateExtent();
    TViewMode& view = form->ViewMode();
    // Pointers to the two methods let one loop make the same checks for both views.
    struct TCase {
        const char* name;
        void (TViewMode::*enter)();
        void (TViewMode::*leave)();
        QWidget* menu;
    };
    const TCase cases[] = {
        {"full window", &TViewMode::EnterFullWindow, &TViewMode::LeaveFullWindow, form->FullWindowMenu()},
        {"full screen", &TViewMode::EnterFullScreen, &TViewMode::LeaveFullScreen, form->FullScreenMenu()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        (view.*c.enter)();
        // Lets the pending layout and show events run, so that the geometry read below is the
        // final one.
        QApplication::processEvents();
        const QScrollBar* bar = sheet->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        // The scroll bar lies deep inside the sheet, so its corner is mapped to the window's
        // coordinates to compare it with the menu. QRect::right() is left + width - 1, hence the
        // added 1 further down for two edges that touch.
        const QRect barRect(bar->mapTo(form.get(), QPoint(0, 0)), bar->size());
        ASSERT_TRUE(c.menu->isVisible());
        EXPECT_FALSE(c.menu->geometry().intersects(barRect));
        EXPECT_EQ(barRect.top(), 0) << "the bar runs from the window's top";
        // Still at the top right, next to the bar.
        EXPECT_EQ(c.menu->geometry().right() + 1, barRect.left());
        (view.*c.leave)();
    }
}

// In the full window an instrument at the window's right edge shows a long tooltip whole: the
// tooltip is a window of its own placed within the screen, not a child cut by the main window.
TEST_F(AppTest, TooltipAtTheWindowEdgeLiesWithinTheScreen) {
    const QRect screen = form->screen()->availableGeometry();
    // The window fills the lower right quarter of the screen, so its corner is the screen's corner
    // as well and a long tooltip opened there has to be moved to fit.
    form->setGeometry(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2, screen.width() / 2,
                      screen.height() / 2);
    ClickTab(TSheetSelect::kRun);
    form->ViewMode().EnterFullWindow();
    TSheet* sheet = form->RunPage()->CurrentSheet();
    auto* display = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(sheet));
    // Puts the display into the bottom right corner of the visible part of the sheet, measured
    // from the viewport and not from the window.
    int left = sheet->viewport()->width() - display->width(),
        top = sheet->viewport()->height() - display->height();
    display->SetLeft(left);
    display->SetTop(top);
    // Repeated to be far longer than the space left beside the corner.
    const QString text = QString("Wert erwartet (Zahl, Kanal, Funktion oder Klammer) ").repeated(3);
    display->setToolTip(text);
    QApplication::processEvents();
    // Two pixels in from the corner, so the point is still inside the display.
    const QPoint at(display->width() - 2, display->height() - 2); // the bottom right corner
    QHelpEvent help(QEvent::ToolTip, at, display->mapToGlobal(at));
    QApplication::sendEvent(display, &help);
    QWidget* tip = nullptr;
    // Qt's tooltip is not available under a public class, so it is found by its traits: a visible
    // top-level label with the window type of a tooltip.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QLabel") && w->windowType() == Qt::ToolTip)
            tip = w;
    ASSERT_NE(tip, nullptr) << "the tooltip is a window of its own";
    EXPECT_EQ(static_cast<QLabel*>(tip)->text(), text);
    EXPECT_TRUE(screen.contains(tip->geometry())) << "within the screen";
    EXPECT_TRUE(tip->isWindow());
    // A tooltip squeezed to fit the screen would pass the check above; the size hint tells whether
    // its text has the room it needs.
    EXPECT_GE(tip->width(), tip->sizeHint().width()) << "not cut";
    QToolTip::hideText();
}

TEST_F(AppTest, ClosingDisconnectsFirst) {
    auto port = std::make_unique<TFakePort>(form->Terminal(), true);
    ClickTab(TSheetSelect::kRun);
    form->Connection()->Connect();
    ASSERT_TRUE(form->Terminal().Connected());
    // close() returns true when the window agreed to close, so no question may hold it back here.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->Terminal().Connected());
    // Exactly one, so the port is not closed a second time on the way out.
    EXPECT_EQ(port->disconnects, 1);
}

TEST_F(AppTest, CategoryMenuAddsRegisteredInstrumentToCurrentSheet) {
    TRibbonButton* analog = form->Ribbon()->edit.categories[0];
    ASSERT_TRUE(analog->isEnabled());
    QMenu* menu = form->CategoryMenu(0);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), "Numerische Anzeige");
    // Counted before the trigger and compared as a difference, so the test does not depend on what
    // the sheet holds at the start.
    const std::size_t before = form->RunPage()->CurrentSheet()->Instruments().size();
    menu->actions().first()->trigger();
    EXPECT_EQ(form->RunPage()->CurrentSheet()->Instruments().size(), before + 1);
    // The caller owns the menu that CategoryMenu() makes.
    delete menu;
}

TEST_F(AppTest, ExtrasMenuHoldsLanguagesColoursRefreshAboutUndoAndQuit) {
    QMenu* extras = form->ExtrasMenu();
    // Languages, colours, refresh period, about, then undo and redo, then quit.
    ASSERT_EQ(extras->actions().size(), 9);
    EXPECT_EQ(extras->actions()[5], form->UndoAction());
    EXPECT_EQ(extras->actions()[6], form->RedoAction());
    EXPECT_EQ(extras->actions()[8], form->QuitAction());
    QMenu* languages = extras->actions()[0]->menu();
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(extras->actions()[0]->text(), "Sprache / Language / 语言");
    QStringList names;
    // The names stay in their own languages whatever language is in force, so a user can find the
    // right one without reading the present texts.
    for (QAction* a : languages->actions()) {
        names << a->text();
    }
    EXPECT_EQ(names, QStringList({"Deutsch", "English", "中文"}));
    EXPECT_EQ(extras->actions()[1]->text(), "Farben");
    names.clear();
    for (QAction* a : extras->actions()[1]->menu()->actions())
        names << a->text();
    EXPECT_EQ(names, QStringList({"Wie der Desktop", "Hell", "Dunkel"}));
    EXPECT_EQ(extras->actions()[2]->text(), "Anzeige-Aktualisierung");
    EXPECT_EQ(extras->actions()[2]->menu(), form->RefreshMenu());
    EXPECT_EQ(extras->actions()[3]->text(), "Über Panelyx");
    // The dialog is modal, yet trigger() has to return while it is open; one that waited here for
    // the user would stop the test.
    extras->actions()[3]->trigger();
    EXPECT_TRUE(form->About()->isVisible());
    EXPECT_TRUE(form->About()->isModal());
    form->About()->close();
}

TEST_F(AppTest, WindowKeysSwitchPagesSheetsConnectionAndFullView) {
    // Key presses find the window's shortcuts and its focused field when the window is the active
    // one.
    QApplication::setActiveWindow(form.get());
    // A second sheet, so that the keys for the next and previous sheet have somewhere to go.
    form->RunPage()->AppendSheet();
    ClickTab(TSheetSelect::kRun);
    QWidget* focus = form->Ribbon()->run.editSimulateRecv; // a text field: the keys still work
    focus->setFocus();
    // Sends each key to the text field and not to the window, so a field that kept the key for
    // itself would be noticed.
    const auto key = [&](QKeyCombination k) { QTest::keyClick(focus, k.key(), k.keyboardModifiers()); };

    const struct {
        // Each step starts from the page of the one before. From interface, the last tab, Ctrl+Tab
        // goes round to run, and the backward key goes from run round to interface again. Qt
        // reports Shift+Tab as Key_Backtab, so that is the key sent.
        QKeyCombination key;
        int page;
    } pages[] = {{Qt::CTRL | Qt::Key_2, TSheetSelect::kEdit},
                 {Qt::CTRL | Qt::Key_5, TSheetSelect::kInterface},
                 {Qt::CTRL | Qt::Key_Tab, TSheetSelect::kRun},
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, TSheetSelect::kInterface},
                 {Qt::CTRL | Qt::Key_1, TSheetSelect::kRun}};
    for (const auto& p : pages) {
        key(p.key);
        EXPECT_EQ(form->PageBar()->Index(), p.page) << QKeySequence(p.key).toString().toStdString();
    }
    // With two sheets the index goes from 0 to 1, then round to 0, and Page Up from the first goes
    // round to the last, which is 1.
    key(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(form->RunPage()->CurrentIndex(), 1);
    key(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(form->RunPage()->CurrentIndex(), 0) << "round to the first";
    key(Qt::CTRL | Qt::Key_PageUp);
    EXPECT_EQ(form->RunPage()->CurrentIndex(), 1);

    key(QKeyCombination(Qt::Key_F5));
    EXPECT_TRUE(form->Terminal().Connected());
    key(Qt::SHIFT | Qt::Key_F5);
    EXPECT_FALSE(form->Terminal().Connected());
    // From edit mode F5 runs the panel.
    key(Qt::CTRL | Qt::Key_2);
    // One key does two things here: it leaves edit mode, in which no connection is kept, and then
    // connects.
    key(QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kRun);
    EXPECT_TRUE(form->Terminal().Connected());
    // Ends the connection, so the part on the full window starts from a quiet state.
    key(Qt::SHIFT | Qt::Key_F5);

    form->ViewMode().EnterFullWindow();
    ASSERT_EQ(form->ViewMode().Mode(), TViewMode::kFullWindow);
    // Sent to the window itself, since the field used so far lies in the ribbon, which the full
    // window hides.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->ViewMode().Mode(), TViewMode::kNormal);

    // The tooltips name the keys.
    EXPECT_TRUE(form->Ribbon()->run.connect->toolTip().endsWith("(F5)"))
        << form->Ribbon()->run.connect->toolTip().toStdString();
    // Checks just the endings, which name the key; the words before them depend on the language.
    EXPECT_TRUE(form->FullWindowButton(2)->toolTip().endsWith("(Esc)"));
    EXPECT_TRUE(form->PageBar()->Tab(4)->toolTip().endsWith("(Ctrl+5)"));
    EXPECT_TRUE(form->FileButton(3)->toolTip().endsWith("(Ctrl+S)"));
}

TEST_F(AppTest, RibbonHelpKeepsToANarrowWindowAndItsTooltipHoldsItWhole) {
    // The wide window comes first, so the second round has to make an existing layout narrower.
    for (int width : {1400, 1024}) {
        SCOPED_TRACE(width);
        form->resize(width, 600);
        // In the second round the interface tab is already active and the click changes nothing,
        // so the help text must have followed the resize by itself.
        ClickTab(TSheetSelect::kInterface);
        QLabel* help = form->Ribbon()->interface.help;
        // Maps the point just past the label's right edge to the window's coordinates, so a value
        // equal to the width still fits.
        const int right = help->mapTo(form.get(), QPoint(help->width(), 0)).x();
        EXPECT_LE(right, width);
        // The expected tooltip is made from the label's own text, so the test holds no copy of the
        // wording and does not need a change when the help text does.
        EXPECT_EQ(help->toolTip(), PlainTip(help->text()));
    }
}
