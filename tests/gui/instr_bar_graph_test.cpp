// The bar graph: lit segments by value, segment heights, glow, the mouse setting that sends,
// orientation swap, captions and marks, file section and listing.
#include "document/sections.h"
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/bar_graph/bar_graph.h"
#include "panel/edit/ee_entries.h"

#include <QComboBox>
#include <QImage>
#include <climits>
#include <cmath>

namespace {

// Drives a segmented bar instrument through setters, received telegrams and mouse events, then
// judges it by its level, its telegrams and above all its rendered pixels. A typical test builds a
// bar with NewBar, calls Compile or Connect, feeds a value with Receive and reads the picture back
// through Runs or Lit. That order matters: values are received only after the formulas have been
// compiled or the connection opened. Mouse tests go the other way, turning a level into a point
// with At and looking at what was sent. The last test uses a separate fixture and works on the
// property rows instead.
class BarGraphTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
    }
    TPXBargraph* NewBar(int mode = kScaleInOut, const std::string& out = "#7") {
        auto* b = Add<TPXBargraph>("#1");
        std::string o = out;
        b->SetOutSource(o);
        b->SetMode(mode);
        return b;
    }
    // The runs of colour down the middle column of the picture: (colour, length) from the top.
    static std::vector<std::pair<TColor, int>> Runs(const QImage& img) {
        // A new run starts with length 0 and the increment below the check counts its first pixel,
        // so the lengths add up to the image height. Two neighbouring segments of one colour with
        // no gap between them come out as a single run.
        std::vector<std::pair<TColor, int>> runs;
        for (int y = 0; y < img.height(); ++y) {
            const TColor c = FromQColor(img.pixelColor(img.width() / 2, y));
            if (runs.empty() || runs.back().first != c)
                runs.push_back({c, 0});
            ++runs.back().second;
        }
        return runs;
    }
    // Counts runs of the exact light colour, not pixels. Glow pixels are blended with the
    // background and so don't count. The result equals the number of lit segments only while a gap
    // of at least one pixel separates them; with a gap of 0 a full bar would count as 1.
    static int Lit(TBargraph* bar) {
        int n = 0;
        for (auto [c, len] : Runs(bar->Render()))
            n += c == bar->lightColor ? 1 : 0;
        return n;
    }
    // The point of the bar where level f lies (upright bar).
    static QPoint At(TBargraph* bar, double f) {
        // Level 0 lies at the bottom clearance and level 1 at the top one. In the default bar, 88
        // high with clearance 5, bottom is 83 and the span 78, so f = 0.68 gives 83 - 53 = 30.
        const int top = bar->clearY, bottom = bar->height() - bar->clearY;
        return {bar->width() / 2, bottom - int(std::lround(f * (bottom - top)))};
    }
    // Press and release are separate points because the bar moves on the press but sends, or drops
    // the setting, on the release.
    static void Click(TBargraph* bar, QPoint press, QPoint release) {
        QTest::mousePress(bar, Qt::LeftButton, {}, press);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, release);
    }
};

TEST_F(BarGraphTest, DefaultsAndLitSegmentsByValue) {
    auto* b = NewBar();
    EXPECT_EQ(b->size(), QSize(50, 100));
    EXPECT_EQ(b->ClassTag(), "PXBarGraph");
    EXPECT_EQ(b->OutputElement()->ClassTag(), "PXBarGraphOut");
    EXPECT_EQ(b->BackColor(), 0xA6A6A6u);
    // The frame of 6 is taken off each side: 50 - 12 = 38 wide and 100 - 12 = 88 high.
    EXPECT_EQ(b->Bar()->geometry(), QRect(6, 6, 38, 88));
    EXPECT_EQ(Lit(b->Bar()), 5) << "a new bar stands at half";
    Compile();
    // The expected counts pin down the rounding: an exact half goes to the even number, so 5.5
    // segments light 6, 4.5 light 4, and 0.5 of a single segment lights none while 50,1 lights it.
    // Values outside the scale are clamped to none or all, and 0 steps behave like one segment.
    // The decimal separator in a telegram is a comma.
    struct Case {
        int steps;
        const char* value;
        int lit;
    } cases[] = {{10, "55", 6}, {10, "45", 4},  {10, "150", 10}, {10, "-5", 0}, {10, "0", 0},
                 {1, "50", 0},  {1, "50,1", 1}, {1, "49", 0},    {3, "50", 2},  {0, "100", 1}};
    for (const Case& c : cases) {
        int steps = c.steps;
        b->SetStepQty(steps);
        Receive(std::string("#1F") + c.value + ";");
        // The computed count and the drawn picture are checked separately, so a drawing error
        // can't hide behind a correct count.
        EXPECT_EQ(b->Bar()->LitSegments(), c.lit) << c.steps << " " << c.value;
        EXPECT_EQ(Lit(b->Bar()), c.lit) << c.steps << " " << c.value;
    }
    b->ResetValue();
    EXPECT_EQ(b->Bar()->Level(), 0);
    double same = 20;
    b->SetMinScale(same);
    b->SetMaxScale(same);
    Receive("#1F21;");
    EXPECT_EQ(b->Bar()->Level(), 1) << "an empty range shows full above min";
}

