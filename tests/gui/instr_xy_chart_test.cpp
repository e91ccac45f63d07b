// The XY chart: points on every X value at the held Y values, in order; the row buffer that
// keeps every point; fixed X range; lines on and off; the control channel; file section and
// listing with its pages.
#include "document/sections.h"
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/xy_chart/xy_chart.h"

#include <QImage>

namespace {

using Points = std::vector<std::pair<double, double>>;

// The chart's own formula "#1" supplies X and curve 1 reads Y from "#2", so a test sends "#2F5;"
// to hold a Y value and "#1F1;" to make a point from it. Both formulas are in place before a test
// calls Compile(), and received values reach the curves after Refresh() or UpdateDisplay().
class XYChartTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
        chart = Add<TPXXYChart>("#1");
        // The chart's setters take their argument by non-const reference, so a literal cannot be
        // passed. Several write the accepted value back: a curve quantity of 12 returns as 10, a
        // spacing of 0 as 1.
        std::string y = "#2";
        chart->SetCurveSource(1, y);
    }
    // Points of curve i as (x, y) pairs, in the order they were added.
    Points Of(int i) const {
        // A QCPCurve keeps its data sorted by the parameter t, not by key, so walking the
        // container gives arrival order even when X runs back.
        Points p;
        auto data = chart->XYCurve(i)->data();
        for (auto it = data->constBegin(); it != data->constEnd(); ++it)
            p.emplace_back(it->key, it->value);
        return p;
    }
    // Pixels of colour on the plot.
    int PixelsOf(TColor color) const {
        // The grab shows what was last drawn into the plot's buffers, so without a replot a change
        // just made to the curves or line style could be missed. Only exact colour matches count;
        // blended edge pixels do not.
        chart->Plot()->replot();
        const QImage img = chart->Plot()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == ToQColor(color) ? 1 : 0;
        return n;
    }
    // Runs the page's refresh pass by hand, so a test decides which telegrams fall within one
    // period instead of waiting for a timer.
    void Refresh() { page->Passes().Refresh(); }
    TPXXYChart* chart = nullptr;
};

TEST_F(XYChartTest, DefaultsAndParts) {
    EXPECT_EQ(chart->ClassTag(), "PXXYChart");
    EXPECT_EQ(chart->size(), QSize(300, 200));
    EXPECT_TRUE(chart->receiver);
    EXPECT_FALSE(chart->connectNotification);
    EXPECT_EQ(chart->BackColor(), 0xF0F0F0u);
    EXPECT_EQ(chart->binding.ioKind, kIONumericIn);
    // Curve 1 reads a Y input of its own; the chart's formula is X.
    EXPECT_NE(chart->CurveElement(1), chart);
    EXPECT_EQ(chart->CurveElement(1)->ClassTag(), "PXXYChrtCH1");
    EXPECT_EQ(chart->CurveElement(10)->ClassTag(), "PXXYChrtCH10");
    EXPECT_TRUE(chart->CurveElement(1)->subElement);
    EXPECT_FALSE(chart->CurveElement(1)->receiver);
    EXPECT_EQ(chart->ControlElement()->ClassTag(), "PXXYChControlCH");
    EXPECT_EQ(chart->ControlElement()->binding.ioKind, kIOTextIn);
    EXPECT_EQ(chart->Plot()->xAxis->range(), QCPRange(0, 20));
    bool lines;
    chart->GetLineVisible(lines);
    EXPECT_TRUE(lines);
    // More curves than the ten available are cut back to ten. The row buffer then has eleven
    // columns, one for X and one for each curve.
    int qty = 12;
    chart->SetCurveQty(qty);
    EXPECT_EQ(qty, 10);
    EXPECT_EQ(chart->RowBuffer().Width(), 11);
}

