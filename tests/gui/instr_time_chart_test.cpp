// The time chart: sample and hold, draining into the curves, paging of the time window, the
// control channel, axis marks, settings limits, file section and listing.
#include "document/sections.h"
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/time_chart/time_chart.h"
#include "panel/fl_font.h"

#include <QDateTime>
#include <QImage>
#include <cmath>
#include <functional>

namespace {

// Drives one time chart by hand and checks its curves, time window, axes, title, section text and
// settings pages. Most tests compile or connect first, feed telegrams with Receive, push samples
// at invented millisecond times and run a refresh pass, which moves the buffered rows into the
// curves; only then are points and window compared. Texts for the control channel take effect
// through posted events, so these are sent before a check. The mark source is also tested without
// a chart, and the listing tests edit a chart through its property pages.
class TimeChartTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
        chart = Add<TPXTimeChart>("#1");
    }
    // Points of curve i as (time, value) pairs.
    std::vector<std::pair<double, double>> Points(int i) const {
        std::vector<std::pair<double, double>> p;
        for (auto it = chart->Graph(i)->data()->constBegin(); it != chart->Graph(i)->data()->constEnd(); ++it)
            p.emplace_back(it->key, it->value);
        return p;
    }
    // n sampling cycles of the configured cycle time, then one refresh pass.
    void Cycles(int n, int64_t& ms) {
        double duty;
        chart->GetDutyCycle(duty);
        // ms belongs to the caller and runs on over several calls: at a cycle of 0.2 s, Cycles(2)
        // and then Cycles(1) sample at 200, 400 and 600. All n rows wait for the single refresh
        // below, so a large n meets the row limit of one pass.
        for (int k = 0; k < n; ++k)
            chart->Sample(ms += std::lround(duty * 1000));
        page->Passes().Refresh();
    }
    TPXTimeChart* chart = nullptr;
};

TEST_F(TimeChartTest, DefaultsAndClampedSettings) {
    EXPECT_EQ(chart->ClassTag(), "PXTimeChart");
    EXPECT_EQ(chart->size(), QSize(300, 200));
    EXPECT_TRUE(chart->receiver);
    EXPECT_TRUE(chart->connectNotification);
    EXPECT_EQ(chart->BackColor(), 0xF0F0F0u);
    EXPECT_EQ(chart->CurveElement(2)->ClassTag(), "PXTimeChrtCH2");
    EXPECT_TRUE(chart->CurveElement(10)->subElement);
    EXPECT_EQ(chart->ControlElement()->ClassTag(), "PXTimeChCntrlCH");
    // The control channel is bound as a text input, which is why a number sent to its address does
    // nothing.
    EXPECT_EQ(chart->ControlElement()->binding.ioKind, kIOTextIn);
    uint32_t color;
    chart->GetCurveColor(1, color);
    EXPECT_EQ(color, 0x1C46F0u);
    chart->GetCurveColor(10, color);
    EXPECT_EQ(color, 0xFFFF00u);
    EXPECT_FALSE(chart->Graph(2)->visible());

    using Setter = void (*)(TPXTimeChart&, int&);
    // Lambdas without a capture convert to plain function pointers, so setters for different
    // settings fit in one table. Each setter writes the value it really took back through the
    // reference, and that is what the loops compare.
    const Setter curves = [](TPXTimeChart& c, int& v) { c.SetCurveQty(v); };
    const Setter axes = [](TPXTimeChart& c, int& v) { c.SetAxisQty(v); };
    struct IntCase {
        Setter set;
        int in, out;
    } ints[] = {{curves, 0, 1}, {curves, 12, 10}, {curves, 3, 3}, {axes, 7, 6}, {axes, -1, 1}, {axes, 2, 2}};
    // All cases act on the same chart, one after the other. The last curve case leaves 3 curves
    // and the last axis case 2 axes, and the checks after the loop rely on the 3.
    for (IntCase c : ints) {
        int v = c.in;
        c.set(*chart, v);
        EXPECT_EQ(v, c.out) << c.in;
    }
    EXPECT_EQ(chart->CurveQty(), 3);
    EXPECT_TRUE(chart->Graph(3)->visible());
    EXPECT_FALSE(chart->Graph(4)->visible());
    // A row is one wider than the number of curves in use, so the buffer has to follow every
    // change of the count.
    EXPECT_EQ(chart->RowBuffer().Width(), 4);

    const Setter strength = [](TPXTimeChart& c, int& v) { c.SetCurveStrength(1, v); };
    const Setter decimal = [](TPXTimeChart& c, int& v) { c.SetDecimal(1, v); };
    const Setter spacing = [](TPXTimeChart& c, int& v) { c.SetSpacing(1, v); };
    struct IndexedCase {
        Setter set;
        int in, out;
    } indexed[] = {{strength, 0, 1}, {strength, 51, 50}, {decimal, 25, 20},
                   {decimal, -2, 0}, {spacing, 0, 1},    {spacing, 8, 8}};
    for (IndexedCase c : indexed) {
        int v = c.in;
        c.set(*chart, v);
        EXPECT_EQ(v, c.out) << c.in;
    }
    // Here the limit is read back through the getter, which shows the stored cycle and not just
    // the corrected argument. It stays within 0.01 to 60 seconds.
    for (auto [in, out] : {std::pair{0.0, 0.01}, {100.0, 60.0}, {0.5, 0.5}}) {
        double v = in;
        chart->SetDutyCycle(v);
        chart->GetDutyCycle(v);
        EXPECT_DOUBLE_EQ(v, out) << in;
    }
    std::string unit = "Millivolt pro Meter";
    chart->SetUnit(unit);
    chart->GetUnit(unit);
    // Ten characters are kept, and the blank after the nine letters of "Millivolt" is the tenth.
    EXPECT_EQ(unit, "Millivolt ");
}

