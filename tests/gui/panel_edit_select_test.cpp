// Edit mode: marking, dragging, arrow keys, deleting, stacking and the menus, driven with the
// mouse and keys on the overlay.
#include "gui/panel_edit_fixture.h"

#include "panel/colors.h"
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

namespace {
// Drives edit mode through the overlay that covers each sheet. An instrument there is represented
// by an image that takes the mouse in its place, and marks are kept as a list of images, which
// ElementsOf turns back into instruments in the order they were marked. The tests follow input
// from the overlay to the marks, on to the instruments and their frames, and out through
// SelectionChanged, which carries an instrument or null. Keys that edit mode does not use must
// pass on to the page, which is observed with keyHook.
std::vector<TPXElement*> ElementsOf(const std::vector<TEditComp*>& images) {
    std::vector<TPXElement*> out;
    for (TEditComp* i : images)
        out.push_back(i->Element());
    return out;
}
} // namespace

TEST_F(EditTest, ImagesCoverTheInstrumentsAndTakeTheMouse) {
    auto* d = Display(40, 30);
    ASSERT_NE(Image(d), nullptr);
    EXPECT_EQ(Image(d)->geometry(), d->geometry());
    EXPECT_EQ(Image(d)->Overlay(), Overlay(Sheet()));
    EXPECT_EQ(At(Inside(d)), Image(d)) << "the instrument under the overlay never sees the mouse";
    EXPECT_EQ(At(QPoint(500, 400)), Overlay(Sheet()));

    // Sub-elements belong to their owner's picture and get no image of their own.
    auto* sub = new TPXElement(d);
    sub->subElement = true;
    EXPECT_EQ(sub->selectionFrame, nullptr);
    // Still one image, that of the owner.
    EXPECT_EQ(Overlay(Sheet())->Images().size(), 1u);

    // The image follows the accessors and shows the instrument as it looks now.
    d->SetBackColor(0x0000FF);
    int w = 120;
    d->SetWidth(w);
    QApplication::processEvents();
    EXPECT_EQ(Image(d)->geometry(), d->geometry());
    EXPECT_EQ(Image(d)->grab().toImage().pixel(60, 10), d->grab().toImage().pixel(60, 10));
    // The low byte of the colour value is red, so 0x0000FF shows as red. The point 60,10 in the
    // instrument is 100,40 on the content, as the display stands at 40,30.
    EXPECT_EQ(Content()->grab().toImage().pixel(40 + 60, 30 + 10), QColor(Qt::red).rgb());
    EXPECT_EQ(Content()->grab().toImage().pixel(500, 400), ToQColor(px_color::kSheetEdit).rgb())
        << "the overlay paints the edit colour";

    delete d;
    EXPECT_TRUE(Overlay(Sheet())->Images().empty()) << "the image goes with its instrument";
}

TEST_F(EditTest, CtrlClickMarksBothPlainClickMarksOnlyTheThird) {
    auto* a = Display(10, 10);
    auto* b = Display(250, 10);
    auto* c = Display(10, 100);
    Click(Inside(a));
    Click(Inside(b), Qt::LeftButton, Qt::ControlModifier);
    // The list keeps the order of the clicks, which the frames follow, so the second frame below
    // belongs to b.
    EXPECT_EQ(ElementsOf(Marked()), (std::vector<TPXElement*>{a, b}));
    // Ctrl adds to the marks and does not toggle: a second Ctrl+click neither unmarks the image
    // nor lists it twice.
    Click(Inside(a), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Marked().size(), 2u) << "an image is marked once";
    EXPECT_EQ(selections.back(), nullptr) << "two marked: the property editor is cleared";

    ASSERT_EQ(Edit().MarkFrames().size(), 2u);
    QWidget* frame = Edit().MarkFrames()[1];
    // The frame reaches three pixels beyond the instrument on all sides.
    EXPECT_EQ(frame->geometry(), b->geometry().adjusted(-3, -3, 3, 3));
    const QImage shot = Content()->grab().toImage();
    const QRgb mark = QColor(0x5A, 0xC4, 0xCF).rgb();
    // Three pixels out is the outermost part of the border and one pixel out still belongs to it.
    // One pixel inside and four outside must have another colour.
    EXPECT_EQ(shot.pixel(b->x() - 3, b->y() - 3), mark);
    EXPECT_EQ(shot.pixel(b->x() - 1, b->y() + 20), mark);
    EXPECT_NE(shot.pixel(b->x() + 1, b->y() + 20), mark) << "only the border is there";
    EXPECT_NE(shot.pixel(b->x() - 4, b->y() + 20), mark);

    Click(Inside(c));
    EXPECT_EQ(ElementsOf(Marked()), (std::vector<TPXElement*>{c}));
    EXPECT_EQ(Edit().MarkFrames().size(), 1u);
    EXPECT_EQ(selections.back(), c) << "one marked: its listing is shown";

    Click(QPoint(600, 500));
    EXPECT_TRUE(Marked().empty()) << "a press on the free overlay clears the marks";
    EXPECT_EQ(selections.back(), nullptr);
    // Focus can be required only if the window is active, which not every test platform grants.
    EXPECT_TRUE(Sheet()->hasFocus() || !page->isActiveWindow());
}

