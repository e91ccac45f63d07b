// What both charts share, driven like a user: the mouse tools on the plot (rectangle zoom,
// drag to the top left for the full view, Ctrl+wheel zoom, right-drag pan, Ctrl+right-drag
// horizontal pan), the font that also sets the marks of the bottom axis and axis 1, and the
// run-mode tools: read-out cursors, pause, picture and data exports, the menu and the legend.
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/chart_common/chart_curves.h"
#include "instruments/chart_common/chart_texts.h"
#include "instruments/chart_common/chart_tools.h"
#include "instruments/time_chart/time_chart.h"
#include "instruments/xy_chart/xy_chart.h"
#include "panel/fl_font.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Drives the plot with hand-made Qt events sent straight to the widget, so no real pointer is
// involved. Positions are given in chart coordinates through At() and turned into pixels, which
// keeps the cases independent of margins and label widths.
class ChartToolsTest : public OutputTest {
protected:
    // Each case runs on a time chart and on an XY chart of 600 x 400.
    void ForBothCharts(const std::function<void(TPXChart&)>& check) {
        const std::function<TPXChart*()> makers[] = {[this] { return Add<TPXTimeChart>("#1"); },
                                                     [this] { return Add<TPXXYChart>("#1"); }};
        // Both charts come from the same fixture page, the XY chart being added after the checks
        // on the time chart have run. A case that searches the sheet for a chart therefore has to
        // compare the class tag too.
        for (const auto& make : makers) {
            TPXChart* chart = make();
            chart->resize(600, 400);
            // Two value axes, because the zoom and font cases compare axis 2 with axis 1.
            int axes = 2;
            chart->SetAxisQty(axes);
            // QCustomPlot lays out its axis rect during a replot. Without this one coordToPixel
            // would still work from the size before the resize, and the mouse positions would miss
            // their targets.
            chart->Plot()->replot();
            SCOPED_TRACE(chart->ClassTag());
            // A fatal assertion inside check leaves just the lambda, so the second chart is still
            // tested after the first one failed. The trace above tells which chart a failure
            // belongs to.
            check(*chart);
        }
    }
    static void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Qt reports the buttons held after the event: none on a release, the pressed one during a
        // drag. A move with Qt::NoButton is thus a plain hover, which the cursor cases use.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // A move carries no causing button, that is, button() is NoButton while buttons() still
        // holds the dragged one. Handlers that tell a drag from a hover by buttons() depend on
        // this pair.
        QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(w, &e);
    }
    // A press, two moves and a release. With from equal to to, the moves stay on the pressed pixel
    // and the whole sequence is a click, which is how the cases below click.
    static void Drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button,
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(w, QEvent::MouseButtonPress, from, button, mods);
        Mouse(w, QEvent::MouseMove, (from + to) / 2, button, mods);
        Mouse(w, QEvent::MouseMove, to, button, mods);
        Mouse(w, QEvent::MouseButtonRelease, to, button, mods);
    }
    static void Wheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers mods) {
        // The turn goes into the angle delta, where 120 is one notch of a usual wheel; the pixel
        // delta stays empty.
        QWheelEvent e(QPointF(pos), w->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // The pixel of a plot coordinate (bottom axis, axis 1).
    static QPoint At(TPXChart& c, double x, double y) {
        // Truncates to whole pixels, so a position can be off by nearly one pixel. With 20 units
        // over less than 600 pixels that is about 0.04, which is why the cases allow 0.2.
        return QPoint(int(c.Axis(0)->coordToPixel(x)), int(c.Axis(1)->coordToPixel(y)));
    }
};

TEST_F(ChartToolsTest, LeftDragZoomsIntoTheRectangleAndBackToTheTopLeftGivesTheFullView) {
    ForBothCharts([](TPXChart& c) {
        // The full view, kept for the exact comparison at the end of the case.
        const QCPRange x = c.Axis(0)->range(), y1 = c.Axis(1)->range(), y2 = c.Axis(2)->range();
        // From (5, 8) to (10, 4) runs right and down on the screen, since values grow upwards.
        // That direction zooms in, and the corners become the new limits: 5..10 at the bottom and
        // 4..8 on axis 1.
        Drag(c.Plot(), At(c, 5, 8), At(c, 10, 4), Qt::LeftButton);
        EXPECT_TRUE(c.Plot()->Zoomed());
        EXPECT_NEAR(c.Axis(0)->range().lower, 5, 0.2);
        EXPECT_NEAR(c.Axis(0)->range().upper, 10, 0.2);
        EXPECT_NEAR(c.Axis(1)->range().lower, 4, 0.2);
        EXPECT_NEAR(c.Axis(1)->range().upper, 8, 0.2);
        // Every shown value axis follows the same fraction.
        EXPECT_NEAR(c.Axis(2)->range().lower, 4, 0.2);
        c.Plot()->replot();

        // A click without a rectangle changes nothing.
        const QCPRange zoomed = c.Axis(0)->range();
        Drag(c.Plot(), At(c, 7, 6), At(c, 7, 6), Qt::LeftButton);
        EXPECT_EQ(c.Axis(0)->range(), zoomed);

        // Both corners lie inside the zoomed view, and the drag runs left and up. The ranges are
        // then compared without tolerance, so the full view has to be put back as it was, not
        // worked out by an inverse zoom with rounding errors.
        Drag(c.Plot(), At(c, 9, 5), At(c, 6, 7), Qt::LeftButton);
        EXPECT_FALSE(c.Plot()->Zoomed());
        EXPECT_EQ(c.Axis(0)->range(), x);
        EXPECT_EQ(c.Axis(1)->range(), y1);
        EXPECT_EQ(c.Axis(2)->range(), y2);
    });
}

TEST_F(ChartToolsTest, CtrlWheelZoomsAtTheMouseAndAPlainWheelPassesOn) {
    ForBothCharts([](TPXChart& c) {
        const QCPRange x = c.Axis(0)->range();
        Wheel(c.Plot(), At(c, 10, 5), 120, Qt::NoModifier);
        EXPECT_EQ(c.Axis(0)->range(), x);
        EXPECT_FALSE(c.Plot()->Zoomed());
        Wheel(c.Plot(), At(c, 10, 5), 120, Qt::ControlModifier);
        EXPECT_TRUE(c.Plot()->Zoomed());
        // One notch shrinks the range to 85 %: 20 units become 17 and the 10 of axis 1 become 8.5.
        // The mouse stands on the middle of the view, so the centre stays at 10 and the bottom
        // axis shows about 1.5..18.5.
        EXPECT_NEAR(c.Axis(0)->range().size(), x.size() * 0.85, 0.05);
        EXPECT_NEAR(c.Axis(0)->range().center(), 10, 0.2);
        EXPECT_NEAR(c.Axis(1)->range().size(), 10 * 0.85, 0.05);
        // Two notches back, where one would do little more than undo the step before. The range
        // ends up wider than at the start, so zooming out does not stop at the full view.
        Wheel(c.Plot(), At(c, 10, 5), -240, Qt::ControlModifier);
        EXPECT_GT(c.Axis(0)->range().size(), x.size());
    });
}

TEST_F(ChartToolsTest, RightDragPansAndWithCtrlOnlyHorizontally) {
    ForBothCharts([](TPXChart& c) {
        const QCPRange x = c.Axis(0)->range(), y = c.Axis(1)->range();
        // Dragging the content right and down shows smaller times and larger values.
        Drag(c.Plot(), At(c, 10, 5), At(c, 12, 3), Qt::RightButton);
        EXPECT_TRUE(c.Plot()->Zoomed());
        EXPECT_NEAR(c.Axis(0)->range().lower, x.lower - 2, 0.2);
        EXPECT_NEAR(c.Axis(1)->range().lower, y.lower + 2, 0.2);
        // A pan shifts the range and leaves its size alone, hence the much tighter tolerance than
        // for the position.
        EXPECT_NEAR(c.Axis(0)->range().size(), x.size(), 1e-9);

        // The new reference is the view already panned, and At() converts with it as well. The
        // second drag moves 2 units left and 3 up, but with Ctrl the upward part must leave axis 1
        // exactly as it was.
        const QCPRange y0 = c.Axis(1)->range(), x0 = c.Axis(0)->range();
        Drag(c.Plot(), At(c, 10, 5), At(c, 8, 8), Qt::RightButton, Qt::ControlModifier);
        EXPECT_NEAR(c.Axis(0)->range().lower, x0.lower + 2, 0.2);
        EXPECT_EQ(c.Axis(1)->range(), y0);
    });
}

TEST_F(ChartToolsTest, TheFontAlsoSetsTheMarksAndIsKeptInTheSection) {
    ForBothCharts([this](TPXChart& c) {
        TFLFont font;
        // Starts from the chart's present font, so the attributes not set below keep their values.
        c.GetFont(font);
        font.size = 15;
        font.name = "DejaVu Serif";
        c.SetFont(font);
        for (int axis : {0, 1}) {
            TFLFont marks;
            c.GetScaleFont(axis, marks);
            EXPECT_EQ(marks.size, 15) << axis;
            EXPECT_EQ(marks.name, "DejaVu Serif") << axis;
            EXPECT_EQ(c.Axis(axis)->tickLabelFont().pointSize(), 15) << axis;
        }
        // Axis 2 has a font of its own that the chart's font must not touch.
        TFLFont other;
        c.GetScaleFont(2, other);
        EXPECT_NE(other.size, 15);

        // Round trip through the project text. The loaded chart is found by its class tag and must
        // be another object than c, or the checks would read back the font just set instead of the
        // one from the text.
        const std::string text = Section(c);
        LoadText(text);
        TPXChart* loaded = nullptr;
        for (TPXElement* e : page->CurrentSheet()->Instruments())
            if (auto* ch = dynamic_cast<TPXChart*>(e); ch && ch->ClassTag() == c.ClassTag())
                loaded = ch;
        ASSERT_NE(loaded, &c);
        TFLFont marks;
        loaded->GetScaleFont(0, marks);
        EXPECT_EQ(marks.size, 15);
        EXPECT_EQ(loaded->Axis(1)->tickLabelFont().pointSize(), 15);
        EXPECT_EQ(Section(*loaded), text);
    });
}

} // namespace

