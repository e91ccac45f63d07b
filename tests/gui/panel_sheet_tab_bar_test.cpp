/*
 * Operates the sheet tabs through mouse clicks, the tab menu and the inline name field, and checks
 * that tab bar and run page stay in step: tab i stands for sheet i, and the active tab is the
 * visible sheet. Later tests go through the page itself: switching by formula or from another
 * thread, loading and resetting sheets, mode colours, background pictures and keys. Indexes count
 * from 0, while the numbers used by formulas and default captions count from 1.
 */
#include "gui/panel_fixture.h"

#include "expr/expr.h"
#include "panel/sheet_tab_bar.h"
#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace {
// The tab menu's actions in order: new, delete, -, left, right, -, rename.
QAction* MenuAction(TSheetTabBar* bar, int row) {
    // Separators are actions too and take up rows 2 and 5, so a new menu entry shifts the
    // constants below. at() needs a row that exists.
    return bar->PopupMenu()->actions().at(row);
}
enum { kNew = 0, kDelete = 1, kLeft = 3, kRight = 4, kRename = 6 };

// In the widget's own coordinates, which is what QTest's mouse functions expect.
QPoint Centre(QWidget* w) {
    return w->rect().center();
}
} // namespace

// Adds access to the page's tab bar and a helper that goes through the real tab menu, so the tests
// also cover which tab a menu entry applies to.
class SheetTabBarTest : public PanelTest {
protected:
    TSheetTabBar* bar() { return page->TabBar(); }
    // Opens the tab menu on tab index by a right click and runs one of its entries.
    void Menu(int index, int row) {
        QTest::mouseClick(bar()->Tab(index), Qt::RightButton, {}, Centre(bar()->Tab(index)));
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(bar()->MenuTabIndex(), index);
        // trigger() runs the entry without a click on the menu, so the menu stays open and has to
        // be hidden by hand afterwards.
        MenuAction(bar(), row)->trigger();
        bar()->PopupMenu()->hide();
    }
};

TEST_F(SheetTabBarTest, NewSheetStaysHiddenUntilItsTabIsClicked) {
    EXPECT_EQ(bar()->Caption(0), "Blatt 1");
    Menu(0, kNew);
    ASSERT_EQ(page->SheetCount(), 2);
    EXPECT_EQ(bar()->Caption(1), "Blatt 2");
    EXPECT_EQ(page->CurrentIndex(), 0);
    EXPECT_FALSE(page->Sheets()[1]->isVisible());
    QTest::mouseClick(bar()->Tab(1), Qt::LeftButton, {}, Centre(bar()->Tab(1)));
    EXPECT_EQ(page->CurrentIndex(), 1);
    EXPECT_EQ(bar()->PreviousIndex(), 0);
    EXPECT_TRUE(page->Sheets()[1]->isVisible());
    EXPECT_FALSE(page->Sheets()[0]->isVisible());
}

TEST_F(SheetTabBarTest, DeletingActiveFirstOfThreeShowsFormerSecond) {
    page->AppendSheet();
    page->AppendSheet();
    // Kept as a pointer because the index changes: this sheet is 1 now and 0 after the delete.
    TSheet* second = page->Sheets()[1];
    auto* onSecond = Add<TPXNumericDisp>("#1", second);
    (void)onSecond;
    Add<TPXNumericDisp>("#1"); // on the first sheet, deleted with it
    Menu(0, kDelete);
    ASSERT_EQ(page->SheetCount(), 2);
    EXPECT_EQ(bar()->Count(), 2);
    EXPECT_EQ(bar()->ActiveIndex(), 0);
    EXPECT_EQ(page->CurrentSheet(), second);
    EXPECT_TRUE(second->isVisible());
    // Captions travel with their sheets and are not renumbered.
    EXPECT_EQ(bar()->Caption(0), "Blatt 2");
    EXPECT_EQ(page->IndexOfSheetHolding(onSecond), 0);
}

TEST_F(SheetTabBarTest, DeleteOtherTabsKeepsActiveSheet) {
    page->AppendSheet();
    page->AppendSheet();
    page->SelectSheet(2);
    TSheet* shown = page->CurrentSheet();
    // Deleting in front of the active tab lowers its index from 2 to 1 while the same sheet stays
    // shown.
    Menu(0, kDelete);
    EXPECT_EQ(bar()->ActiveIndex(), 1);
    EXPECT_EQ(page->CurrentSheet(), shown);
    Menu(1, kDelete); // the active one, not first: the left neighbour is shown
    EXPECT_EQ(page->SheetCount(), 1);
    EXPECT_EQ(bar()->ActiveIndex(), 0);
    Menu(0, kDelete); // the only sheet cannot be deleted
    EXPECT_EQ(page->SheetCount(), 1);
}