TEST_F(BarGraphTest, SegmentHeightsSpendTheRemainderOnTheFirstDrawn) {
    auto* b = NewBar();
    bool off = false;
    // The glow of lit segments is on by default. Its blended pixels would pass the background
    // filter below and be taken for extra segments.
    b->SetEffectA(off);
    int height = 103; // bar 91 high: 81 pixels for 10 segments and 9 gaps of 2 -> 6 each, 3 left
    b->SetHeight(height);
    Compile();
    Receive("#1F20;");
    const auto runs = Runs(b->Bar()->Render());
    std::vector<int> segments;
    std::vector<TColor> colours;
    for (auto [c, len] : runs)
        if (c != 0x707070u) {
            segments.push_back(len);
            colours.push_back(c);
        }
    EXPECT_EQ(segments, (std::vector<int>{7, 7, 7, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(colours.front(), 0xE9E9E9u) << "unlit segments at the top";
    EXPECT_EQ(colours.back(), 0x0080FFu);
    // Value 20 of 100 lights two of ten segments. They are the lowest, hence the last drawn, so
    // they are among those of 6 pixels; the three of 7 are at the top.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0x0080FFu), 2);
    EXPECT_EQ(runs.front(), (std::pair<TColor, int>{0x707070u, 5})) << "top clearance";
}

// Step counts and gaps far beyond the bar's pixels, as a damaged or hostile file can set them:
// the picture follows the same rules (each of the first segments gets a pixel while pixels are
// left; a gap pushes the rest out of sight), quickly and without arithmetic overflow.
TEST_F(BarGraphTest, StepsAndGapsBeyondThePicture) {
    auto* b = NewBar();
    Compile();
    const TColor bg = 0x707070, dark = 0xE9E9E9, lit = 0x0080FF;
    const TColor lit50 = BlendColor(lit, bg, 0.5), lit20 = BlendColor(lit, bg, 0.2);
    const TColor dark50 = BlendColor(dark, bg, 0.5), dark20 = BlendColor(dark, bg, 0.2);
    // With 1000 steps, 999 gaps of 2'000'000'000 come to about 2e12, far beyond a 32-bit int and
    // the 78 usable pixels. No pixel is left for a segment, so only the glow above the first one
    // can show, at rows 3 and 4, and only if its effect is on. With gap 0 the first 78 segments
    // take one pixel each and merge into one run.
    struct Case {
        int steps, gap;
        const char* value;
        bool effectB;
        std::vector<std::pair<TColor, int>>
            runs; // down the middle of the 88 pixel high picture, bar from 5 to 82
    } cases[] = {
        {INT_MAX, 0, "0", false, {{bg, 5}, {dark, 78}, {bg, 5}}},
        {INT_MAX,
         0,
         "100",
         false,
         {{bg, 3}, {lit20, 1}, {lit50, 1}, {lit, 78}, {lit50, 1}, {lit20, 1}, {bg, 3}}},
        {1000, 2'000'000'000, "0", false, {{bg, 88}}},
        {1000, 2'000'000'000, "0", true, {{bg, 3}, {dark20, 1}, {dark50, 1}, {bg, 83}}},
        {INT_MAX, INT_MAX, "100", false, {{bg, 3}, {lit20, 1}, {lit50, 1}, {bg, 83}}},
    };
    for (const Case& c : cases) {
        int steps = c.steps, gap = c.gap;
        bool effectB = c.effectB;
        // Each case sets steps, gap, effect and value anew, so nothing carries over from the case
        // before.
        b->SetStepQty(steps);
        b->SetStepClearance(gap);
        b->SetEffectB(effectB);
        Receive(std::string("#1F") + c.value + ";");
        EXPECT_EQ(Runs(b->Bar()->Render()), c.runs) << c.steps << " " << c.gap << " " << c.value;
    }
}

TEST_F(BarGraphTest, GlowAroundLitAndUnlitSegments) {
    auto* b = NewBar();
    Compile();
    Receive("#1F50;");
    TBargraph* bar = b->Bar();
    // Both rows must hit a segment, not a gap. Segments are 6 high with gaps of 2, starting at row
    // 5: level 0.25 is row 63, inside the eighth from the top and lit at value 50; level 0.75 is
    // row 24, inside the third and unlit.
    const int midLit = At(bar, 0.25).y(), midDark = At(bar, 0.75).y();
    struct Case {
        bool b;
        int x, y;
        TColor expect;
    } cases[] = {
        {false, 4, midLit, BlendColor(0x0080FF, 0x707070, 0.5)},
        {false, 3, midLit, BlendColor(0x0080FF, 0x707070, 0.2)},
        {false, 2, midLit, 0x707070},
        {false, bar->width() - 5, midLit, BlendColor(0x0080FF, 0x707070, 0.5)},
        {false, 4, midDark, 0x707070},
        {true, 4, midDark, BlendColor(0xE9E9E9, 0x707070, 0.5)},
        {true, 3, midDark, BlendColor(0xE9E9E9, 0x707070, 0.2)},
    };
    // Segments cover columns 5 to 32 of the 38. The glow is half strength one pixel outside, a
    // fifth two pixels outside and gone at the third. Unlit segments glow only with effect B.
    for (const Case& c : cases) {
        bool effectB = c.b;
        b->SetEffectB(effectB);
        EXPECT_EQ(FromQColor(bar->Render().pixelColor(c.x, c.y)), c.expect) << c.x << "," << c.y;
    }
}

TEST_F(BarGraphTest, MouseSetsTheBarAndSendsOnRelease) {
    auto* b = NewBar(kScaleInOut);
    Connect();
    TBargraph* bar = b->Bar();
    // The click lands at 53 of 78 pixels, about 0.679, and snaps to the nearest of ten steps, 0.7,
    // which the 0 to 100 scale turns into 70.
    Click(bar, At(bar, 0.68), At(bar, 0.68));
    EXPECT_EQ(Sent(), std::vector<std::string>{"#7F70;"});
    EXPECT_EQ(OneAnim(b), kAnimSent);
    EXPECT_DOUBLE_EQ(b->binding.currentValue, 70) << "the bar's own value follows the setting";
    EXPECT_EQ(TraceCount(" OutVal:70 InVal:0"), 1);
    EXPECT_EQ(TraceCount("ShowValue:0.7"), 1);
    // A new input value moves the bar away from the user's setting.
    Receive("#1F20;");
    EXPECT_DOUBLE_EQ(bar->Level(), 0.2);
    // Released beside the bar: nothing sent, the bar returns to the current value.
    QTest::mousePress(bar, Qt::LeftButton, {}, At(bar, 0.9));
    EXPECT_DOUBLE_EQ(bar->Level(), 0.9);
    // The release is left of the bar, across its direction, which cancels the setting. Sent hands
    // over the telegrams since its last call, so empty here means nothing new.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, {-3, At(bar, 0.9).y()});
    EXPECT_TRUE(Sent().empty());
    EXPECT_DOUBLE_EQ(bar->Level(), 0.2);
    // Only the left button in an output mode sets the bar.
    QTest::mousePress(bar, Qt::RightButton, {}, At(bar, 0.9));
    EXPECT_DOUBLE_EQ(bar->Level(), 0.2);
    int mode = kScaleIn;
    b->SetMode(mode);
    Click(bar, At(bar, 0.9), At(bar, 0.9));
    EXPECT_TRUE(Sent().empty());
    EXPECT_DOUBLE_EQ(bar->Level(), 0.2);
}

TEST_F(BarGraphTest, SendOutcomesAndCompileState) {
    auto* valid = NewBar(kScaleOut, "#7");
    auto* invalid = NewBar(kScaleOut, "#7*2");
    // The click must come before OneAnim, which reports the outcome of that one attempt.
    auto click = [this](TPXBargraph* b) {
        Click(b->Bar(), At(b->Bar(), 0.3), At(b->Bar(), 0.3));
        return OneAnim(b);
    };
    Compile();
    EXPECT_EQ(click(valid), kAnimNotSent);
    valid->ShowCompileState();
    invalid->ShowCompileState();
    EXPECT_EQ(valid->PenColor(), px_color::kCompileValid);
    EXPECT_EQ(invalid->PenColor(), px_color::kCompileInvalid);
    Connect();
    // An output formula that can't be sent to is reported as invalid even while connected, and it
    // adds no telegram: the list below holds only the valid bar's.
    EXPECT_EQ(click(invalid), kAnimInvalid);
    EXPECT_EQ(click(valid), kAnimSent);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#7F30;"});
}

TEST_F(BarGraphTest, OrientationSwapsAndLitSegmentsGoLeft) {
    auto* b = NewBar();
    Compile();
    Receive("#1F30;");
    const QSize upright = b->Bar()->size();
    int vert = 0;
    b->SetVertical(vert);
    EXPECT_EQ(b->size(), QSize(100, 50));
    EXPECT_EQ(b->Bar()->size(), upright.transposed());
    const QImage img = b->Bar()->Render();
    EXPECT_EQ(img.size(), upright.transposed());
    const int y = img.height() / 2;
    // Column 8 lies in the first segment, columns 5 to 10, and column 80 in the last, so neither
    // sample falls into a gap.
    EXPECT_EQ(FromQColor(img.pixelColor(8, y)), 0x0080FFu) << "lit on the left";
    EXPECT_EQ(FromQColor(img.pixelColor(img.width() - 8, y)), 0xE9E9E9u);
    // The mouse maps along the width.
    TBargraph* bar = b->Bar();
    EXPECT_DOUBLE_EQ(bar->SnappedFraction({bar->clearX, 2}), 0);
    EXPECT_DOUBLE_EQ(bar->SnappedFraction({bar->width() - bar->clearX, 2}), 1);
    // For a flat bar only the height decides what is beside it: y = -1 is outside, while x = -10
    // merely runs past the end.
    EXPECT_TRUE(bar->Beyond({10, -1}));
    EXPECT_FALSE(bar->Beyond({-10, 5}));
    // With marks the bar keeps its proportions through both turns.
    bool on = true;
    // Caption and mark labels take room from the bar, so its size can't follow from swapping the
    // outer sides alone. Turning there and back must restore the exact size, or each turn would
    // let it drift.
    b->SetShowMarks(on);
    b->SetShowName(on);
    const QSize flat = b->Bar()->size();
    vert = 1;
    b->SetVertical(vert);
    EXPECT_EQ(b->Bar()->size(), flat.transposed());
    vert = 0;
    b->SetVertical(vert);
    EXPECT_EQ(b->Bar()->size(), flat);
}

TEST_F(BarGraphTest, CaptionAndMarks) {
    auto* b = NewBar();
    std::string name = "Pegel", unit = "%";
    int width = 120;
    b->SetWidth(width);
    b->SetName(name);
    b->SetUnit(unit);
    struct Case {
        bool name, source, unitFlag, marks;
        const char *caption, *min, *max;
    } cases[] = {{true, false, false, false, "Pegel", "", ""},
                 {true, true, true, true, "Pegel =#1", "0%", "100%"},
                 {false, true, false, true, " =#1", "0", "100"},
                 {false, false, false, false, "", "", ""}};
    for (const Case& c : cases) {
        bool v = c.name;
        b->SetShowName(v);
        // The comma expression stores the flag in v first, then passes v to the setter.
        v = c.source, b->SetShowSource(v);
        v = c.unitFlag, b->SetShowUnit(v);
        v = c.marks, b->SetShowMarks(v);
        // A hidden label counts as empty whatever text it still holds; a null QString compares
        // equal to "". isHidden works here even if the page itself was never shown.
        EXPECT_EQ(b->Caption()->isHidden() ? QString() : b->Caption()->text(), c.caption);
        EXPECT_EQ(b->MinLabel()->isHidden() ? QString() : b->MinLabel()->text(), c.min);
        EXPECT_EQ(b->MaxLabel()->isHidden() ? QString() : b->MaxLabel()->text(), c.max);
        const int top = b->CaptionHeight() > 0 ? 6 + b->CaptionHeight() + 5 : 6;
        // The frame leaves 108 of the 120 pixels, less the mark labels on the right. The lower
        // edge stays at 94, so a caption shortens the bar from above.
        EXPECT_EQ(b->Bar()->geometry(), QRect(6, top, 108 - b->MarkLabelWidth(), 94 - top)) << c.caption;
        if (c.marks) {
            EXPECT_GT(b->MaxLabel()->x(), b->Bar()->geometry().right());
            EXPECT_LT(b->MaxLabel()->y(), b->MinLabel()->y());
        }
    }
}

// The section's keys and defaults, and the bar's size after a load (InstrumentClassTest checks
// the round trip and the copy of every entry).
TEST_F(BarGraphTest, SectionTextAndLoadedBar) {
    auto* fresh = NewBar(kScaleInOut, "");
    std::string none;
    // The source given by NewBar is cleared so that the text shows an untouched bar. The
    // comparison is exact, so key order and number format are fixed as well.
    fresh->SetSource(none);
    EXPECT_EQ(Section(*fresh),
              "PXBarGraph\ndenom \"\"\ninSource \"\"\noutSource \"\"\nunit \"\"\nshowName false\n"
              "showSource false\nshowUnit false\nmode inOut\norientation vert\nshowMarks false\n"
              "position x=0 y=0\nsize x=50 y=100\nminScale 0\nmaxScale 100\nstepQty 10\nstepClearance 2\n"
              "clearance x=5 y=5\neffectA true\neffectB false\nbckGndColor $00A6A6A6\n"
              "scaleBckGndColor $00707070\nlightColor $000080FF\ndarkColor $00E9E9E9\n"
              "frameColor $00C0C0C0\nframewidth 6\n");

    auto* b = NewBar(kScaleOut, "#9");
    std::string name = "Tank", unit = "l";
    b->SetName(name);
    b->SetUnit(unit);
    bool on = true;
    b->SetShowName(on);
    b->SetShowMarks(on);
    b->SetShowUnit(on);
    b->SetEffectB(on);
    int vert = 0, steps = 7, gap = 1, cx = 3;
    b->SetVertical(vert);
    b->SetStepQty(steps);
    b->SetStepClearance(gap);
    b->SetClearX(cx);
    double max = 2.5;
    b->SetMaxScale(max);
    uint32_t light = 0x00FF00;
    b->SetLightColor(light);
    const std::string text = Section(*b);
    LoadText(text);
    auto* loaded = Last<TPXBargraph>();
    // Makes sure the newest bar is the loaded one; otherwise the size check would compare b with
    // itself.
    ASSERT_NE(loaded, b);
    // The stored size is already that of the flat bar. A load that swapped the sides once more for
    // the orientation would fail here.
    EXPECT_EQ(loaded->Bar()->size(), b->Bar()->size());
}

using BarGraphListingTest = InstrumentListingTest;

TEST_F(BarGraphListingTest, RowsAndOrientationBox) {
    auto* b = Show<TPXBargraph>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "Balkenanzeige");
    const auto checks = All<TEEEAuswahlFeld>();
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[1]->Caption(), "Leuchteffekt");
    // Both glow rows carry the same caption, so only their position tells them apart.
    EXPECT_EQ(checks[2]->Caption(), "Leuchteffekt");
    const auto colours = All<TEEEFarbe>();
    ASSERT_EQ(colours.size(), 5u);
    EXPECT_EQ(colours[0]->Caption(), "Leuchtfarbe");
    EXPECT_EQ(colours[2]->Caption(), "Balkenhintergrund");
    EXPECT_TRUE(ByCaption<TEEEIntPair>("Randabstand"));
    auto* orientation = ByCaption<TEEEAuswahlbox>("Ausrichtung");
    ASSERT_TRUE(orientation);
    EXPECT_EQ(orientation->Combo()->currentIndex(), 1);
    // Index 1 is upright and 0 flat. Changing the box turns the instrument at once, and the size
    // row must then show the new width without the listing being opened again.
    orientation->Combo()->setCurrentIndex(0);
    EXPECT_EQ(b->size(), QSize(100, 50));
    auto* size = All<TEEEIntPair>()[1];
    EXPECT_EQ(size->Edit(0)->text(), "100") << "the size row follows the turn";
}

} // namespace