namespace {

// The decimated drawing keeps what a 1-pixel pen would show: per pixel column of the time
// chart the first, lowest, highest and last point; on the XY chart every change of pixel, in
// order, and nothing twice in a row.
TEST_F(ChartToolsTest, DecimatedCurvesKeepTheExtremesOfEveryPixel) {
    auto* time = Add<TPXTimeChart>("#1");
    time->resize(600, 400);
    time->Plot()->replot();
    auto* graph = dynamic_cast<TDecimatedGraph*>(time->Graph(1));
    ASSERT_TRUE(graph);
    // 50 points per pixel column over 0..20 s, a spike in the middle of the run.
    QVector<QCPGraphData> data;
    // The filler values 5.00, 5.01 and 5.02 differ by less than a pixel on an axis of 10 units and
    // under 400 pixels. The spike to 9.5 at k = n / 2, about 10 s, is the one feature a careless
    // thinning could lose.
    const int n = 50 * int(time->Plot()->axisRect()->width());
    for (int k = 0; k < n; ++k)
        data.append(QCPGraphData(20.0 * k / n, k == n / 2 ? 9.5 : 5 + (k % 3) * 0.01));
    // The flag tells QCustomPlot that the data is already sorted by key, which holds because k
    // rises from point to point.
    graph->data()->set(data, true);
    const QPolygonF drawn = graph->DrawnPoints();
    // Four points per column at most, with a few spare for the edges, so 50 points per column
    // shrink to less than a tenth. The lower bound asks for about one point per column, so no
    // stretch of the curve may go missing.
    EXPECT_LE(drawn.size(), 4 * time->Plot()->axisRect()->width() + 4);
    EXPECT_GT(drawn.size(), time->Plot()->axisRect()->width() - 2);
    const double spike = time->Axis(1)->coordToPixel(9.5);
    EXPECT_TRUE(
        std::any_of(drawn.begin(), drawn.end(), [&](QPointF p) { return std::abs(p.y() - spike) < 1; }));
    // Within a column the lowest and highest points have to come out in time order. Sorted by
    // value instead, the line would run backwards.
    for (qsizetype k = 1; k < drawn.size(); ++k)
        ASSERT_LE(drawn[k - 1].x(), drawn[k].x()) << k;

    auto* xy = Add<TPXXYChart>("#1");
    xy->resize(600, 400);
    xy->Plot()->replot();
    // One curve object serves the cases below in turn; set() replaces the data of the case before.
    auto* curve = dynamic_cast<TDecimatedCurve*>(xy->XYCurve(1));
    ASSERT_TRUE(curve);
    struct Case {
        std::vector<std::pair<double, double>> points;
        // Points left after thinning. In the first case 5, 5.0001 and 5 fall on one pixel and
        // count once, then 15 and the return to 5 add one each: 3.
        size_t drawn;
    } cases[] = {
        {{{5, 5}, {5.0001, 5.0001}, {5, 5}, {15, 5}, {5, 5}}, 3}, // back and forth, same pixel in a row
        {{{1, 1}, {19, 9}, {1, 1}}, 3},                           // revisits keep their order
        {{{2, 2}, {2, NAN}, {2, 2}}, 1},                          // a gap is passed over
    };
    for (const Case& c : cases) {
        QVector<QCPCurveData> d;
        for (size_t k = 0; k < c.points.size(); ++k)
            d.append(QCPCurveData(double(k), c.points[k].first, c.points[k].second));
        // The curve parameter is the index k, so the points are already in order and the curve is
        // drawn in the order given, even where X goes back.
        curve->data()->set(d, true);
        EXPECT_EQ(size_t(curve->DrawnPoints().size()), c.drawn) << c.points.size();
    }
}

} // namespace