TEST_F(EditTest, AtMostHundredMarks) {
    std::vector<TPXElement*> all;
    // One more than the limit, three pixels apart.
    for (int i = 0; i < 101; ++i)
        all.push_back(Display(i * 3, 0));
    Edit().MarkInstruments(all);
    EXPECT_EQ(Marked().size(), size_t(TEditState::kMaxMarked));
    // Index 99 is the hundredth instrument, so the surplus one is turned away and no earlier mark
    // is dropped for it.
    EXPECT_EQ(Marked().back()->Element(), all[99]);
    EXPECT_EQ(Edit().MarkFrames().size(), size_t(TEditState::kMaxMarked));
}

TEST_F(EditTest, DragThresholdAndSnapping) {
    struct Case {
        QPoint by;
        bool ctrl;
        QPoint a, b; // positions after the drag, from (13, 21) and (207, 104)
        const char* what;
    };
    // A drag begins once the mouse is 5 pixels away along one axis. With Ctrl the new coordinates
    // are cut to tens one by one: 13+23 is 36 and gives 30, 207+23 is 230 and stays, so the
    // distance between the two can change. In the last row the first instrument would reach -7,-9
    // and is held at 0,0, while the second still moves the full way to 187,74.
    const Case cases[] = {
        {{4, 4}, false, {13, 21}, {207, 104}, "4 pixels are no drag"},
        {{4, -4}, true, {13, 21}, {207, 104}, "nor with Ctrl"},
        {{5, 0}, false, {18, 21}, {212, 104}, "5 pixels are"},
        {{0, -5}, false, {13, 16}, {207, 99}, "in either direction"},
        {{23, 7}, false, {36, 28}, {230, 111}, "plain offset"},
        {{23, 7}, true, {30, 20}, {230, 110}, "Ctrl truncates each coordinate to tens"},
        {{-20, -30}, false, {0, 0}, {187, 74}, "nothing leaves the sheet at the top or left"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Loops over a copy, because a deleted instrument removes itself from the sheet's list.
        for (TPXElement* e : std::vector<TPXElement*>(Sheet()->Instruments()))
            delete e;
        auto* a = Display(13, 21);
        auto* b = Display(207, 104);
        Edit().MarkInstruments({a, b});
        // Marking has already reported a selection; cleared here, the list holds just what the
        // mouse causes.
        selections.clear();
        const Qt::KeyboardModifiers m = k.ctrl ? Qt::ControlModifier : Qt::NoModifier;
        // The second instrument is the one grabbed; the first has to come along because it is
        // marked.
        const QPoint from = Inside(b);
        // Ctrl at the press keeps the other mark; whether it is held while moving decides snapping.
        Press(from, Qt::LeftButton, Qt::ControlModifier);
        ASSERT_EQ(Marked().size(), 2u);
        MoveTo(from + k.by, m);
        // Each row that counts as a drag moves the first instrument, so its expected place tells
        // the two kinds of row apart.
        const bool drag = k.a != QPoint(13, 21);
        EXPECT_EQ(a->pos(), QPoint(13, 21)) << "instruments move on release only";
        // While the button is down the image alone moves, and the release hands its place over to
        // the instrument.
        EXPECT_EQ(Image(a)->pos(), k.a);
        EXPECT_EQ(Edit().MarkFrames()[0]->isVisible(), !drag) << "frames hide while dragging";
        Release(from + k.by, Qt::LeftButton, m);
        EXPECT_EQ(a->pos(), k.a);
        EXPECT_EQ(b->pos(), k.b);
        EXPECT_EQ(Image(b)->geometry(), b->geometry());
        EXPECT_EQ(Edit().MarkFrames()[1]->geometry(), b->geometry().adjusted(-3, -3, 3, 3));
        EXPECT_TRUE(Edit().MarkFrames()[1]->isVisible());
        // Exactly one null report is expected in both branches; they differ in the reason printed
        // on failure.
        if (drag)
            EXPECT_EQ(selections, std::vector<TPXElement*>{nullptr}) << "a drag clears the property editor";
        else
            EXPECT_EQ(selections, std::vector<TPXElement*>{nullptr}) << "two marked: no listing";
    }
}

TEST_F(EditTest, ClickWithoutDragShowsTheListingOfTheOnlyMarkedInstrument) {
    auto* d = Display(100, 100);
    // Both distances stay below 5, so this is treated as a click, and the listing is reported
    // once.
    Drag(Inside(d), QPoint(4, 3));
    EXPECT_EQ(d->pos(), QPoint(100, 100));
    EXPECT_EQ(selections, std::vector<TPXElement*>{d});
    EXPECT_GE(channelListHides, 1);

    // The right button marks and opens the instrument menu, and never moves anything.
    selections.clear();
    Press(Inside(d), Qt::RightButton);
    MoveTo(Inside(d) + QPoint(30, 30));
    Release(Inside(d) + QPoint(30, 30), Qt::RightButton);
    EXPECT_EQ(d->pos(), QPoint(100, 100));
    EXPECT_FALSE(Edit().InstrumentMenu()->isVisible()) << "moved: no menu";
    Click(Inside(d), Qt::RightButton);
    EXPECT_TRUE(Edit().InstrumentMenu()->isVisible());
    EXPECT_EQ(Edit().MenuImage(), Image(d));
    // The right click marks the instrument but reports null, so its listing is not opened along
    // with the menu.
    EXPECT_EQ(selections.back(), nullptr);
    Edit().InstrumentMenu()->hide();
}

TEST_F(EditTest, ArrowKeysMoveEveryMarkedInstrumentOnTheGrid) {
    struct Case {
        Qt::Key key;
        int from, to;
    };
    // A step goes to the next multiple of ten in the key's direction: left from 13 gives 10 and
    // from 20 gives 10 as well, right from 13 gives 20. At 0 a step to the left changes nothing,
    // nor does one to the right at 9000.
    const Case cases[] = {
        {Qt::Key_Left, 0, 0},   {Qt::Key_Left, 5, 0},    {Qt::Key_Left, 13, 10},  {Qt::Key_Left, 20, 10},
        {Qt::Key_Right, 0, 10}, {Qt::Key_Right, 13, 20}, {Qt::Key_Right, 20, 30}, {Qt::Key_Up, 7, 0},
        {Qt::Key_Up, 30, 20},   {Qt::Key_Down, 0, 10},   {Qt::Key_Down, 29, 30},  {Qt::Key_Right, 9000, 9000},
    };
    int seen = 0;
    page->keyHook = [&](QKeyEvent*) {
        ++seen;
        return false;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.key) + " from " + std::to_string(k.from));
        for (TPXElement* e : std::vector<TPXElement*>(Sheet()->Instruments()))
            delete e;
        const bool horizontal = k.key == Qt::Key_Left || k.key == Qt::Key_Right;
        std::vector<TPXElement*> three;
        // The other coordinate is 3 past a multiple of ten, which shows that a key leaves the axis
        // it does not act on unrounded.
        for (int i = 0; i < 3; ++i)
            three.push_back(horizontal ? Display(k.from, 100 * i + 3) : Display(250 * i + 3, k.from));
        auto* other = Display(k.from, k.from);
        Edit().MarkInstruments(three);
        Key(k.key);
        for (int i = 0; i < 3; ++i) {
            const QPoint want = horizontal ? QPoint(k.to, 100 * i + 3) : QPoint(250 * i + 3, k.to);
            EXPECT_EQ(three[size_t(i)]->pos(), want);
            EXPECT_EQ(Image(three[size_t(i)])->pos(), want);
        }
        EXPECT_EQ(other->pos(), QPoint(k.from, k.from)) << "unmarked instruments stay";
        EXPECT_EQ(Edit().MarkFrames()[0]->geometry(), three[0]->geometry().adjusted(-3, -3, 3, 3));
    }
    // This includes the rows in which nothing could move: the key counts as used there too.
    EXPECT_EQ(seen, 0) << "with marks the arrow keys go no further";

    // Without marks the arrow keys are the scroll area's again.
    Edit().ClearMarks();
    // Makes the content wider than the view, as the scroll bar would otherwise have no range to
    // move in.
    Display(2000, 0);
    QApplication::processEvents();
    const int scrolled = Sheet()->horizontalScrollBar()->value();
    Key(Qt::Key_Right);
    EXPECT_GT(Sheet()->horizontalScrollBar()->value(), scrolled);
}

