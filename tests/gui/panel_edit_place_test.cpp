// Where new and pasted instruments land, groups on the clipboard, cutting, and the properties
// entry of the instrument menu.
#include "gui/panel_edit_fixture.h"

#include "panel/copy_paste.h"
#include "panel/instrument_class.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// Checks where instruments land on a sheet and how they are changed there: the first free place in
// view for new and pasted ones, the clicked point when the sheet menu is used, and the geometry
// after dragging a resize handle. Expected places are derived from the real size of a display,
// which DisplaySize measures, so they hold for any font or style. Numeric looks up the class that
// SetUp registered, and the tests then drive the shared edit state through its methods, its menus
// or simulated input.
class PlaceTest : public EditTest {
protected:
    const TInstrumentClass& Numeric() const { return *TInstrumentClasses::Find("PXNUMERICDISP"); }
    // A display's size, as every new one has it.
    QSize DisplaySize() {
        // The probe is deleted again so that it does not occupy a place on the sheet.
        TPXElement* probe = Display(0, 0);
        const QSize s = probe->size();
        delete probe;
        return s;
    }
};

} // namespace

TEST_F(PlaceTest, NewInstrumentTakesTheFirstFreePlaceInView) {
    const QSize s = DisplaySize();
    struct TCase {
        const char* name;
        std::vector<QPoint> taken; // displays already there
        QPoint expected;
    };
    // A row of displays across the whole view, 5 pixels down.
    std::vector<QPoint> row;
    // The displays stand edge to edge, leaving no gap in which another would fit.
    for (int x = 5; x < Sheet()->viewport()->width(); x += s.width())
        row.emplace_back(x, 5);
    // Free places are expected on a grid of ten: a width of 141 gives 150, while 140 stays 140.
    const auto roundUp = [](int v) { return (v + 9) / 10 * 10; };
    const TCase cases[] = {
        {"empty sheet", {}, {0, 0}},
        {"corner taken", {{0, 0}}, {roundUp(s.width()), 0}},
        {"first row full", row, {0, roundUp(5 + s.height())}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty sheet, without the instrument the previous one added.
        Sheet()->DeleteAllInstruments();
        for (QPoint p : c.taken)
            Display(p.x(), p.y());
        selections.clear();
        TPXElement* e = Edit().AddInstrument(Numeric());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->pos(), c.expected);
        for (TPXElement* other : Sheet()->Instruments()) {
            if (other != e) {
                EXPECT_FALSE(other->geometry().intersects(e->geometry()));
            }
        }
        // It is selected and its properties are shown.
        ASSERT_EQ(Marked().size(), 1u);
        EXPECT_EQ(Marked()[0], Image(e));
        ASSERT_FALSE(selections.empty());
        EXPECT_EQ(selections.back(), e);
    }
}

TEST_F(PlaceTest, FreePlaceIsInTheScrolledView) {
    // Far enough out that both scroll bars get the range needed for the values set below.
    Display(2000, 1500); // makes the sheet scroll
    Sheet()->UpdateExtent();
    Sheet()->verticalScrollBar()->setValue(400);
    Sheet()->horizontalScrollBar()->setValue(300);
    TPXElement* e = Edit().AddInstrument(Numeric());
    // The search starts at the corner of the view, which is 300,400 in content coordinates, and
    // not at the sheet's own corner.
    EXPECT_EQ(e->pos(), QPoint(300, 400));
}