namespace {

// Both charts fed with known values, for the run-mode tools: the read-out cursors, pause, the
// picture and data exports, the menu and the legend.
class ChartTakeAwayTest : public ChartToolsTest {
protected:
    // One expected row of the export. Curve i stands at y[i - 1] here, while the chart's own
    // readings are indexed by the curve number itself.
    struct Row {
        double x;                             // time (time chart) or X (XY chart)
        std::vector<std::optional<double>> y; // per curve; none: no point of that curve
    };

    // Feeds values in the same notation the export writes. The comparisons below are exact, so the
    // text has to read back to the very same double.
    static std::string Num(double v) { return ChartDataNumber(v); }

    // A time chart reading #1 and #2, sampled every 0.2 s with #1 = 1.5 k and #2 = 100 - 0.25 k
    // at sample k = 1..n; curve 2 joins at sample joins.
    TPXTimeChart* TimeChart(int n, int joins = 1) {
        auto* c = Add<TPXTimeChart>("#1");
        c->resize(600, 400);
        std::string second = "#2";
        c->SetCurveSource(2, second);
        // After the sources are set and before the first value is received, so that the samples
        // read both inputs.
        Compile();
        Feed(*c, 1, n, joins);
        return c;
    }
    // Sample k is taken at 200 * k ms. Later calls go on with the next k, as in Feed(c, 11, 12)
    // after ten samples, so time keeps rising and timeRows[k - 1] stays the row of sample k.
    void Feed(TPXTimeChart& c, int from, int to, int joins = 1) {
        for (int k = from; k <= to; ++k) {
            // Each receive's refresh pass drains the sample before, so a new row width loses none.
            Receive("#1F" + Num(1.5 * k) + ";");
            Receive("#2F" + Num(100 - 0.25 * k) + ";");
            int qty = k >= joins ? 2 : 1;
            // The width is set just before the sample it applies to. With joins = 4, samples 1 to
            // 3 carry curve 1 alone, and curve 2 gets no point there rather than a zero.
            c.SetCurveQty(qty);
            c.Sample(200 * k);
            timeRows.push_back({double(200 * k) / 1000.0,
                                {1.5 * k, k >= joins ? std::optional(100 - 0.25 * k) : std::nullopt}});
        }
        // The last sample has no later receive to drain it, so it takes a refresh of its own;
        // otherwise the chart would lack its newest point.
        page->Passes().Refresh();
    }