TEST_F(SheetTabBarTest, MovingTabsMovesSheetsAndActiveIndex) {
    page->AppendSheet();
    page->AppendSheet();
    // A copy of the order, since the page's own list changes with the moves.
    std::vector<TSheet*> before = page->Sheets();
    Menu(0, kLeft);  // first tab left: nothing
    Menu(2, kRight); // last tab right: nothing
    EXPECT_EQ(page->Sheets(), before);
    // Calling the sheets A, B, C, this gives B, A, C, with A still active at index 1.
    Menu(0, kRight);
    EXPECT_EQ(page->Sheets()[0], before[1]);
    EXPECT_EQ(page->Sheets()[1], before[0]);
    EXPECT_EQ(bar()->Caption(1), "Blatt 1");
    EXPECT_EQ(bar()->ActiveIndex(), 1) << "the active tab moves with its tab";
    EXPECT_EQ(page->CurrentSheet(), before[0]);
    // Moves C in front of A, giving B, C, A. The active tab was not the one moved, yet its index
    // has to go from 1 to 2.
    Menu(2, kLeft);
    EXPECT_EQ(page->Sheets()[1], before[2]);
    EXPECT_EQ(bar()->ActiveIndex(), 2);
}

TEST_F(SheetTabBarTest, RenameWithInlineField) {
    Menu(0, kRename);
    QLineEdit* field = bar()->RenameField();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), "Blatt 1");
    // The field opens with the old caption; selecting it makes the typed name replace it.
    field->selectAll();
    QTest::keyClicks(field, "Messung");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(bar()->Caption(0), "Messung");
    std::string name;
    page->Sheets()[0]->GetName(name);
    EXPECT_EQ(name, "Messung") << "the sheet's name is its tab caption";
}