// Every cycle samples every curve, whether a new value came or not; the pass moves the rows.
TEST_F(TimeChartTest, SamplesAndHoldsEveryCurveAtEachCycle) {
    // The setters take non-const references, so every value passed needs a variable of its own; a
    // literal would not compile.
    int qty = 2;
    chart->SetCurveQty(qty);
    std::string f2 = "#2*10";
    chart->SetCurveSource(2, f2);
    Compile();
    Receive("#1F3;");
    int64_t ms = 0;
    Cycles(2, ms);
    Receive("#2F1,5;");
    Cycles(1, ms);
    using P = std::vector<std::pair<double, double>>;
    EXPECT_EQ(Points(1), (P{{0.2, 3}, {0.4, 3}, {0.6, 3}}));
    // Curve 2 has no value for two cycles and records 0, not a gap. The telegram's 1,5 then runs
    // through "#2*10" and gives 15 at the third cycle.
    EXPECT_EQ(Points(2), (P{{0.2, 0}, {0.4, 0}, {0.6, 15}}));
    EXPECT_TRUE(Points(3).empty());
    EXPECT_NEAR(chart->Elapsed(), 0.6, 1e-9);

    // One pass takes at most 99 rows; later rows of the same pass are lost.
    Cycles(150, ms);
    // Three points were there before; of the 150 new rows 99 arrive and 51 are dropped.
    EXPECT_EQ(Points(1).size(), 3u + 99u);

    // The curve shows in its colour on the plot.
    chart->Plot()->replot();
    const QImage img = chart->Plot()->grab().toImage();
    int curvePixels = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            curvePixels += img.pixelColor(x, y) == ToQColor(0x1C46F0) ? 1 : 0;
    // Only pixels of exactly the curve's colour count, so blended edge pixels are left out and the
    // threshold is kept low.
    EXPECT_GT(curvePixels, 4);
}

TEST_F(TimeChartTest, SamplingThreadRunsWhileConnected) {
    double duty = 0.01;
    chart->SetDutyCycle(duty);
    Connect();
    // The cycle is set in seconds and the timer runs in milliseconds: 0.01 s becomes 10.
    EXPECT_EQ(chart->SamplingTimer().Interval(), 10);
    EXPECT_TRUE(chart->SamplingTimer().Running());
    Receive("#1F7;");
    // The sampling thread's rows reach the curve with each refresh pass.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The refresh has to be inside the condition, since rows only get into the curve
            // there. The wait ends at three points or fails after ten seconds.
            page->Passes().Refresh();
            return Points(1).size() >= 3;
        },
        10000));
    // Only the last point is certain to be 7: the timer was already running when the telegram
    // came, so earlier rows may hold the value from before.
    EXPECT_EQ(Points(1).back().second, 7);
    Disconnect();
    EXPECT_FALSE(chart->SamplingTimer().Running());
    EXPECT_EQ(TraceCount("StreamStart"), 1);
    EXPECT_EQ(TraceCount("StreamStop"), 1);
}