    // An XY chart with X #1 and Y inputs #2, #3; curve 2 joins at the fourth point.
    TPXXYChart* XYChart() {
        auto* c = Add<TPXXYChart>("#1");
        c->resize(600, 400);
        std::string y1 = "#2", y2 = "#3";
        c->SetCurveSource(1, y1);
        c->SetCurveSource(2, y2);
        Compile();
        // Deliberately out of order, with no X twice: the export has to keep the order of arrival,
        // and the cursor case finds a row by its X.
        const double xs[] = {3, 1, 4, 1.5, 9, 2.6};
        for (int k = 0; k < 6; ++k) {
            int qty = k >= 3 ? 2 : 1;
            c->SetCurveQty(qty);
            const double y1v = 5 + k * 0.5, y2v = -1.25 * k;
            Receive("#2F" + Num(y1v) + ";");
            Receive("#3F" + Num(y2v) + ";");
            // X comes last because its arrival adds the point, with the Y values received until
            // then. Sent first, it would pair with the Y values of the point before.
            Receive("#1F" + Num(xs[k]) + ";");
            xyRows.push_back({xs[k], {y1v, k >= 3 ? std::optional(y2v) : std::nullopt}});
        }
        return c;
    }

    // The CSV text against the rows of the given range, in order.
    static void ExpectCsv(const std::string& csv, const std::string& heading, const std::vector<Row>& rows,
                          double from, double to) {
        std::vector<std::string> lines;
        // Splits at newlines and insists on one after the last line too, as a file cut short would
        // otherwise look complete.
        for (size_t start = 0; start < csv.size();) {
            const size_t end = csv.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "the last line ends with a newline";
            lines.push_back(csv.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], heading);
        size_t line = 1;
        for (const Row& r : rows) {
            // Both ends count as inside. For 1..3 the XY rows with X 3, 1, 1.5 and 2.6 remain, in
            // the order they were fed.
            if (r.x < from || r.x > to)
                continue;
            ASSERT_LT(line, lines.size()) << r.x;
            std::vector<std::string> cells;
            std::string cell;
            // The added comma closes the last cell, so an empty one at the end still counts:
            // "0.2,1.5," gives three cells. Data rows hold plain numbers, so quoting needs no care
            // here.
            for (char ch : lines[line] + ",")
                if (ch == ',') {
                    cells.push_back(cell);
                    cell.clear();
                } else {
                    cell += ch;
                }
            ASSERT_EQ(cells.size(), r.y.size() + 1) << lines[line];
            // Reads with a decimal point whatever the locale. A cell without a number leaves NAN,
            // which equals nothing and so fails the comparison.
            const auto number = [](const std::string& s) {
                double v = NAN;
                std::from_chars(s.data(), s.data() + s.size(), v);
                return v;
            };
            EXPECT_EQ(number(cells[0]), r.x) << lines[line];
            for (size_t i = 0; i < r.y.size(); ++i) {
                // Where a curve has no point the cell must be empty; a zero or a repeated value
                // would invent a measurement.
                if (r.y[i])
                    EXPECT_EQ(number(cells[i + 1]), *r.y[i]) << lines[line];
                else
                    EXPECT_EQ(cells[i + 1], "") << lines[line];
            }
            ++line;
        }
        EXPECT_EQ(line, lines.size()) << "no rows beyond the range";
    }

