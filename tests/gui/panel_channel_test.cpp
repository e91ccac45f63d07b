/*
 * Checks the table of used channels: which channels it lists as inputs and outputs, how the rows
 * are laid out and coloured, and which instruments a click marks. Each test adds instruments with
 * formulas to the panel page, calls Show() to build both lists, then clicks or hovers over single
 * sets. Marking ends in a hook that records the list it is given, so the result of a click can be
 * compared directly.
 */
#include "gui/panel_fixture.h"

#include "panel/channel_table_view.h"
#include <QEnterEvent>
#include <QScrollArea>
#include <QTest>

namespace {

// An output instrument: its formula names the channel it sends on.
class TTestOutput : public TPXElement {
public:
    // The kind is set in the constructor, so it is already in place when the formula is assigned
    // and compiled.
    explicit TTestOutput(QWidget* owner) : TPXElement(owner) { binding.ioKind = kIOOutput; }
};

class ChannelListTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        area = std::make_unique<QWidget>();
        area->resize(400, 600);
        area->hide();
        table = std::make_unique<TChannelTable>(area.get(), *page);
        // Takes the place of real marking. The call count is needed besides the list, because an
        // empty list could also mean that the hook never ran.
        table->markHook = [this](const std::vector<TPXElement*>& list) {
            ++markCalls;
            marked = list;
        };
    }
    void TearDown() override {
        // The table was built on the area, so it goes first, and both go before the base class
        // takes down the page the table refers to.
        table.reset();
        area.reset();
    }

    static std::vector<int> Channels(const TChSetList& list) {
        std::vector<int> out;
        for (const TChannelSet* s : list.Items())
            out.push_back(s->Channel());
        return out;
    }
    TChannelSet* SetOf(const TChSetList& list, int channel) {
        for (TChannelSet* s : list.Items())
            if (s->Channel() == channel)
                return s;
        return nullptr;
    }
    void Click(TChannelSet* s, bool onLabel = false) {
        // The sets are 400 wide and 25 high, so (300, 12) lies at mid height, away from the label.
        // A click on the label must work as well, which the other branch tries.
        const QPoint at = onLabel ? s->Label()->geometry().center() : QPoint(300, 12);
        QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Sends the enter and leave events directly, so the result does not depend on where the real
    // mouse pointer is.
    static void Hover(TChannelSet* s, bool inside) {
        if (inside) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(s, &e);
        } else {
            QEvent e(QEvent::Leave);
            QCoreApplication::sendEvent(s, &e);
        }
    }

    std::unique_ptr<QWidget> area;
    std::unique_ptr<TChannelTable> table;
    std::vector<TPXElement*> marked;
    int markCalls = 0;
};

} // namespace