// X is the trigger: a row is taken when an X value arrives and copies whatever Y values are held
// at that moment. Y telegrams alone add nothing.
TEST_F(XYChartTest, EveryXValueAddsAPointAtTheHeldYValues) {
    int qty = 2;
    chart->SetCurveQty(qty);
    std::string y2 = "#3*10";
    chart->SetCurveSource(2, y2);
    Compile();
    Receive("#2F5;");
    Receive("#1F1;");
    Refresh();
    EXPECT_EQ(Of(1), (Points{{1, 5}}));
    // Channel 3 has not received anything yet, so curve 2 plots 0 instead of skipping the point.
    EXPECT_EQ(Of(2), (Points{{1, 0}}));
    Receive("#1F2;");
    Refresh();
    EXPECT_EQ(Of(1), (Points{{1, 5}, {2, 5}}));

    // Two X values within one refresh period: two points, in order, even when X runs back.
    Receive("#3F1;");
    Receive("#1F7;");
    Receive("#2F6;");
    // X 7 was stored while Y was still 5, and X 3 comes after Y became 6. The expected pairs are
    // therefore {7, 5} and {3, 6}; reading Y at refresh time would give 6 for both. Curve 2 has
    // 1*10 = 10 in both rows.
    Receive("#1F3;");
    Refresh();
    EXPECT_EQ(Of(1), (Points{{1, 5}, {2, 5}, {7, 5}, {3, 6}}));
    EXPECT_EQ(Of(2), (Points{{1, 0}, {2, 0}, {7, 10}, {3, 10}}));

    // A Y value after the last X shows only with the next X.
    Receive("#2F9;");
    Refresh();
    EXPECT_EQ(Of(1).size(), 4u);
    Receive("#1F4;");
    Refresh();
    EXPECT_EQ(Of(1).back(), (std::pair<double, double>{4, 9}));
    // Curve 3 lies beyond the quantity of 2 and gets no points.
    EXPECT_TRUE(Of(3).empty());
}

TEST_F(XYChartTest, NoPointIsLostAtHighRatesAndTheListsAreCapped) {
    Compile();
    // 1000 X values in one refresh period (2500 per second at 400 ms).
    for (int k = 0; k < 1000; ++k) {
        // Y changes with each X in a cycle of seven, so a lost, doubled or swapped row shows up as
        // a wrong pair and not just as a wrong count. For example, k = 9 must give {9, 2}.
        Receive("#2F" + std::to_string(k % 7) + ";");
        Receive("#1F" + std::to_string(k) + ";");
    }
    Refresh();
    const Points p = Of(1);
    // Stops the test on a wrong size, because the loop below indexes p without a bounds check.
    ASSERT_EQ(p.size(), 1000u);
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ(p[size_t(k)], (std::pair<double, double>{k, k % 7})) << k;

    // A long run keeps the newest points: above the cap the oldest go in one block.
    chart->XYCurve(1)->data()->clear();
    for (int k = 0; k < TPXChart::kMaxPoints; ++k)
        chart->SetValue(k);
    // Exactly kMaxPoints points are still allowed; trimming starts with the one after.
    chart->UpdateDisplay();
    ASSERT_EQ(chart->XYCurve(1)->data()->size(), TPXChart::kMaxPoints);
    // One point over the cap removes kTrimPoints at once, leaving kMaxPoints + 1 - kTrimPoints.
    // The value -1 occurs nowhere else in the run, so finding it at the end shows that the newest
    // point survived.
    chart->SetValue(-1);
    chart->UpdateDisplay();
    EXPECT_EQ(chart->XYCurve(1)->data()->size(), TPXChart::kMaxPoints + 1 - TPXChart::kTrimPoints);
    EXPECT_EQ((chart->XYCurve(1)->data()->constEnd() - 1)->key, -1);
}

TEST_F(XYChartTest, LinesOnOrPointsOnly) {
    Compile();
    for (auto [x, y] : {std::pair{2, 2}, {18, 8}, {2, 8}}) {
        Receive("#2F" + std::to_string(y) + ";");
        Receive("#1F" + std::to_string(x) + ";");
    }
    Refresh();
    // The default colour of curve 1, the same value the section test expects as curve1Color.
    const TColor c = 0x1C46F0;
    const int withLines = PixelsOf(c);
    bool off = false;
    chart->SetLineVisible(off);
    bool read = true;
    chart->GetLineVisible(read);
    EXPECT_FALSE(read);
    // The switch applies to all curves, including those beyond the current quantity.
    for (int i = 1; i <= TPXChart::kCurves; ++i)
        EXPECT_EQ(chart->XYCurve(i)->lineStyle(), QCPCurve::lsNone) << i;
    const int dots = PixelsOf(c);
    // Three 2x2 markers remain.
    EXPECT_GE(dots, 4);
    EXPECT_LE(dots, 12);
    EXPECT_GT(withLines, 10 * dots);
}