    // Finds the action by its object name, which does not depend on the caption shown. A missing
    // name is reported here, and callers get null.
    static QAction* Action(QMenu& menu, const char* name) {
        for (QAction* a : menu.actions())
            if (a->objectName() == name)
                return a;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // Triggers the named action of a freshly filled menu, as a user picking it would.
    static void Pick(TPXChart& c, const char* name) {
        QMenu menu;
        c.Tools()->FillMenu(menu);
        if (QAction* a = Action(menu, name))
            a->trigger();
    }
    // Counts pixels of exactly this colour; pixels blended by antialiasing do not match, so the
    // cases ask for a minimum number and not for an exact one. grab() also paints a widget that is
    // not on the screen. A null rectangle means the whole widget.
    static int PixelsOf(QWidget* w, const QColor& color, QRect within = QRect()) {
        const QImage img = w->grab().toImage();
        const QRect r = within.isNull() ? img.rect() : within;
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += img.pixelColor(x, y) == color ? 1 : 0;
        return n;
    }
    // Rounds to the nearest pixel, closer than At(), because the cursor cases must hit a given
    // sample. The height is the middle of the plot, as these cases depend on X alone.
    static QPoint AtTime(TPXChart& c, double x) {
        return QPoint(int(std::lround(c.Axis(0)->coordToPixel(x))), c.Plot()->axisRect()->center().y());
    }

    // What has been fed so far, filled by Feed() and XYChart() and used as the expected result.
    std::vector<Row> timeRows, xyRows;
};

TEST_F(ChartTakeAwayTest, CsvHoldsTheFedValuesAllOrTheVisibleRange) {
    TPXTimeChart* time = TimeChart(12, 4);
    ExpectCsv(ChartCsv(*time, false), "Zeit (s),#1,#2", timeRows, -INFINITY, INFINITY);
    // Set by hand and marked as zoomed, the state a mouse zoom leaves behind. Samples 3 to 7, at
    // 0.6 to 1.4 s, fall inside, so five rows are expected.
    time->Axis(0)->setRange(0.5, 1.5);
    time->Plot()->SetZoomed(true);
    ExpectCsv(ChartCsv(*time, true), "Zeit (s),#1,#2", timeRows, 0.5, 1.5);

    TPXXYChart* xy = XYChart();
    ExpectCsv(ChartCsv(*xy, false), "X,#2,#3", xyRows, -INFINITY, INFINITY);
    xy->Axis(0)->setRange(1, 3);
    ExpectCsv(ChartCsv(*xy, true), "X,#2,#3", xyRows, 1, 3);

    // Through the file the menu's export writes.
    QTemporaryDir dir;
    const QString path = dir.filePath("xy.csv");
    ASSERT_TRUE(xy->Tools()->SaveData(path, false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), ChartCsv(*xy, false));
    // The folder does not exist, so the file cannot be opened and the export has to report the
    // failure.
    EXPECT_FALSE(xy->Tools()->SaveData(dir.filePath("missing/xy.csv"), false));
}

// Names come from project files: in a data file they stay one plain field that no spreadsheet
// takes for a formula.
TEST_F(ChartTakeAwayTest, CsvFieldsStayPlainText) {
    // A leading =, +, - or @ gets an apostrophe in front. A comma, a quote or a leading blank puts
    // the field in quotes, with inner quotes doubled and the apostrophe inside them. Line breaks
    // and tabs become blanks, so a row stays one line.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"#2", "#2"},         {"-#2", "'-#2"},      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},        {"@a", "'@a"},        {"#2*1,5", "\"#2*1,5\""},
        {"a\nb\tc", "a b c"}, {" pad", "\" pad\""}, {"温度", "温度"}};
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(c.in)), c.out) << c.in;

    auto* xy = Add<TPXXYChart>("#1");
    int qty = 3;
    xy->SetCurveQty(qty);
    std::string minus = "-#2";
    xy->SetCurveSource(2, minus);
    // Without data the export is just the heading. Curves 1 and 3 have no source and fall back to
    // their numbered names, while the name of curve 2 gets its apostrophe.
    EXPECT_EQ(ChartCsv(*xy, false), "X,Kurve 1,'-#2,Kurve 3\n");
}

TEST_F(ChartTakeAwayTest, PicturesHaveTheRequestedSizeAndShowTheCurves) {
    TPXTimeChart* time = TimeChart(60);
    // The sixtieth sample of #1 is 1.5 * 60 = 90, so the axis is raised to 100 to keep the curve
    // inside the plot and its colour in the picture.
    double top = 100;
    time->SetYMax(1, top);
    bool on = true;
    // The time chart gets a caption and the XY chart none, so the shown size is checked both with
    // and without the extra height.
    time->SetShowName(on);
    std::string name = "Pumpe";
    time->SetName(name);
    TPXXYChart* xy = XYChart();
    QTemporaryDir dir;
    const QColor curve = ToQColor(TPXChart::kDefaultColors[1]);
    for (TPXChart* c : std::initializer_list<TPXChart*>{time, xy}) {
        SCOPED_TRACE(c->ClassTag());
        c->Plot()->replot();
        // Drawing at another size lays the plot out anew. The rectangle is kept to check
        // afterwards that the chart on screen got its own layout back.
        const QRect layout = c->Plot()->axisRect()->rect();
        const QSize shown = c->Tools()->ShownSize();
        EXPECT_EQ(shown.width(), c->Plot()->width());
        if (c == time)
            EXPECT_GT(shown.height(), c->Plot()->height() + c->TitleLabel()->height()) << "with the caption";
        else
            EXPECT_EQ(shown.height(), c->Plot()->height());
        // The size on screen and a foreign one, so that a picture which ignores the requested size
        // is noticed.
        for (QSize size : {shown, QSize(640, 360)}) {
            for (const char* suffix : {"png", "svg", "pdf"}) {
                SCOPED_TRACE(suffix);
                const QString path = dir.filePath(QString("chart.") + suffix);
                ASSERT_TRUE(c->Tools()->SavePicture(path, size));
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                if (std::string_view(suffix) == "png") {
                    const QImage img = QImage::fromData(bytes, "PNG");
                    EXPECT_EQ(img.size(), size);
                    int n = 0;
                    for (int y = 0; y < img.height(); ++y)
                        for (int x = 0; x < img.width(); ++x)
                            n += img.pixelColor(x, y) == curve ? 1 : 0;
                    EXPECT_GT(n, 10);
                } else if (std::string_view(suffix) == "svg") {
                    QSvgRenderer svg(bytes);
                    EXPECT_TRUE(svg.isValid());
                    EXPECT_EQ(svg.viewBoxF().size(), QSizeF(size));
                    EXPECT_TRUE(bytes.contains(curve.name().toLatin1())) << "curve colour drawn";
                } else {
                    EXPECT_TRUE(bytes.startsWith("%PDF-"));
                    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
                    // The page is the picture's size in points.
                    const QRegularExpression box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
                    // Latin-1 maps each byte to one character, so binary parts of the PDF cannot
                    // upset the search. One pixel becomes one point: 640 x 360 gives a page of 640
                    // x 360 points.
                    const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
                    ASSERT_TRUE(m.hasMatch());
                    EXPECT_EQ(m.captured(1).toDouble(), size.width());
                    EXPECT_EQ(m.captured(2).toDouble(), size.height());
                }
            }
        }
        // Back on screen at its own size.
        EXPECT_EQ(c->Plot()->axisRect()->rect(), layout);
    }

    // Copy: the picture as shown.
    Pick(*time, "copyPicture");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), time->Tools()->ShownSize());
}