TEST_F(TimeChartTest, WindowPagesByOneSpanAndWaitsWhileZoomed) {
    // With a cycle of one second, the number of cycles equals the elapsed seconds, and the window
    // is 20 seconds wide.
    double duty = 1;
    chart->SetDutyCycle(duty);
    Compile();
    int64_t ms = 0;
    Cycles(20, ms);
    // A time of exactly 20 still fits the window 0 to 20; the 21st second is what turns the page
    // to 20 to 40.
    EXPECT_EQ(chart->WindowMin(), 0);
    EXPECT_EQ(chart->Plot()->xAxis->range().upper, 20);
    Cycles(1, ms);
    EXPECT_EQ(chart->WindowMin(), 20);
    EXPECT_EQ(chart->WindowMax(), 40);
    EXPECT_EQ(chart->Plot()->xAxis->range().lower, 20);
    EXPECT_EQ(chart->Marks(0).rangeMin, 20);

    // Zoomed: the page shifts are collected and applied together on return.
    chart->Plot()->ZoomTo(QRect(40, 20, 80, 60));
    const QCPRange zoomed = chart->Plot()->xAxis->range();
    Cycles(20, ms); // elapsed 41
    // At 41 seconds the page 20 to 40 is over, so one span of 20 is noted while the zoomed range
    // stays put. After the return and one more pass the window starts at 20 + 20 = 40.
    EXPECT_EQ(chart->PendingShift(), 20);
    EXPECT_EQ(chart->Plot()->xAxis->range(), zoomed);
    emit chart->Plot()->FullViewRequested();
    EXPECT_FALSE(chart->Plot()->Zoomed());
    Cycles(1, ms);
    EXPECT_EQ(chart->WindowMin(), 40);
    EXPECT_EQ(chart->WindowMax(), 60);

    // A start beyond the end keeps the span.
    double t = 30;
    chart->SetScaleTMin(t);
    EXPECT_EQ(chart->WindowMin(), 30);
    EXPECT_EQ(chart->WindowMax(), 50);
    t = 10;
    chart->SetScaleTMax(t);
    // The end 10 lies below the start 30, so the start is pulled along to 10 - 20 = -10.
    EXPECT_EQ(chart->WindowMin(), -10);
    EXPECT_EQ(chart->WindowMax(), 10);
    // A value range with the same rule.
    double y = 20;
    chart->SetYMin(1, y);
    chart->GetYMax(1, y);
    // The value axis began as 0 to 10. A start of 20 is past its end, so the end moves to 20 + 10
    // = 30.
    EXPECT_EQ(y, 30);
    EXPECT_EQ(chart->Axis(1)->range(), QCPRange(20, 30));
}

TEST_F(TimeChartTest, ControlChannelClearsOrResets) {
    std::string control = "#7";
    chart->SetControlSource(control);
    Compile();
    Receive("#1F2;");
    int64_t ms = 0;
    Cycles(3, ms);
    ASSERT_EQ(Points(1).size(), 3u);
    Receive("#7SCLEAR;");
    // The received text acts through a posted event; without this call the checks below would
    // still see the old points.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Points(1).empty());
    EXPECT_NEAR(chart->Elapsed(), 0.6, 1e-9) << "a clear keeps the time";
    Cycles(1, ms);
    // The clock ran on through the clear, so the first new point is at 0.8 and not at 0.2.
    EXPECT_NEAR(Points(1).front().first, 0.8, 1e-9);

    Receive("#7SHallo;");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Points(1).size(), 1u) << "other texts are ignored";
    Receive("#7F1;");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Points(1).size(), 1u) << "numbers do not reach the control channel";

    double t = 5;
    chart->SetScaleTMin(t);
    // Further words after the command do not stop it. Unlike a clear, a reset also sets the time
    // to 0, and the window is at the start of 5 set just before.
    Receive("#7SReset all;");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(Points(1).empty());
    EXPECT_EQ(chart->Elapsed(), 0);
    EXPECT_EQ(chart->WindowMin(), 5);
}