TEST_F(EditTest, DeleteWithAndWithoutMarks) {
    auto* a = Display(10, 10);
    auto* b = Display(250, 10);
    auto* c = Display(10, 100);
    std::vector<int> keys;
    page->keyHook = [&](QKeyEvent* e) {
        keys.push_back(e->key());
        return false;
    };
    Key(Qt::Key_Delete);
    EXPECT_EQ(Sheet()->Instruments().size(), 3u);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Delete}) << "the key reaches other handlers";

    // These pointers turn null when their object is destroyed, so they prove deletion and not just
    // removal from the list.
    QPointer<TPXElement> ga = a, gc = c;
    Click(Inside(a));
    Click(Inside(c), Qt::LeftButton, Qt::ControlModifier);
    selections.clear();
    Key(Qt::Key_Delete);
    EXPECT_TRUE(ga.isNull());
    EXPECT_TRUE(gc.isNull());
    EXPECT_EQ(Sheet()->Instruments(), std::vector<TPXElement*>{b});
    EXPECT_EQ(Overlay(Sheet())->Images().size(), 1u);
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(Edit().MarkFrames().empty());
    EXPECT_EQ(selections, std::vector<TPXElement*>{nullptr}) << "the property editor lets go first";
    // The one key recorded is the Delete pressed without marks; the second press did not get as
    // far as the hook.
    EXPECT_EQ(keys.size(), 1u) << "the key was used";

    // An instrument that goes by other means leaves no mark behind.
    Click(Inside(b));
    // Deleting the object directly, without the edit state, must take its mark and frame along.
    delete b;
    EXPECT_TRUE(Marked().empty());
    EXPECT_TRUE(Edit().MarkFrames().empty());
    // With no marks left this has nothing to do and must not touch the instrument already gone.
    Edit().DeleteMarked();
    EXPECT_TRUE(Sheet()->Instruments().empty());
}