TEST_F(ChartTakeAwayTest, TheCursorReadsEveryCurveAtTheMouse) {
    TPXTimeChart* time = TimeChart(10, 3);
    std::string unit = "V";
    time->SetUnit(unit);
    // Two fixed decimals, so the readout below shows 6.00 and not 6.
    int decimals = 2;
    bool fixed = true;
    time->SetDecimal(1, decimals);
    time->SetFixDecimal(1, fixed);
    time->Plot()->replot();
    Pick(*time, "readValues");
    ASSERT_TRUE(time->Tools()->ReadValues());
    // Without mouse tracking Qt delivers moves just while a button is held, and the cursor would
    // not follow a plain hover.
    EXPECT_TRUE(time->Plot()->hasMouseTracking());
    struct Case {
        double at;  // mouse time
        int sample; // the nearest sample
    } cases[] = {{0.85, 4}, {0.95, 5}, {0.1, 1}, {1.32, 7}, {50, 10}};
    // Samples lie 0.2 s apart and the nearest one wins: 0.85 reads sample 4 at 0.8 s, 0.95 reads
    // sample 5 at 1.0 s, and 0.1, before the first sample, reads sample 1. The time 50 lies
    // outside the 0..20 window, where there must be no reading.
    for (const Case& c : cases) {
        Mouse(time->Plot(), QEvent::MouseMove, AtTime(*time, c.at), Qt::NoButton);
        const auto r = time->Tools()->Hover();
        if (c.at > 20) {
            EXPECT_FALSE(r) << "off the plot area";
            continue;
        }
        ASSERT_TRUE(r) << c.at;
        const Row& row = timeRows[size_t(c.sample - 1)];
        EXPECT_EQ(r->x, row.x) << c.at;
        EXPECT_EQ(r->y[1], *row.y[0]) << c.at;
        if (row.y[1])
            EXPECT_EQ(r->y[2], *row.y[1]) << c.at;
        else
            EXPECT_TRUE(std::isnan(r->y[2])) << "curve 2 had no sample yet";
    }
    // Sample 4: #1 is 1.5 * 4 = 6 and #2 is 100 - 0.25 * 4 = 99.
    Mouse(time->Plot(), QEvent::MouseMove, AtTime(*time, 0.8), Qt::NoButton);
    const QStringList lines = time->Tools()->ReadoutLines(*time->Tools()->Hover(), nullptr);
    EXPECT_EQ(lines, (QStringList{"0.8 s", "#1: 6.00 V", "#2: 99.00 V"}));
    time->Tools()->PointerGone();
    EXPECT_FALSE(time->Tools()->Hover());

    // The XY chart: every curve's point nearest to the mouse's X.
    TPXXYChart* xy = XYChart();
    xy->Plot()->replot();
    xy->Tools()->SetReadValues(true);
    struct XYCase {
        double at;
        double x1, x2; // X of the nearest point of curve 1 and 2
    } xyCases[] = {{3.2, 3, 2.6}, {3.6, 4, 2.6}, {6.4, 4, 9}, {7, 9, 9}, {1.2, 1, 1.5}};
    // Curve 2 has points just at X 1.5, 9 and 2.6, so the curves can settle on different ones. At
    // 6.4 curve 1 takes 4, which is 2.4 away against 2.6 for 9, while curve 2 takes 9, since its
    // 2.6 is 3.8 away.
    for (const XYCase& c : xyCases) {
        xy->Tools()->PointerAt(AtTime(*xy, c.at));
        const auto r = xy->Tools()->Hover();
        ASSERT_TRUE(r) << c.at;
        // On the XY chart the reading's x is the mouse's own position, within a pixel; the X of
        // the point found for a curve is in at[].
        EXPECT_NEAR(r->x, c.at, 0.05);
        for (int i : {1, 2}) {
            const double want = i == 1 ? c.x1 : c.x2;
            EXPECT_EQ(r->at[size_t(i)], want) << c.at << " curve " << i;
            const auto row = std::find_if(xyRows.begin(), xyRows.end(),
                                          [&](const Row& w) { return w.x == want && w.y[size_t(i - 1)]; });
            ASSERT_NE(row, xyRows.end());
            EXPECT_EQ(r->y[size_t(i)], *row->y[size_t(i - 1)]) << c.at << " curve " << i;
        }
    }
}