// The handle sits at the end of its track where the view is, is as long as the share of the
// sheet in view, and is drawn darker than the track so that it shows over a light sheet.
TEST_F(PlaceTest, SheetScrollBarHandleShowsWhereTheViewIs) {
    QScrollBar* bar = Sheet()->verticalScrollBar();
    // Builds the style option by hand, since the scroll bar's own initStyleOption is protected.
    // The rectangles therefore come from the style that also draws the bar.
    const auto rect = [bar](QStyle::SubControl part) {
        QStyleOptionSlider opt;
        opt.initFrom(bar);
        opt.subControls = QStyle::SC_All;
        opt.orientation = bar->orientation();
        opt.minimum = bar->minimum();
        opt.maximum = bar->maximum();
        opt.sliderPosition = bar->sliderPosition();
        opt.sliderValue = bar->value();
        opt.singleStep = bar->singleStep();
        opt.pageStep = bar->pageStep();
        opt.upsideDown = bar->invertedAppearance();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    };
    const int view = Sheet()->viewport()->height();
    for (const int times : {2, 5}) { // the sheet's height in views
        Sheet()->DeleteAllInstruments();
        TPXElement* last = Display(0, 0);
        // Puts the lower edge of the display at times * view, which sets the sheet's height. With
        // a view of 600 and 5 views the edge is at 3000.
        last->move(0, times * view - last->height());
        Sheet()->UpdateExtent();
        QApplication::processEvents(); // lays the bar out
        // The expected ratio rests on the view height measured before the loop, so it must not
        // have changed.
        ASSERT_EQ(Sheet()->viewport()->height(), view);
        ASSERT_GT(bar->height(), view / 2) << "the bar runs along the view";
        for (const bool atTop : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "sheet of " << times << " views, view at the " << (atTop ? "top" : "bottom"));
            bar->setValue(atTop ? bar->minimum() : bar->maximum());
            // The track is what the handle travels along: the pages before and after it.
            const QRect handle = rect(QStyle::SC_ScrollBarSlider);
            // At an end of the range one of the two page areas is empty; uniting both with the
            // handle gives the full track in either position.
            const QRect track =
                rect(QStyle::SC_ScrollBarSubPage) | rect(QStyle::SC_ScrollBarAddPage) | handle;
            // At the end of the track where the view is.
            if (atTop)
                EXPECT_EQ(handle.top(), track.top());
            else
                EXPECT_EQ(handle.bottom(), track.bottom());
            // The handle's share of the track equals the view's share of the sheet: a track of 500
            // with 5 views gives 100, give or take 6 for the style's rounding.
            const double expected = double(track.height()) / times;
            EXPECT_NEAR(handle.height(), expected, 6.0);

            const QImage img = bar->grab().toImage();
            const int x = img.width() / 2;
            // A lower grey value is darker. The track is sampled at the end away from the handle,
            // and the handle must be darker by more than 60 of 255 levels.
            EXPECT_LT(qGray(img.pixel(x, handle.center().y())) + 60,
                      qGray(img.pixel(x, atTop ? track.bottom() - 1 : track.top() + 1)));
        }
    }
}

TEST_F(PlaceTest, SheetMenuInsertsAndPastesWhereItWasOpened) {
    const QPoint at(310, 220);
    Click(at, Qt::RightButton);
    // The point is remembered when the menu opens, as the later choice of an entry carries no
    // position.
    EXPECT_EQ(Edit().SheetMenuPoint(), at);
    QMenu* insert = Edit().InsertMenu();
    ASSERT_FALSE(insert->actions().isEmpty());
    EXPECT_EQ(Edit().SheetMenu()->actions().last()->menu(), insert);
    insert->actions().first()->trigger();
    Edit().SheetMenu()->hide();
    ASSERT_EQ(Sheet()->Instruments().size(), 1u);
    TPXElement* added = Sheet()->Instruments()[0];
    // Exactly the clicked point, neither the first free place nor rounded to the grid.
    EXPECT_EQ(added->pos(), at);
    EXPECT_EQ(selections.back(), added);

    // Copies the given instrument directly, whatever is marked.
    Edit().Copy(*added);
    const QPoint other(40, 450);
    Click(other, Qt::RightButton);
    Edit().SheetMenu()->actions()[0]->trigger(); // Einfügen
    Edit().SheetMenu()->hide();
    ASSERT_EQ(Sheet()->Instruments().size(), 2u);
    // The same paste without the sheet menu would look for a free place instead.
    EXPECT_EQ(Sheet()->Instruments()[1]->pos(), other);
}

TEST_F(PlaceTest, GroupsTravelTogetherAndCutRemoves) {
    auto* a = Display(100, 50);
    auto* b = Display(300, 120);
    Click(Inside(a));
    Click(Inside(b), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(Marked().size(), 2u);

    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Sheet()->Instruments().empty());
    // A group has a clipboard format of its own, whose data holds one section for each instrument.
    const QByteArray data = QGuiApplication::clipboard()->mimeData()->data(TCopyPaste::GroupMimeType());
    EXPECT_EQ(data.count("PXNUMERICDISP"), 2);

    // Occupies the corner, so the group has to find another place.
    auto* blocker = Display(0, 0);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Sheet()->Instruments().size(), 3u);
    // The cut emptied the sheet, so the blocker is at index 0 and the pasted pair follows in its
    // old order.
    TPXElement* pa = Sheet()->Instruments()[1];
    TPXElement* pb = Sheet()->Instruments()[2];
    // The offset is that of the originals: 300 - 100 and 120 - 50.
    EXPECT_EQ(pb->pos() - pa->pos(), QPoint(200, 70)) << "the group keeps its shape";
    // The group is placed as a whole, so the rectangle around both must be clear of the blocker.
    const QRect group = pa->geometry() | pb->geometry();
    EXPECT_FALSE(group.intersects(blocker->geometry())) << "pasted beside what is there";
    EXPECT_EQ(Marked().size(), 2u);

    // Cut with nothing marked leaves the clipboard alone.
    Edit().ClearMarks();
    QGuiApplication::clipboard()->clear();
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->Instruments().size(), 3u);
}