TEST_F(EditTest, ToFrontAndToBackKeepListAndStackInStep) {
    // Steps of 20 pixels make the three overlap, so a hit test can tell which one is on top.
    auto* a = Display(10, 10);
    auto* b = Display(30, 30);
    auto* c = Display(50, 50);
    // Child widgets are listed from bottom to top; the cast leaves out the overlay.
    auto stack = [&] {
        std::vector<TPXElement*> out;
        for (QObject* o : Content()->children())
            if (auto* e = qobject_cast<TPXElement*>(o))
                out.push_back(e);
        return out;
    };
    // The menu acts on the image it was opened on.
    Click(Inside(c), Qt::RightButton);
    ASSERT_EQ(Edit().MenuImage(), Image(c));
    const QList<QAction*> items = Edit().InstrumentMenu()->actions();
    // Separators count as entries. Other tests pick entries by index, so a change in this order
    // affects them too.
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[0]->text(), "Nach Vorne");
    EXPECT_EQ(items[1]->text(), "Nach Hinten");
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "Kopieren");
    EXPECT_EQ(items[4]->text(), "Einfügen");
    EXPECT_TRUE(items[5]->isSeparator());
    EXPECT_EQ(items[6]->text(), "Löschen");
    EXPECT_TRUE(items[7]->isSeparator());
    EXPECT_EQ(items[8]->text(), "Eigenschaften");
    items[1]->trigger();
    Edit().InstrumentMenu()->hide();
    const std::vector<TPXElement*> backFirst{c, a, b};
    EXPECT_EQ(Sheet()->Instruments(), backFirst);
    EXPECT_EQ(stack(), backFirst);
    // The point lies in all three, and b is the last in the new order.
    EXPECT_EQ(At(QPoint(55, 55)), Image(b)) << "the image went behind the others too";
    EXPECT_EQ(Content()->children().last(), Overlay(Sheet())) << "the overlay stays on top";

    // Sets the image directly in place of a right click. From c, a, b the first-made instrument
    // goes to the end, giving c, b, a.
    Edit().SetMenuImage(Image(a));
    Edit().ToFront();
    const std::vector<TPXElement*> aOnTop{c, b, a};
    EXPECT_EQ(Sheet()->Instruments(), aOnTop);
    EXPECT_EQ(stack(), aOnTop);
    // Outside c, which starts at 50,50, so this decides between a and b.
    EXPECT_EQ(At(QPoint(35, 35)), Image(a));
}