TEST_F(TimeChartTest, CurvesFollowTheirAxisAndDataListsAreCapped) {
    int axes = 2, qty = 3, axis = 4;
    chart->SetAxisQty(axes);
    chart->SetCurveQty(qty);
    chart->SetCurveAxis(2, axis);
    // With two axes in use, axis 4 is not cut to the nearest one, 2, but goes to axis 1. The
    // setter reports this through its argument.
    EXPECT_EQ(axis, 1);
    EXPECT_EQ(chart->Graph(2)->valueAxis(), chart->Axis(1));
    axis = 2;
    chart->SetCurveAxis(3, axis);
    EXPECT_EQ(chart->Graph(3)->valueAxis(), chart->Axis(2));
    bool right = false;
    chart->SetAxisLeft(2, right);
    EXPECT_EQ(chart->Axis(2)->axisType(), QCPAxis::atRight);
    // The side of a QCPAxis is fixed when it is created, so the other side needs another axis
    // object. Axis(2) is therefore asked for again, and curve 3 must have moved along with it.
    EXPECT_EQ(chart->Graph(3)->valueAxis(), chart->Axis(2));
    EXPECT_TRUE(chart->Axis(2)->visible());
    axes = 1;
    chart->SetAxisQty(axes);
    EXPECT_FALSE(chart->Axis(2)->visible());
    EXPECT_EQ(chart->Graph(3)->valueAxis(), chart->Axis(1)) << "a curve beyond the axes goes to axis 1";

    QVector<QCPGraphData> many;
    for (int k = 0; k < TPXTimeChart::kMaxPoints + 1; ++k)
        many.append(QCPGraphData(k, 1));
    // The true tells the container that the points are already in key order, so it need not sort
    // them.
    chart->Graph(1)->data()->add(many, true);
    chart->UpdateDisplay();
    EXPECT_EQ(chart->Graph(1)->data()->size(), TPXTimeChart::kMaxPoints + 1 - TPXTimeChart::kTrimPoints);
    // The keys count up from 0, so the first key left equals the number of points dropped. The
    // trim takes the oldest points, and a whole block of them although only one was too many.
    EXPECT_EQ(chart->Graph(1)->data()->constBegin()->key, TPXTimeChart::kTrimPoints);
    chart->ResetValue();
    EXPECT_EQ(chart->Graph(1)->data()->size(), 0);
}

TEST(TimeChartMarks, FixedIntervalMarksRefineWithTheZoom) {
    struct Case {
        double p, q;
        std::vector<double> marks;
        double ratio;
    } cases[] = {
        {0, 10, {0, 2, 4, 6, 8, 10}, 1},
        {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}, 10},
        {3, 7, {3, 4, 5, 6, 7}, 2},
        {-20, 40, {-16, 0, 16, 32}, 0.125},
        {5, 5, {}, 0},
        {6, 5, {}, 0},
    };
    TFixedIntervalChartSource s;
    s.rangeMin = 0;
    s.rangeMax = 10;
    // The nominal range 0 to 10 has a step of 2, and ratio is that step divided by the one used: 2
    // / 0.2 = 10 for 0 to 1, 2 / 16 = 0.125 for -20 to 40. Marks are multiples of the step, so the
    // last of these begins at -16 and not at -20. The two empty ranges give no marks, so their
    // ratio is not compared.
    for (const Case& c : cases) {
        std::vector<double> got;
        for (auto m : s.Marks(c.p, c.q)) {
            got.push_back(m.value);
            EXPECT_DOUBLE_EQ(m.ratio, c.ratio) << c.p << ".." << c.q;
        }
        EXPECT_EQ(got, c.marks) << c.p << ".." << c.q;
    }
    s.rangeMax = 0;
    EXPECT_TRUE(s.Marks(0, 1).empty()) << "an empty nominal range has no marks";
    s.rangeMax = 10;
    s.mode = 1;
    // In mode 1 the step changes by powers of two: the 2 passed in is halved three times to 0.25
    // here and doubled twice to 8 below.
    EXPECT_DOUBLE_EQ(s.RefinedStep(0.1, 2), 0.25);
    EXPECT_DOUBLE_EQ(s.RefinedStep(4, 2), 8);

    // The decimal logarithm of the absolute value is rounded away from zero: for 50 it is about
    // 1.7 and gives 2, for 0.5 about -0.3 and gives -1. Zero has no logarithm and gets -100.
    for (auto [x, m] : {std::pair{1.0, 0}, {10.0, 1}, {50.0, 2}, {0.5, -1}, {-0.05, -2}, {0.0, -100}})
        EXPECT_EQ(Magnitude(x), m) << x;
}

TEST_F(TimeChartTest, MarkTextsFollowTheAxisDecimals) {
    EXPECT_EQ(chart->MarkText(1, 0.2, 10), "0.2");
    int d = 0;
    chart->SetDecimal(1, d);
    EXPECT_EQ(chart->MarkText(1, 0.25, 1), "0");
    EXPECT_EQ(chart->MarkText(1, 0.25, 10), "0.2") << "zooming by ten adds a decimal";
    bool fixed = true;
    d = 2;
    chart->SetDecimal(0, d);
    chart->SetFixDecimal(0, fixed);
    // Fixed decimals fill up with zeros; without them the first check above shows "0.2" although
    // up to 20 places are allowed.
    EXPECT_EQ(chart->MarkText(0, 4, 1), "4.00");
    EXPECT_EQ(chart->MarkText(3, 4, 1), "") << "an axis beyond axisQty has no marks";
    // The plot asks the chart for its texts.
    chart->Plot()->replot();
    EXPECT_EQ(chart->Plot()->xAxis->tickVectorLabels().front(), "0.00");
}