// The cases build on each other, so their order matters. From 0..20, a minimum of 25 passes the
// maximum and the span of 20 moves along: 25..45. A maximum of 50 fits and gives 25..50. A maximum
// of 10 lies below the minimum, so the span of 25 moves down: -15..10. A minimum of -5 fits again
// and leaves the maximum at 10.
TEST_F(XYChartTest, FixedXRangeKeepsItsSpan) {
    struct Case {
        bool min;
        double value, lower, upper;
    } cases[] = {{true, 25, 25, 45}, {false, 50, 25, 50}, {false, 10, -15, 10}, {true, -5, -5, 10}};
    for (Case c : cases) {
        double v = c.value;
        if (c.min)
            chart->SetScaleXMin(v);
        else
            chart->SetScaleXMax(v);
        EXPECT_EQ(chart->Plot()->xAxis->range(), QCPRange(c.lower, c.upper)) << c.value;
        // The scale marks at index 0 belong to the X axis and must follow each change of its
        // range.
        EXPECT_EQ(chart->Marks(0).rangeMin, c.lower);
        EXPECT_EQ(chart->Marks(0).rangeMax, c.upper);
    }
    int spacing = 0;
    chart->SetSpacing(0, spacing);
    EXPECT_EQ(spacing, 1);
}

TEST_F(XYChartTest, ControlChannelAndClearValues) {
    std::string control = "#7";
    chart->SetControlSource(control);
    Compile();
    // Sends Y first, since the X value takes the row; in the other order the point would carry the
    // previous Y.
    const auto point = [&](int x) {
        Receive("#2F1;");
        Receive("#1F" + std::to_string(x) + ";");
        Refresh();
    };
    point(1);
    point(2);
    Receive("#7SClear;");
    // Delivers the posted events by hand, as no event loop runs here, before the effect of the
    // command is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Of(1).empty());
    point(3);
    EXPECT_EQ(Of(1), (Points{{3, 1}}));

    // Reset after zooming: the configured X range again and no points.
    chart->Plot()->ZoomTo(QRect(40, 20, 80, 60));
    // Without a real zoom the checks after the reset would pass trivially.
    ASSERT_TRUE(chart->Plot()->Zoomed());
    // The command is recognised in capitals and with further text behind it.
    Receive("#7SRESET now;");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Of(1).empty());
    EXPECT_FALSE(chart->Plot()->Zoomed());
    EXPECT_EQ(chart->Plot()->xAxis->range(), QCPRange(0, 20));
    EXPECT_EQ(chart->Axis(1)->range(), QCPRange(0, 10));

    point(4);
    // Called directly, the reset empties the curves at once, with no posted events to deliver. The
    // next point shows that the chart goes on recording.
    chart->ResetValue();
    EXPECT_TRUE(Of(1).empty());
    point(5);
    EXPECT_EQ(Of(1), (Points{{5, 1}}));
}

// One faulty formula in use outweighs valid ones, a single valid one is enough for the valid
// colour, and with none at all the pen is silver. The last two rows differ only in the quantity:
// "#3+" counts with two curves and is ignored with one.
TEST_F(XYChartTest, CompileStateCoversXAndTheActiveYInputs) {
    struct Case {
        const char* x;
        const char* y1;
        const char* y2;
        int qty;
        TColor color;
    } cases[] = {{"", "", "", 2, px_color::kSilver},
                 {"#1", "", "", 2, px_color::kCompileValid},
                 {"", "#2", "", 1, px_color::kCompileValid},
                 {"#1+", "#2", "", 1, px_color::kCompileInvalid},
                 {"#1", "#2", "#3+", 2, px_color::kCompileInvalid},
                 {"#1", "#2", "#3+", 1, px_color::kCompileValid}};
    for (const Case& c : cases) {
        std::string x = c.x, y1 = c.y1, y2 = c.y2;
        int qty = c.qty;
        // Each row sets all three formulas and the quantity, empty ones too, so nothing carries
        // over from the row before.
        chart->SetSource(x);
        chart->SetCurveSource(1, y1);
        chart->SetCurveSource(2, y2);
        chart->SetCurveQty(qty);
        Compile();
        chart->ShowCompileState();
        EXPECT_EQ(chart->PenColor(), c.color) << c.x << " / " << c.y1 << " / " << c.y2 << " / " << c.qty;
    }
}