TEST_F(EditTest, OverlaysFollowTheModeAndTheSheet) {
    auto* a = Display(10, 10);
    TSheet* second = page->AppendSheet();
    // Made on a sheet that is not shown, and still it gets its image on that sheet's own overlay.
    auto* far = Display(10, 10, second);
    ASSERT_NE(Image(far), nullptr);
    EXPECT_EQ(Image(far)->Overlay(), Overlay(second));

    Click(Inside(a));
    page->SelectSheet(1);
    EXPECT_TRUE(Marked().empty()) << "a sheet change ends the marks";
    EXPECT_TRUE(Overlay(second)->isVisible());
    Click(Inside(far));
    EXPECT_EQ(ElementsOf(Marked()), std::vector<TPXElement*>{far});

    page->EnterRunMode();
    EXPECT_TRUE(Marked().empty());
    EXPECT_FALSE(Overlay(second)->isVisible());
    // The hit may be a child widget of the display, so an ancestor test is needed besides
    // equality.
    QWidget* hit = At(Inside(far));
    EXPECT_TRUE(hit == far || far->isAncestorOf(hit)) << "in run mode the instruments take the mouse";
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(second->Instruments().size(), 1u) << "edit keys are idle in run mode";

    // A new sheet made in edit mode gets its overlay shown, over instruments made later.
    page->EnterEditMode();
    TSheet* third = page->AppendSheet();
    page->SelectSheet(2);
    // Created after the overlay, so Qt would put it on top; the overlay has to be raised above it
    // again for the image to get the mouse.
    auto* late = Display(0, 0, third);
    EXPECT_TRUE(Overlay(third)->isVisible());
    EXPECT_EQ(At(Inside(late)), Image(late));
}

TEST_F(EditTest, FreeOverlayRightClickOpensTheSheetMenu) {
    Click(QPoint(300, 300), Qt::RightButton);
    ASSERT_TRUE(Edit().SheetMenu()->isVisible());
    // Paste, a separator and the submenu with the instrument classes.
    ASSERT_EQ(Edit().SheetMenu()->actions().size(), 3);
    EXPECT_EQ(Edit().SheetMenu()->actions()[0]->text(), "Einfügen");
    EXPECT_TRUE(Edit().SheetMenu()->actions()[1]->isSeparator());
    EXPECT_EQ(Edit().SheetMenu()->actions()[2]->text(), "Instrument Einfügen");
    Edit().SheetMenu()->hide();
    EXPECT_FALSE(Edit().InstrumentMenu()->isVisible());
}

TEST_F(EditTest, KeysEditModeDoesNotUseGoOnWhileMarked) {
    auto* d = Display(10, 10);
    int saves = 0;
    QObject::connect(page.get(), &TRunSheet::SaveRequested, [&] { ++saves; });
    Click(Inside(d));
    // Edit mode has no use for this key, so it travels on to the page, which asks for the save.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saves, 1) << "Ctrl+S saves while an instrument is marked";
    EXPECT_EQ(Marked().size(), 1u);
}