TEST_F(TimeChartTest, CompileStateCoversEveryActiveCurve) {
    struct Case {
        const char* own;
        const char* second;
        int qty;
        TColor color;
    } cases[] = {{"", "", 2, px_color::kSilver},
                 {"#1", "", 2, px_color::kCompileValid},
                 {"", "#2", 2, px_color::kCompileValid},
                 {"#1", "#2+", 2, px_color::kCompileInvalid},
                 {"#1", "#2+", 1, px_color::kCompileValid}};
    // Each case sets both formulas and the count, so none depends on the one before. A faulty
    // formula in curve 2 counts only while two curves are in use: the last two cases differ in
    // nothing but the count.
    for (const Case& c : cases) {
        std::string own = c.own, second = c.second;
        int qty = c.qty;
        chart->SetSource(own);
        chart->SetCurveSource(2, second);
        chart->SetCurveQty(qty);
        Compile();
        chart->ShowCompileState();
        EXPECT_EQ(chart->PenColor(), c.color) << c.own << " / " << c.second << " / " << c.qty;
    }
}

TEST_F(TimeChartTest, TitleAndLayout) {
    EXPECT_TRUE(chart->TitleLabel()->isHidden());
    // The frame of 6 goes off on every side of the 300 by 200 chart: 300 - 12 = 288 and 200 - 12 =
    // 188.
    EXPECT_EQ(chart->Plot()->geometry(), QRect(6, 6, 288, 188));
    std::string name = "Druck", unit = "bar";
    chart->SetName(name);
    chart->SetUnit(unit);
    struct Case {
        bool name, unit;
        const char* text;
    } cases[] = {
        {true, true, "Druck in bar"}, {true, false, "Druck"}, {false, true, " in bar"}, {false, false, ""}};
    for (Case c : cases) {
        chart->SetShowName(c.name);
        chart->SetShowUnit(c.unit);
        EXPECT_EQ(chart->TitleLabel()->text(), c.text);
    }
    bool on = true;
    chart->SetShowName(on);
    // The title's height is measured from its own font, so the test does not depend on the fonts
    // installed. The plot starts at 11 + h and is 182 - h high, so its lower edge is at 193 for
    // any h.
    const int h = chart->TitleLabel()->fontMetrics().size(Qt::TextSingleLine, "Qg").height();
    EXPECT_EQ(chart->TitleLabel()->geometry(), QRect(12, 9, 282, h));
    EXPECT_EQ(chart->Plot()->geometry(), QRect(6, 11 + h, 288, 188 - h - 6));
}