TEST_F(SheetTabBarTest, MenuOnlyWhileEditingAndClicksNeedStillPointer) {
    page->AppendSheet();
    bar()->SetEditingAllowed(false);
    QTest::mouseClick(bar()->Tab(1), Qt::RightButton, {}, Centre(bar()->Tab(1)));
    EXPECT_FALSE(bar()->PopupMenu()->isVisible());
    EXPECT_EQ(bar()->MenuTabIndex(), -1);

    TTab* tab = bar()->Tab(1);
    // Pressed and released at the same point with a 15-pixel excursion in between. Comparing just
    // the press and release positions would take this for a click.
    QTest::mousePress(tab, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 5), tab->mapToGlobal(QPointF(20, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tab, &move);
    QTest::mouseRelease(tab, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(page->CurrentIndex(), 0) << "a press that moved more than 10 pixels is no click";

    // Indexes outside the two tabs are ignored, and asking for the caption of a missing tab gives
    // "-".
    bar()->SelectTab(5);
    bar()->SelectTab(-1);
    EXPECT_EQ(bar()->ActiveIndex(), 0);
    EXPECT_EQ(bar()->Caption(7), "-");
}

TEST_F(SheetTabBarTest, ManyTabsScrollWithArrows) {
    EXPECT_FALSE(bar()->LeftArrow()->active);
    EXPECT_FALSE(bar()->RightArrow()->active);
    // Eleven more sheets make twelve tabs, too many for the bar, so the last visible index lies
    // below 11.
    for (int i = 0; i < 11; ++i)
        page->AppendSheet();
    ASSERT_EQ(bar()->Count(), 12);
    const int last = bar()->LastVisible();
    EXPECT_LT(last, 11);
    EXPECT_TRUE(bar()->RightArrow()->active);
    EXPECT_FALSE(bar()->Filler()->isHidden());
    // One click on an arrow scrolls by one tab.
    QTest::mouseClick(bar()->RightArrow(), Qt::LeftButton);
    EXPECT_EQ(bar()->FirstVisible(), 1);
    EXPECT_TRUE(bar()->LeftArrow()->active);
    EXPECT_TRUE(bar()->Filler()->isHidden());
    EXPECT_TRUE(bar()->Tab(0)->isHidden());
    QTest::mouseClick(bar()->LeftArrow(), Qt::LeftButton);
    EXPECT_EQ(bar()->FirstVisible(), 0);

    page->SelectSheet(11); // a hidden tab scrolls into view
    EXPECT_EQ(bar()->LastVisible(), 11);
    EXPECT_FALSE(bar()->Tab(11)->isHidden());
    EXPECT_FALSE(bar()->RightArrow()->active);

    for (int i = 0; i < bar()->Count(); ++i) {
        // The active tab is drawn wider by Grow() on both sides. Without that extra, every tab has
        // to be between 80 and 200 pixels wide.
        const int w = bar()->Tab(i)->width() - (i == bar()->ActiveIndex() ? 2 * bar()->Grow() : 0);
        EXPECT_GE(w, 80);
        EXPECT_LE(w, 200);
    }
}

TEST_F(SheetTabBarTest, SheetFormulaSwitchesOnGuiThread) {
    page->AppendSheet();
    page->AppendSheet();
    page->InstallSheetHandler();
    auto* d = Add<TPXNumericDisp>("sheet(#1)");
    page->Passes().Compile();
    ASSERT_TRUE(d->binding.formulaValid);
    Receive("#1F3;");
    // The formula counts sheets from 1, so 3 selects index 2. A request for the missing sheet 9
    // returns the number of the sheet that stays shown, again 3.
    EXPECT_EQ(page->CurrentIndex(), 2);
    EXPECT_EQ(page->SheetRequest(9), 3) << "no such sheet: stays";

    // From a receive thread the switch is queued to the GUI thread.
    int result = 0;
    // The GUI thread is blocked in join() here, so a switch that waited for it would hang.
    // SheetRequest therefore answers 2 at once, while the current index stays 2, the third sheet,
    // until processEvents runs the queued switch to index 1.
    std::thread([&] { result = page->SheetRequest(2); }).join();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(page->CurrentIndex(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->CurrentIndex(), 1);
}

TEST_F(SheetTabBarTest, ResetSheetsLeavesOneFreeSheet) {
    Add<TPXNumericDisp>("#1");
    // The first call hands out the sheet that already exists; the second appends one and makes it
    // current.
    TSheet* first = page->SheetForLoading();
    EXPECT_EQ(first, page->Sheets()[0]);
    TSheet* next = page->SheetForLoading();
    ASSERT_EQ(page->SheetCount(), 2);
    EXPECT_EQ(next, page->Sheets()[1]) << "later sections get new sheets";
    EXPECT_EQ(page->CurrentIndex(), 1);
    bar()->SetCaption(1, "Zwei");
    // Has to drop the second sheet with its caption and the instrument on the first, leaving a
    // visible sheet that counts as free for loading again.
    page->ResetSheets();
    EXPECT_EQ(page->SheetCount(), 1);
    EXPECT_EQ(bar()->Count(), 1);
    EXPECT_EQ(bar()->Caption(0), "Blatt 1");
    EXPECT_TRUE(page->CurrentSheet()->Instruments().empty());
    EXPECT_TRUE(page->FirstSheetFree());
    EXPECT_TRUE(page->CurrentSheet()->isVisible());
}

TEST_F(SheetTabBarTest, ModesSetSheetAndTabColours) {
    page->EnterEditMode();
    EXPECT_EQ(bar()->TabColor(), px_color::kSheetEdit);
    // Compares a rendered pixel as well, so a colour that is set but not painted fails.
    EXPECT_EQ(page->CurrentSheet()->grab().toImage().pixel(5, 5), ToQColor(px_color::kSheetEdit).rgb());
    page->EnterRunMode();
    EXPECT_EQ(bar()->TabColor(), px_color::kSheetRun);
    EXPECT_EQ(page->CurrentSheet()->grab().toImage().pixel(5, 5), ToQColor(px_color::kSheetRun).rgb());
}

// A run page made without edit mode: no overlays and no images, yet the modes still switch the
// colours and report whether edit mode is on.
TEST(RunPageWithoutEditMode, HasNoOverlaysButSwitchesModes) {
    TTerminal terminal;
    // Made without the TEditState::Make argument that other run pages get, which is why no overlay
    // or selection frame exists here.
    TRunSheet page(terminal);
    page.resize(400, 300);
    page.show();
    auto* d = new TPXNumericDisp(page.CurrentSheet());
    EXPECT_EQ(page.CurrentSheet()->EditOverlay(), nullptr);
    EXPECT_EQ(d->selectionFrame, nullptr);
    page.EnterEditMode();
    // True although EditOverlay() is null: it reports the mode, not the presence of an overlay
    // widget.
    EXPECT_TRUE(page.Edit().OverlayActive());
    EXPECT_EQ(page.TabBar()->TabColor(), px_color::kSheetEdit);
    EXPECT_EQ(page.CurrentSheet()->grab().toImage().pixel(300, 200), ToQColor(px_color::kSheetEdit).rgb());
    page.EnterRunMode();
    EXPECT_FALSE(page.Edit().OverlayActive());
    // Deleting an instrument has to take it off its sheet's list, or the sheet would keep a
    // dangling pointer.
    delete d;
    EXPECT_TRUE(page.CurrentSheet()->Instruments().empty());
}

TEST_F(SheetTabBarTest, BackgroundPictureScaling) {
    QTemporaryDir dir;
    const QString file = dir.filePath("bg.png");
    // Twice as wide as high, so a kept aspect ratio is easy to tell: width 800 gives height 400,
    // and height 100 gives width 200.
    QImage pic(400, 200, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(file));
    TSheetBckgnd& bg = page->CurrentSheet()->Background();
    int w = 800;
    bg.SetPicWidth(w);
    std::string path = file.toStdString();
    bg.SetPicFile(path);
    EXPECT_EQ(bg.Image().size(), QSize(800, 400)) << "fixed width by default";
    int mode = TSheetBckgnd::kOriginal;
    bg.SetPicMode(mode);
    EXPECT_EQ(bg.Image().size(), QSize(400, 200));
    mode = TSheetBckgnd::kFixHeight;
    bg.SetPicMode(mode);
    int h = 100;
    bg.SetPicHeight(h);
    EXPECT_EQ(bg.Image().size(), QSize(200, 100));
    int tooWide = 9001;
    // 9001 is above the limit, so the width stays 800.
    bg.SetPicWidth(tooWide);
    bg.GetPicWidth(w);
    EXPECT_EQ(w, 800);
    // Uses both stored sizes and ignores the aspect ratio: width 800 from the start and height 100
    // from the fixed-height step.
    mode = TSheetBckgnd::kStretch;
    bg.SetPicMode(mode);
    EXPECT_EQ(bg.Image().size(), QSize(800, 100));
    EXPECT_EQ(page->CurrentSheet()->grab().toImage().pixel(10, 10), QColor(Qt::red).rgb());

    std::string missing = dir.filePath("none.png").toStdString();
    bg.SetPicFile(missing);
    // A file that cannot be loaded clears the picture shown before.
    EXPECT_TRUE(bg.Image().isNull());
    bg.GetPicFile(path);
    EXPECT_EQ(path, missing) << "the file name is kept";

    // A name stored relative to the project is found there, whatever the working directory.
    const std::string formerDir = project.ProjectDirectory();
    project.SetProjectDirectory(dir.path().toStdString() + "/");
    std::string relative = "bg.png";
    bg.SetPicFile(relative);
    EXPECT_FALSE(bg.Image().isNull());
    project.SetProjectDirectory(formerDir);
}

TEST_F(SheetTabBarTest, KeysGoToHookFirstThenSaveAndOpen) {
    int saves = 0, opens = 0, hooked = 0;
    QObject::connect(page.get(), &TRunSheet::SaveRequested, [&] { ++saves; });
    QObject::connect(page.get(), &TRunSheet::OpenRequested, [&] { ++opens; });
    QTest::keyClick(page.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(page.get(), Qt::Key_O, Qt::ControlModifier);
    // S without Ctrl must not request a save, so saves stays at 1.
    QTest::keyClick(page.get(), Qt::Key_S);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(opens, 1);
    // Returning true marks the key as used. Ctrl+S therefore stops here, while Ctrl+O returns
    // false and still reaches the page, which makes two hooked keys but just one more request.
    page->keyHook = [&](QKeyEvent* e) {
        hooked += e->key() != Qt::Key_Control; // QTest presses the modifier key too
        return e->key() == Qt::Key_S;
    };
    QTest::keyClick(page.get(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(page.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(saves, 1) << "a key the hook used goes no further";
    EXPECT_EQ(opens, 2);
}