TEST_F(ChannelListTest, EmptyProjectShowsBothTitlesAndNoSets) {
    table->Show();
    EXPECT_TRUE(table->Visible());
    EXPECT_TRUE(table->InputList().Items().empty());
    EXPECT_TRUE(table->OutputList().Items().empty());
    EXPECT_EQ(table->InputTitle()->geometry(), QRect(0, 0, 400, 25));
    // With no sets between them, the second title follows the first, 25 high, after a gap of 2.
    EXPECT_EQ(table->OutputTitle()->y(), 27);
    EXPECT_EQ(table->InputTitle()->Label()->text(), "Verwendete Eingangskanäle");
    EXPECT_EQ(table->OutputTitle()->Label()->text(), "Verwendete Ausgangskanäle");
    EXPECT_TRUE(table->InputTitle()->Label()->font().bold());
    EXPECT_EQ(table->ScrollBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Covers both the contents and the geometry of the lists. Channel 4 is used twice and 9 is sent on
// twice, yet each appears once per list. Channel 3 is missing because its only formula does not
// compile.
TEST_F(ChannelListTest, ListsAreSortedUniqueAndLaidOut) {
    Add<TPXNumericDisp>("#30");
    Add<TPXNumericDisp>("#4+#2");
    Add<TPXNumericDisp>("#100*#4");
    Add<TPXNumericDisp>("#3+"); // does not compile: contributes nothing
    Add<TTestOutput>("#9");
    Add<TTestOutput>("#8");
    Add<TTestOutput>("#9");
    // The second sheet counts as well.
    TSheet* second = page->AppendSheet();
    Add<TPXNumericDisp>("#1", second);
    table->Show();

    // The output channels 8 and 9 appear among the inputs too, since the channels in an output's
    // formula are listed there as well.
    EXPECT_EQ(Channels(table->InputList()), (std::vector<int>{1, 2, 4, 8, 9, 30, 100}));
    EXPECT_EQ(Channels(table->OutputList()), (std::vector<int>{8, 9}));
    const auto& in = table->InputList().Items();
    for (size_t i = 0; i < in.size(); ++i) {
        // A row is 25 high with a gap of 1, so row i starts at 26 + 26 * i.
        EXPECT_EQ(in[i]->geometry(), QRect(0, 26 + int(i) * 26, 400, 25)) << i;
        EXPECT_EQ(in[i]->Label()->text(), "#" + QString::number(in[i]->Channel()));
        EXPECT_EQ(in[i]->Kind(), TChannelSet::kInput);
    }
    // Bottom edge of the last input row. With seven rows the last starts at 182 and b is 207, so
    // the output title is at 209 and the output rows are at 235 and 261.
    const int b = in.back()->y() + 25;
    EXPECT_EQ(table->OutputTitle()->y(), b + 2);
    EXPECT_EQ(table->OutputList().Items()[0]->y(), b + 28);
    EXPECT_EQ(table->OutputList().Items()[1]->y(), b + 28 + 26);
    EXPECT_EQ(table->OutputList().Items()[0]->Kind(), TChannelSet::kOutput);

    // A second show builds the lists afresh.
    table->Show();
    EXPECT_EQ(Channels(table->InputList()), (std::vector<int>{1, 2, 4, 8, 9, 30, 100}));
}

TEST_F(ChannelListTest, SortHandlesReversedAndShuffledOrders) {
    QWidget parent;
    // Besides reversed and shuffled lists, this takes in the empty list, a single entry and an
    // already sorted one, where a sort with wrong bounds would fail.
    for (const std::vector<int>& order : std::vector<std::vector<int>>{
             {5, 4, 3, 2, 1}, {1, 2, 3}, {7}, {}, {999, 0, 500, 17, 250, 18, 1, 998}}) {
        TChSetList list(TChannelSet::kInput);
        for (int ch : order)
            list.Add(&parent, ch);
        list.Sort();
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Channels(list), sorted);
        // The sets were created with the local widget as parent, so the list gives them up while
        // that widget still exists.
        list.Clear();
    }
}

// A click looks for instruments by role: a set in the input list marks those that receive the
// channel, one in the output list those that send on it. Instrument b uses both 5 and 3 and so
// turns up for either.
TEST_F(ChannelListTest, ClickMarksTheInstrumentsOfTheChannelInItsRole) {
    auto* a = Add<TPXNumericDisp>("#5");
    auto* b = Add<TPXNumericDisp>("#5*2+#3");
    auto* d = Add<TPXNumericDisp>("#3+#12");
    auto* button = Add<TTestOutput>("#7");
    table->Show();
    EXPECT_EQ(Channels(table->InputList()), (std::vector<int>{3, 5, 7, 12}));
    EXPECT_EQ(Channels(table->OutputList()), (std::vector<int>{7}));

    Click(SetOf(table->InputList(), 5));
    EXPECT_EQ(marked, (std::vector<TPXElement*>{a, b}));
    Click(SetOf(table->InputList(), 3), true); // on the label
    EXPECT_EQ(marked, (std::vector<TPXElement*>{b, d}));
    Click(SetOf(table->OutputList(), 7));
    EXPECT_EQ(marked, (std::vector<TPXElement*>{button}));
    // Nobody receives channel 7: the marks are cleared and nothing is marked.
    const int calls = markCalls;
    // Channel 7 is in the input list through the button's formula alone. The button sends on it
    // and does not receive it, so the hook is called with an empty list.
    Click(SetOf(table->InputList(), 7));
    EXPECT_EQ(markCalls, calls + 1);
    EXPECT_TRUE(marked.empty());
}

TEST_F(ChannelListTest, SubElementsMarkTheirOwner) {
    // The owner's own formula is empty, so it can be marked only through its sub-elements.
    auto* owner = Add<TPXNumericDisp>("");
    auto* curve = new TPXElement(owner);
    curve->subElement = true;
    curve->binding.ioKind = kIONumericIn;
    std::string f = "#21";
    curve->SetSource(f);
    auto* curve2 = new TPXElement(owner);
    curve2->subElement = true;
    curve2->binding.ioKind = kIONumericIn;
    f = "#21+1";
    curve2->SetSource(f);
    table->Show();
    EXPECT_EQ(Channels(table->InputList()), (std::vector<int>{21}));
    Click(SetOf(table->InputList(), 21));
    // Both sub-elements read channel 21, but their shared owner must be marked once, not twice,
    // and the sub-elements themselves not at all.
    EXPECT_EQ(marked, (std::vector<TPXElement*>{owner}));
}

// Selection takes precedence over hovering: a selected set keeps its colour when the pointer
// enters and leaves, and returns to normal only when another set is clicked or the table is
// hidden.
TEST_F(ChannelListTest, HoverAndSelectedColours) {
    Add<TPXNumericDisp>("#1+#2");
    table->Show();
    TChannelSet* one = SetOf(table->InputList(), 1);
    TChannelSet* two = SetOf(table->InputList(), 2);
    EXPECT_EQ(one->Color(), px_chlist::kNormalColor);
    // Color() is the stored value; the palette shows that it also reached the widget's background.
    EXPECT_EQ(one->palette().color(QPalette::Window), ToQColor(0xE0E0E0));
    Hover(one, true);
    EXPECT_EQ(one->Color(), px_chlist::kHoverColor);
    Hover(one, false);
    EXPECT_EQ(one->Color(), px_chlist::kNormalColor);

    Click(one);
    EXPECT_EQ(table->Selected(), one);
    EXPECT_EQ(one->Color(), px_chlist::kSelectedColor);
    Hover(one, true); // the selected set keeps its colour under the pointer
    EXPECT_EQ(one->Color(), px_chlist::kSelectedColor);
    Hover(one, false);
    EXPECT_EQ(one->Color(), px_chlist::kSelectedColor);
    Click(two);
    EXPECT_EQ(one->Color(), px_chlist::kNormalColor);
    EXPECT_EQ(two->Color(), px_chlist::kSelectedColor);

    table->Hide();
    EXPECT_FALSE(table->Visible());
    // Hiding drops the selection, so no pointer to a set of the old lists is left when Show()
    // builds new ones.
    EXPECT_EQ(table->Selected(), nullptr);
    table->Show();
    for (const TChannelSet* s : table->InputList().Items())
        EXPECT_EQ(s->Color(), px_chlist::kNormalColor);
}

TEST_F(ChannelListTest, DeletedInstrumentsLeaveNoStaleMarks) {
    auto* a = Add<TPXNumericDisp>("#5");
    Add<TPXNumericDisp>("#5");
    table->Show();
    // Deleted after Show(), so the set for channel 5 is still there. The click has to work from
    // the instruments that exist now and finds just the second one.
    delete a;
    Click(SetOf(table->InputList(), 5));
    EXPECT_EQ(marked.size(), 1u);
}