// Only the curves and axes in use are written; a loaded chart puts its curves on their axes
// (InstrumentClassTest checks the round trip and the copy of every entry).
TEST_F(TimeChartTest, SectionWritesOnlyUsedCurvesAndAxes) {
    int qty = 3, axes = 2, w = 4, axis = 2;
    chart->SetCurveQty(qty);
    chart->SetAxisQty(axes);
    std::string f = "#3+1", title = "Druck";
    chart->SetCurveSource(3, f);
    chart->SetCurveStrength(2, w);
    chart->SetCurveAxis(3, axis);
    chart->SetAxisTitle(2, title);
    double y = -5, duty = 0.5;
    chart->SetYMin(2, y);
    chart->SetDutyCycle(duty);
    std::string control = "#9";
    chart->SetControlSource(control);
    uint32_t back = 0x00FFEE;
    chart->SetCurveBackColor(back);

    const std::string text = Section(*chart);
    // Entries are grouped by setting and not by curve: all sources, then all colours, then all
    // strengths. Each group stops at the third curve.
    EXPECT_TRUE(text.starts_with("PXTIMECHART\ndenom \"\"\ncurveQty 3\nsource1 \"#1\"\nsource2 \"\"\n"
                                 "source3 \"#3+1\"\ncurve1Color $001C46F0\ncurve2Color $00926221\n"
                                 "curve3Color $000F8815\ncurve1Strength 1\ncurve2Strength 4\n"
                                 "curve3Strength 1\nunit \"\"\n"))
        << text;
    EXPECT_NE(text.find("dutycycle 0,5\nuseTimeDate false\ncontrolSource \"#9\"\nfont"), std::string::npos);
    EXPECT_NE(text.find("curveBackColor $0000FFEE\nframeColor $00C0C0C0\nframewidth 6\nxAxisTitle \"\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("axis2Titel \"Druck\"\naxis2ShowLabel false\naxis2Left true\naxis2YMin -5\n"
                        "axis2YMax 10\naxis2YSpacing 5\naxis2Decimal 20\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("axis3Titel"), std::string::npos);
    EXPECT_EQ(text.find("source4"), std::string::npos);
    EXPECT_TRUE(text.ends_with("curve1axis 1\ncurve2axis 1\ncurve3axis 2\n")) << text;

    LoadText(text);
    auto* loaded = Last<TPXTimeChart>();
    // Guards the check that follows: if the load had added nothing, the chart would be compared
    // with itself.
    ASSERT_NE(loaded, chart);
    EXPECT_EQ(loaded->Graph(3)->valueAxis(), loaded->Axis(2));
    // Another chart with one curve writes only its own.
    auto* single = Add<TPXTimeChart>("#4");
    const std::string one = Section(*single);
    EXPECT_EQ(one.find("source2"), std::string::npos);
    EXPECT_EQ(one.find("axis2Titel"), std::string::npos);
    // Instances of a class share one entry set. Which curves and axes are written must therefore
    // be decided per chart, and writing the single-curve chart must leave nothing behind for this
    // one.
    EXPECT_EQ(Section(*chart), text);
}

TEST_F(TimeChartTest, ResetAndClearValuesEndAZoomSoPagingGoesOn) {
    double duty = 1;
    chart->SetDutyCycle(duty);
    std::string control = "#7";
    chart->SetControlSource(control);
    Compile();
    int64_t ms = 0;
    const std::function<void()> resets[] = {[&] {
                                                Receive("#7SReset;");
                                                QCoreApplication::sendPostedEvents();
                                            },
                                            [&] { chart->ResetValue(); }};
    for (const auto& reset : resets) {
        Cycles(5, ms);
        chart->Plot()->ZoomTo(QRect(40, 20, 80, 60));
        // 5 + 20 seconds run past the window's end at 20 while zoomed, so a page shift is held
        // back that the reset has to drop.
        Cycles(20, ms);
        ASSERT_TRUE(chart->Plot()->Zoomed());
        reset();
        EXPECT_FALSE(chart->Plot()->Zoomed());
        EXPECT_EQ(chart->PendingShift(), 0);
        EXPECT_EQ(chart->Plot()->xAxis->range(), QCPRange(0, 20));
        // A zoom rectangle changes the value axis too, so that one must also be back at its full
        // range.
        EXPECT_EQ(chart->Axis(1)->range(), QCPRange(0, 10));
        // The window pages again without a drag back to the full view.
        ms = 0;
        // The sampling timer and the test's own ms go back to zero together. The 21 cycles then
        // end at 21 seconds, just past the window 0 to 20.
        chart->SamplingTimer().Reset();
        Cycles(21, ms);
        EXPECT_EQ(chart->WindowMin(), 20);
        ms = 0;
    }
}

TEST_F(TimeChartTest, DateTimeModeMarksFormatsAndRestartAtConnect) {
    Compile();
    bool on = true;
    chart->SetUseTimeDate(on);
    EXPECT_EQ(chart->Plot()->xAxis->ticker().data(), &chart->DateMarks());
    const double start = chart->StartTime();
    EXPECT_NEAR(start, double(QDateTime::currentMSecsSinceEpoch()) / 1000, 2);
    // The window in wall-clock seconds from the start of the time base.
    EXPECT_EQ(chart->Plot()->xAxis->range(), QCPRange(start, start + 20));

    // Steps from the fixed list only, the smallest that keeps to the interval count.
    using S = TChartDateTimeSource;
    struct StepCase {
        double span;
        int count;
        double step;
        S::TStep format;
    } steps[] = {{20, 5, 10, S::kSec},
                 {240, 5, 60, S::kMin},
                 {3000, 5, 600, S::kMin},
                 {5 * 3600, 5, 3600, S::kHour},
                 {3 * 86400, 5, 86400, S::kDay},
                 {30 * 86400, 5, 7 * 86400, S::kWeek},
                 {100 * 86400, 5, 30 * 86400, S::kMonth},
                 {1000 * 86400, 5, 360 * 86400, S::kYear},
                 {4000 * 86400, 5, 1080 * 86400, S::kYear}};
    // The span divided by the count is taken up to the next step in the list: 20 / 5 = 4 gives 10
    // seconds, 240 / 5 = 48 gives 60, and 3000 / 5 = 600 fits exactly. A month counts as 30 days
    // and a year as 360, so 4000 / 5 = 800 days gives three years, 1080 days.
    for (StepCase c : steps) {
        EXPECT_EQ(S::StepFor(c.span, c.count), c.step) << c.span;
        EXPECT_EQ(S::StepOf(c.step), c.format) << c.span;
    }

    // Marks of a 20 s window every 10 s in the seconds format "nn.ss".
    chart->Plot()->replot();
    const QVector<QString> labels = chart->Plot()->xAxis->tickVectorLabels();
    const QVector<double> ticks = chart->Plot()->xAxis->tickVector();
    ASSERT_FALSE(ticks.isEmpty());
    // The window starts at the current time, so the ticks themselves cannot be predicted; only
    // their distance can be checked.
    for (qsizetype k = 1; k < ticks.size(); ++k)
        EXPECT_EQ(ticks[k] - ticks[k - 1], 10);
    EXPECT_EQ(labels.front(), QDateTime::fromMSecsSinceEpoch(qint64(ticks.front() * 1000)).toString("mm.ss"));
    // In the chart's formats mm is the month and nn the minute, while Qt writes MM and mm. Both
    // have to be swapped, or minutes would show as months.
    EXPECT_EQ(TChartDateTimeSource::ToQtFormat("dd.mm.yyyy hh:nn"), "dd.MM.yyyy hh:mm");

    // Rows are stamped with the wall clock; a connect restarts the time base.
    chart->Sample(0);
    page->Passes().Refresh();
    ASSERT_EQ(Points(1).size(), 1u);
    EXPECT_NEAR(Points(1).front().first, double(QDateTime::currentMSecsSinceEpoch()) / 1000, 2);
    // The new start must be truly later than the old one. Waiting until the clock has passed it
    // keeps a connect within the same instant from failing the comparison.
    ASSERT_TRUE(QTest::qWaitFor([&] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000 > start; }));
    Connect();
    EXPECT_GT(chart->StartTime(), start);
    Disconnect();

    // Back to seconds: the data goes and the time axis uses its interval marks again.
    on = false;
    chart->SetUseTimeDate(on);
    // The points carry wall-clock seconds, far outside a window of 0 to 20, so they cannot stay
    // when the mode changes back.
    EXPECT_TRUE(Points(1).empty());
    EXPECT_EQ(chart->Plot()->xAxis->range(), QCPRange(0, 20));
}

class TimeChartListingTest : public InstrumentListingTest {};

TEST_F(TimeChartListingTest, CurveRowsFollowTheCountAndOpenTheirPage) {
    auto* chart = Show<TPXTimeChart>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "Zeitdiagramm");
    // All ten rows exist from the start; the curve count only shows or hides them. Row k belongs
    // to curve k + 1.
    const auto rows = All<TEEEEingColSub>();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[2]->Caption(), "Eingang Kurve 3");
    auto visible = [&] {
        int n = 0;
        for (auto* r : rows)
            n += r->isHidden() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(visible(), 1);
    auto* qty = ByCaption<TEEEIntFeld>("Anzahl Kurven");
    ASSERT_TRUE(qty);
    for (auto [typed, shown] : {std::pair{"4", 4}, {"12", 10}, {"0", 1}, {"3", 3}}) {
        Type(qty->Edit(), typed);
        EXPECT_EQ(visible(), shown) << typed;
        EXPECT_EQ(chart->CurveQty(), shown);
    }
    // The curve page edits the curve it was opened for.
    rows[2]->Open();
    ASSERT_FALSE(listing->SubListings().empty());
    TEESubListing* page = listing->SubListings().front().get();
    EXPECT_EQ(page->Index(), 3);
    auto* strength = page->Find<TEEEIntFeld>();
    ASSERT_TRUE(strength);
    EXPECT_EQ(strength->Caption(), "Linienstärke");
    Type(strength->Edit(), "7");
    int w;
    chart->GetCurveStrength(3, w);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(page->Find<TEEEIndexTitel>()->Caption(), "Einstellungen Kurve 3");

    EXPECT_TRUE(ByCaption<TEEERealFeld>("Abtastperiode/Sek"));
    EXPECT_TRUE(ByCaption<TEEESubLister>("Achseneinstellungen"));
    EXPECT_TRUE(ByCaption<TEEESubLister>("Steuerkanal"));
    EXPECT_TRUE(ByCaption<TEEEFarbe>("Kurvenhintergrund"));
}

} // namespace