TEST_F(PlaceTest, InstrumentMenuShowsProperties) {
    auto* d = Display(100, 100);
    Click(Inside(d), Qt::RightButton);
    QList<QAction*> items = Edit().InstrumentMenu()->actions();
    QAction* properties = items.last();
    EXPECT_EQ(properties->text(), "Eigenschaften");
    // The right click has reported selections of its own, which must not be taken for the entry's.
    selections.clear();
    properties->trigger();
    Edit().InstrumentMenu()->hide();
    ASSERT_FALSE(selections.empty());
    EXPECT_EQ(selections.back(), d);
    ASSERT_EQ(Marked().size(), 1u);
    EXPECT_EQ(Marked()[0], Image(d));
}

TEST_F(PlaceTest, HandlesResizeTheSingleMarkShiftKeepsTheRatioCtrlSnaps) {
    TPXNumericDisp* d = Display(100, 100);
    Click(Inside(d));
    ASSERT_EQ(Edit().ResizeHandles().size(), 8u);
    const QRect s = d->geometry();
    int edits = 0;
    QObject::connect(&Edit(), &TEditState::Edited, [&edits] { ++edits; });
    // Clockwise from the top left, in the order in which ResizeHandles lists them, because the
    // values serve as indexes.
    enum { kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };
    // Ctrl rounds the dragged edge to the nearest ten, not the width: a right edge at 250 moved by
    // 13 is 263 and lands on 260.
    const int snappedRight = (s.x() + s.width() + 13 + 5) / 10 * 10;
    const struct {
        int handle;
        QPoint by;
        Qt::KeyboardModifiers keys;
        QRect expected;
    } cases[] = {
        {kBottomRight, {40, 20}, {}, {s.x(), s.y(), s.width() + 40, s.height() + 20}},
        {kLeft, {-30, 5}, {}, {s.x() - 30, s.y(), s.width() + 30, s.height()}},
        {kTop, {7, -25}, {}, {s.x(), s.y() - 25, s.width(), s.height() + 25}},
        {kBottomRight, {s.width(), 3}, Qt::ShiftModifier, {s.x(), s.y(), 2 * s.width(), 2 * s.height()}},
        {kRight, {13, 0}, Qt::ControlModifier, {s.x(), s.y(), snappedRight - s.x(), s.height()}},
        {kTopLeft,
         {s.width() + 50, 0},
         {},
         {s.x() + s.width() - TEditState::kMinSize, s.y(), TEditState::kMinSize, s.height()}},
    };
    // A side handle ignores movement along its edge, such as the 5 down on the left one. With
    // Shift, a drag as wide as the display doubles the height too, although the mouse went down by
    // 3. In the last row the left edge is pulled past the right one, so the width stops at
    // kMinSize and the right edge stays put.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        int x = s.x(), y = s.y(), w = s.width(), h = s.height();
        d->SetLeft(x);
        d->SetTop(y);
        d->SetWidth(w);
        d->SetHeight(h);
        // Brings the handles to the restored geometry before one of them is picked up.
        Edit().FollowMarks();
        const int before = edits;
        QWidget* handle = Edit().ResizeHandles().at(size_t(c.handle));
        // Drag works in content coordinates, so the centre of the handle is mapped there. It sends
        // a move at half the way first, which must not add to the final size.
        Drag(handle->mapTo(Content(), handle->rect().center()), c.by, c.keys);
        EXPECT_EQ(d->geometry(), c.expected);
        EXPECT_GT(edits, before) << "an edit the history records";
        EXPECT_EQ(Edit().ResizeHandles().size(), 8u);
    }

    // Several marks have no handles.
    TPXNumericDisp* other = Display(400, 300);
    Click(Inside(other), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Marked().size(), 2u);
    EXPECT_TRUE(Edit().ResizeHandles().empty());
}