TEST_F(ChartTakeAwayTest, APinnedReadingShowsTheDifference) {
    TPXTimeChart* time = TimeChart(10);
    time->Plot()->replot();
    TChartTools& tools = *time->Tools();
    tools.SetReadValues(true);
    const QPoint pin = AtTime(*time, 0.4), now = AtTime(*time, 1.2);
    // A click, not a drag. With the cursor on it pins the reading, and the view must stay
    // unzoomed.
    Drag(time->Plot(), pin, pin, Qt::LeftButton);
    ASSERT_TRUE(tools.Pinned());
    EXPECT_EQ(tools.Pinned()->x, 0.4);
    EXPECT_FALSE(time->Plot()->Zoomed());
    Mouse(time->Plot(), QEvent::MouseMove, now, Qt::NoButton);
    const auto hover = tools.Hover();
    ASSERT_TRUE(hover);
    const QStringList lines = tools.ReadoutLines(*hover, &*tools.Pinned());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "1.2 s   \u0394 " + time->BottomText(1.2 - 0.4, true));
    for (int i : {1, 2}) {
        // Sample 6 at 1.2 s less sample 2 at 0.4 s: 9 - 3 = 6 for curve 1 and 98.5 - 99.5 = -1 for
        // curve 2.
        const double d = *timeRows[5].y[size_t(i - 1)] - *timeRows[1].y[size_t(i - 1)];
        EXPECT_TRUE(lines[i].endsWith("   \u0394 " + time->ValueText(i, d))) << lines[i].toStdString();
    }
    EXPECT_EQ(lines[1], "#1: 9   \u0394 6");
    // The pinned line is drawn dashed in dark grey.
    EXPECT_GT(PixelsOf(time->Plot(), QColor(60, 60, 60), QRect(pin.x() - 1, 0, 3, time->Plot()->height())),
              20);

    // Taken away by a second click, by the menu, by a Clear and with the cursor.
    const std::function<void()> removals[] = {[&] { Drag(time->Plot(), now, now, Qt::LeftButton); },
                                              [&] { Pick(*time, "removePin"); },
                                              [&] {
                                                  std::string control = "#7";
                                                  time->SetControlSource(control);
                                                  Compile();
                                                  Receive("#7SClear;");
                                                  QCoreApplication::sendPostedEvents();
                                              },
                                              [&] { Pick(*time, "readValues"); }};
    tools.RemovePin();
    int next = 11;
    for (const auto& remove : removals) {
        tools.SetReadValues(true);
        tools.ClickAt(pin);
        ASSERT_TRUE(tools.Pinned());
        remove();
        EXPECT_FALSE(tools.Pinned());
        // A pin needs a sample to hold on to. After the Clear the chart is empty, and samples 15
        // and 16 fed here give the last round its point.
        Feed(*time, next, next + 1); // something to pin after the Clear
        next += 2;
    }
    EXPECT_FALSE(tools.ReadValues());
}

TEST_F(ChartTakeAwayTest, PauseFreezesTheViewWhileDataKeepsComing) {
    TPXTimeChart* time = TimeChart(50); // up to 10 s of a 0..20 s window
    time->Plot()->replot();
    auto* graph = dynamic_cast<TDecimatedGraph*>(time->Graph(1));
    ASSERT_TRUE(graph);
    // The picture at the moment of the pause, compared point by point once more data has arrived.
    const QPolygonF drawn = graph->DrawnPoints();
    const QColor mark(160, 0, 0);
    EXPECT_EQ(PixelsOf(time->Plot(), mark), 0);

    Pick(*time, "pause");
    ASSERT_TRUE(time->Paused());
    Feed(*time, 51, 150); // on to 30 s: live, the window would have turned to 20..40
    time->Plot()->replot();
    EXPECT_EQ(time->Axis(0)->range(), QCPRange(0, 20));
    EXPECT_EQ(graph->DrawnPoints(), drawn);
    // The data keeps growing behind the frozen picture. Samples 51 to 100 would fit the 0..20 s
    // window as well, yet the visible export must stay at the 50 that were drawn when the pause
    // began.
    EXPECT_EQ(graph->data()->size(), 150);
    EXPECT_EQ(ChartRows(*time, false).size(), 150u);
    EXPECT_EQ(ChartRows(*time, true).size(), 50u) << "the visible range holds what is drawn";
    EXPECT_GT(PixelsOf(time->Plot(), mark), 20) << "the pause mark";
    // A zoom while paused is a look at the frozen picture.
    time->Plot()->ZoomTo(QRect(100, 50, 200, 200));

    // The same menu entry resumes. It also drops the zoom made during the pause and catches up
    // with the live window, which 30 s puts at 20..40.
    Pick(*time, "pause");
    EXPECT_FALSE(time->Paused());
    EXPECT_FALSE(time->Plot()->Zoomed());
    EXPECT_EQ(time->Axis(0)->range(), QCPRange(20, 40));
    time->Plot()->replot();
    const QPolygonF live = graph->DrawnPoints();
    ASSERT_FALSE(live.isEmpty());
    // Samples 100 to 150 lie in the new window, 51 points several pixels apart, so thinning has
    // next to nothing to remove.
    EXPECT_GT(live.size(), 40);
    EXPECT_EQ(PixelsOf(time->Plot(), mark), 0);

    TPXXYChart* xy = XYChart();
    xy->Plot()->replot();
    auto* curve = dynamic_cast<TDecimatedCurve*>(xy->XYCurve(1));
    ASSERT_TRUE(curve);
    const QPolygonF before = curve->DrawnPoints();
    xy->Pause();
    Receive("#2F8;");
    Receive("#1F12;");
    // Six points from XYChart() and the one just received, stored although the chart is paused.
    EXPECT_EQ(xy->XYCurve(1)->data()->size(), 7);
    EXPECT_EQ(curve->DrawnPoints(), before);
    xy->Resume();
    // The point (12, 8) falls on a pixel of its own, so after resuming exactly one more is drawn.
    EXPECT_EQ(curve->DrawnPoints().size(), before.size() + 1);
}