namespace {

TEST_F(TimeChartListingTest, AxisTimeAxisYAxisAndControlPages) {
    auto* chart = Show<TPXTimeChart>();
    auto* axesLink = ByCaption<TEEESubLister>("Achseneinstellungen");
    ASSERT_TRUE(axesLink && axesLink->SubListing());
    axesLink->Open();
    TEESubListing* axes = axesLink->SubListing();
    EXPECT_EQ(axes->Find<TEEETitel>()->Caption(), "Achseneinstellungen");
    std::vector<TEEESubLister*> links;
    for (TEEEintrag* e : axes->Entries())
        if (auto* l = dynamic_cast<TEEESubLister*>(e))
            links.push_back(l);
    // One link for the time axis and six for the Y axes, so links[i] opens the page of axis i,
    // with the time axis as 0.
    ASSERT_EQ(links.size(), 7u);
    EXPECT_EQ(links[0]->Caption(), "Einstellungen Zeitachse");
    EXPECT_EQ(links[2]->Caption(), "Einstellungen Y-Achse 2");
    EXPECT_FALSE(links[1]->isHidden());
    EXPECT_TRUE(links[2]->isHidden());
    auto* qty = axes->Find<TEEEIntFeld>();
    ASSERT_TRUE(qty);
    EXPECT_EQ(qty->Caption(), "Anzahl Y-Achsen");
    Type(qty->Edit(), "3");
    EXPECT_EQ(chart->AxisQty(), 3);
    EXPECT_FALSE(links[3]->isHidden());
    EXPECT_TRUE(links[4]->isHidden());

    // The time axis page edits axis 0.
    links[0]->Open();
    TEESubListing* time = links[0]->SubListing();
    EXPECT_EQ(time->Find<TEEETitel>()->Caption(), "Einstellungen Zeitachse");
    auto* window = time->Find<TEEERealPair>();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Caption(), "Zeitskala X");
    auto* spacing = time->Find<TEEEIntFeld>();
    ASSERT_TRUE(spacing);
    Type(spacing->Edit(), "4");
    int v;
    chart->GetSpacing(0, v);
    EXPECT_EQ(v, 4);
    // Find returns the first field of its type from a given place on. Starting one past the
    // spacing field gives the next integer field, the decimals.
    auto* decimals = time->Find<TEEEIntFeld>(
        size_t(std::find(time->Entries().begin(), time->Entries().end(), static_cast<TEEEintrag*>(spacing)) -
               time->Entries().begin()) +
        1);
    ASSERT_TRUE(decimals);
    EXPECT_EQ(decimals->Caption(), "Nachkommastellen");
    Type(decimals->Edit(), "2");
    chart->GetDecimal(0, v);
    EXPECT_EQ(v, 2);