// The section in its key order; a loaded chart puts its curves on their axes and keeps its X
// range (InstrumentClassTest checks the round trip and the copy of every entry).
TEST_F(XYChartTest, SectionInItsKeyOrder) {
    int qty = 2, axes = 2, axis = 2;
    chart->SetCurveQty(qty);
    chart->SetAxisQty(axes);
    std::string y2 = "#3";
    chart->SetCurveSource(2, y2);
    chart->SetCurveAxis(2, axis);
    double xmin = -4, xmax = 4;
    // Starting from 0..20, the minimum gives -4..20 and the maximum then -4..4. Neither step
    // crosses the other bound, so the span is not shifted.
    chart->SetScaleXMin(xmin);
    chart->SetScaleXMax(xmax);
    bool lines = false;
    chart->SetLineVisible(lines);

    const std::string text = Section(*chart);
    EXPECT_TRUE(text.starts_with("PXXYCHART\ndenom \"\"\nsourceX \"#1\"\ncurveQty 2\nsourceY1 \"#2\"\n"
                                 "sourceY2 \"#3\"\ncurve1Color $001C46F0\ncurve2Color $00926221\n"
                                 "curve1Strength 1\ncurve2Strength 1\nunit \"\"\nposition "))
        << text;
    EXPECT_NE(text.find("showName false\nshowUnit false\ncontrolSource \"\"\nfont"), std::string::npos)
        << text;
    EXPECT_NE(text.find("showXAchsLabel false\nscaleXMin -4\nscaleXMax 4\nspacingX 5\naxisXDecimal 20\n"
                        "axisXFixDecimal false\nlineVisible false\nxAxisColor "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("axisQty 2\naxis1Titel"), std::string::npos);
    // Entries that exist per axis or per curve are written up to the set quantity; with two of
    // each, nothing for a third may appear.
    EXPECT_EQ(text.find("axis3Titel"), std::string::npos);
    EXPECT_EQ(text.find("sourceY3"), std::string::npos);
    EXPECT_TRUE(text.ends_with("curve1axis 1\ncurve2axis 2\n")) << text;

    LoadText(text);
    auto* loaded = Last<TPXXYChart>();
    // Loading must create a second chart; otherwise the checks below would look at the one that
    // was configured by hand.
    ASSERT_NE(loaded, chart);
    EXPECT_EQ(loaded->XYCurve(2)->valueAxis(), loaded->Axis(2));
    EXPECT_EQ(loaded->Plot()->xAxis->range(), QCPRange(-4, 4));
}

class XYChartListingTest : public InstrumentListingTest {};

TEST_F(XYChartListingTest, MainPageAndSubPages) {
    auto* chart = Show<TPXXYChart>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "XY-Diagramm");
    ASSERT_TRUE(ByCaption<TEEEEingang>("Eingang X"));
    const auto rows = All<TEEEEingColSub>();
    // A row exists for each of the ten possible curves, and those beyond the quantity are hidden
    // rather than missing. A new chart shows the first and hides the second.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0]->Caption(), "Eingang Y 1");
    EXPECT_FALSE(rows[0]->isHidden());
    EXPECT_TRUE(rows[1]->isHidden());

    auto* lines = ByCaption<TEEEAuswahlFeld>("Kurvenlinie");
    ASSERT_TRUE(lines);
    for (auto* r : {ByCaption<TEEERealPair>("X-Achse"), ByCaption<TEEERealPair>("Y-Achse")})
        EXPECT_TRUE(r);
    EXPECT_TRUE(ByCaption<TEEEIntPair>("Skalenteilung"));
    EXPECT_TRUE(ByCaption<TEEESubLister>("Steuerkanal"));
    EXPECT_TRUE(ByCaption<TEEEFarbe>("Kurvenhintergrund"));

    // The curve page edits its curve and ends with the axis description.
    rows[0]->Open();
    // The sub page is fetched after Open(); the check keeps front() from being called on an empty
    // list.
    ASSERT_FALSE(listing->SubListings().empty());
    TEESubListing* curve = listing->SubListings().front().get();
    EXPECT_EQ(curve->Find<TEEEIndexTitel>()->Caption(), "Einstellungen Kurve 1");
    ASSERT_TRUE(curve->Find<TEEEBeschreibung>());
    auto* strength = curve->Find<TEEEIntFeld>();
    ASSERT_TRUE(strength);
    // The value goes in through the edit field and is read back from the chart, which covers the
    // way from the page to the curve.
    Type(strength->Edit(), "3");
    int w;
    chart->GetCurveStrength(1, w);
    EXPECT_EQ(w, 3);
}

} // namespace