TEST_F(ChartTakeAwayTest, TheControlChannelPausesAndResumes) {
    ForBothCharts([this](TPXChart& c) {
        std::string control = "#7";
        c.SetControlSource(control);
        Compile();
        // The state carries over from row to row, so the order is part of the test. Upper and
        // lower case count alike and the word has to stand at the start: "PAUSED" pauses, "resume
        // now" resumes, but "xresume" leaves the chart paused. A Clear ends the pause too.
        struct Case {
            const char* text;
            bool paused;
        } cases[] = {{"Pause", true},   {"resume now", false}, {"PAUSED", true}, {"xresume", true},
                     {"RESUME", false}, {"pause", true},       {"Clear", false}};
        for (const Case& k : cases) {
            Receive(std::string("#7S") + k.text + ";");
            // The command is carried out by a posted event, so the state is not settled until
            // those have been sent.
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(c.Paused(), k.paused) << k.text;
        }
    });
}

TEST_F(ChartTakeAwayTest, TheLegendIsSavedOnlyWhenShown) {
    ForBothCharts([this](TPXChart& c) {
        const std::string plain = Section(c);
        EXPECT_EQ(plain.find("legend"), std::string::npos);
        const QColor curve = ToQColor(TPXChart::kDefaultColors[1]);
        const QRect area = c.Plot()->axisRect()->rect();
        // The upper right part of the plot, where the legend appears. These charts hold no data,
        // so pixels in the curve's colour can come from nothing but the legend.
        const QRect corner(area.center().x(), area.top(), area.width() / 2, area.height() / 4);
        EXPECT_EQ(PixelsOf(c.Plot(), curve, corner), 0);

        bool on = true;
        c.SetLegend(on);
        const std::string shown = Section(c);
        // The key is added at the end and nothing else changes. While the legend is off the key is
        // left out, so the text of such a chart stays the same as without this property.
        EXPECT_EQ(shown, plain + "legend true\n");
        c.Plot()->replot();
        EXPECT_GT(PixelsOf(c.Plot(), curve, corner), 10) << "the curve's line in the legend";
        LoadText(shown);
        TPXChart* loaded = nullptr;
        // The sheet may still hold c or a chart of the other class; what is wanted is the newly
        // loaded one of the same class.
        for (TPXElement* e : page->CurrentSheet()->Instruments())
            if (auto* ch = dynamic_cast<TPXChart*>(e); ch && ch != &c && ch->ClassTag() == c.ClassTag())
                loaded = ch;
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(loaded->Legend());
        EXPECT_EQ(Section(*loaded), shown);

        on = false;
        c.SetLegend(on);
        EXPECT_EQ(Section(c), plain);
    });
}

TEST_F(ChartTakeAwayTest, ARightClickOpensTheMenuAndARightDragPans) {
    ForBothCharts([](TPXChart& c) {
        QSignalSpy menus(c.Plot(), &TChartPlot::MenuRequested);
        const QPoint at = At(c, 10, 5);
        struct Case {
            QPoint move;
            bool menu;
        } cases[] = {{{0, 0}, true}, {{1, 1}, true}, {{30, 0}, false}};
        // A pixel of movement, as a shaky hand makes, still counts as a click and opens the menu;
        // 30 pixels pan the view instead. The pan comes last because it leaves the plot zoomed,
        // while the two clicks expect it unzoomed.
        for (const Case& k : cases) {
            const QCPRange range = c.Axis(0)->range();
            menus.clear();
            Drag(c.Plot(), at, at + k.move, Qt::RightButton);
            EXPECT_EQ(menus.size(), k.menu ? 1 : 0) << k.move.x();
            EXPECT_EQ(c.Axis(0)->range() == range, k.menu) << k.move.x();
            EXPECT_EQ(c.Plot()->Zoomed(), !k.menu) << k.move.x();
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_EQ(popup != nullptr, k.menu) << k.move.x();
            // Left open, the popup would still be the active one in the next case, where the drag
            // must not show a menu.
            if (popup)
                popup->close();
        }
        QMenu menu;
        c.Tools()->FillMenu(menu);
        for (const char* name : {"readValues", "removePin", "pause", "copyPicture", "exportPicture",
                                 "exportAll", "exportVisible"})
            EXPECT_TRUE(Action(menu, name));
        // The entry is present without a pin but greyed out.
        EXPECT_FALSE(Action(menu, "removePin")->isEnabled()) << "nothing pinned";
    });
}

// Takes over the property editor fixture unchanged, to test the legend as a row of the property
// list.
class ChartLegendListingTest : public InstrumentListingTest {};

TEST_F(ChartLegendListingTest, TheLegendIsAPropertyOfBothCharts) {
    for (TPXChart* c : std::initializer_list<TPXChart*>{Show<TPXTimeChart>(), Show<TPXXYChart>()}) {
        editor->ShowElement(c);
        listing = c->GetListing();
        auto* row = ByCaption<TEEEAuswahlFeld>("Legende");
        ASSERT_TRUE(row) << c->ClassTag();
        EXPECT_FALSE(row->Check()->isChecked());
        // Clicks the box as a user would. The chart has to follow at once, with no separate step
        // to apply the change.
        row->Check()->click();
        EXPECT_TRUE(c->Legend());
    }
}

} // namespace