    // A Y axis page edits the axis it was opened for.
    links[3]->Open();
    TEESubListing* y3 = links[3]->SubListing();
    EXPECT_EQ(y3->Index(), 3);
    EXPECT_EQ(y3->Find<TEEEIndexTitel>()->Caption(), "Einstellungen Y-Achse 3");
    auto* side = y3->Find<TEEEAuswahlFeld>();
    ASSERT_TRUE(side);
    EXPECT_EQ(side->Caption(), "Anordnung");
    auto* range = y3->Find<TEEERealPair>();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->Caption(), "Werteskala Y");
    auto* ySpacing = y3->Find<TEEEIntFeld>();
    ASSERT_TRUE(ySpacing);
    Type(ySpacing->Edit(), "8");
    chart->GetSpacing(3, v);
    EXPECT_EQ(v, 8);
    // The spacing typed on the page also has to reach the axis's mark source, where it is the
    // number of intervals.
    EXPECT_EQ(chart->Marks(3).count, 8);

    // The control page edits the control formula.
    auto* controlLink = ByCaption<TEEESubLister>("Steuerkanal");
    ASSERT_TRUE(controlLink);
    controlLink->Open();
    TEESubListing* control = controlLink->SubListing();
    auto* input = control->Find<TEEEEingang>();
    ASSERT_TRUE(input);
    Type(input->Edit(), "#7");
    std::string formula;
    chart->GetControlSource(formula);
    EXPECT_EQ(formula, "#7");
    EXPECT_TRUE(control->Find<TEEEBeschreibung>());
}

} // namespace

TEST_F(TimeChartTest, ANewChartsAxesStartWithTwoPlacesAndAStatedFontSize) {
    auto* loaded = Add<TPXTimeChart>("#1");
    auto* added = Add<TPXTimeChart>("#1");
    added->TakeNewDefaults(); // as the editor does for a chart the user adds
    // Index 0 is the time axis, so the loop runs up to and including kYAxes. Only the chart that
    // took the new defaults has the new places and font size; the other keeps 20 places.
    for (int i = 0; i <= TPXChart::kYAxes; ++i) {
        SCOPED_TRACE(i);
        int places = 0;
        TFLFont font;
        loaded->GetDecimal(i, places);
        EXPECT_EQ(places, 20) << "a file without the key keeps what it always had";
        added->GetDecimal(i, places);
        EXPECT_EQ(places, TPXChart::kNewDecimals);
        added->GetScaleFont(i, font);
        EXPECT_EQ(font.size, TPXChart::kNewFontSize);
        added->GetTitleFont(i, font);
        EXPECT_EQ(font.size, TPXChart::kNewFontSize);
    }
}
