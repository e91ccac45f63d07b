// What both charts share, driven like a user: the mouse tools on the plot (rectangle zoom,
// drag to the top left for the full view, Ctrl+wheel zoom, right-drag pan, Ctrl+right-drag
// horizontal pan), and the font that also sets the marks of the bottom axis and axis 1.
#include "gui/instr_out_fixture.h"
#include "instruments/chart_common/chart_curves.h"
#include "instruments/time_chart/time_chart.h"
#include "instruments/xy_chart/xy_chart.h"
#include "panel/fl_font.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

class ChartToolsTest : public OutputTest {
protected:
    // Each case runs on a time chart and on an XY chart of 600 x 400.
    void ForBothCharts(const std::function<void(TPXChart&)>& check) {
        const std::function<TPXChart*()> makers[] = {[this] { return Add<TPXTimeChart>("#1"); },
                                                     [this] { return Add<TPXXYChart>("#1"); }};
        for (const auto& make : makers) {
            TPXChart* chart = make();
            chart->resize(600, 400);
            int axes = 2;
            chart->SetAxisQty(axes);
            chart->Plot()->replot();
            SCOPED_TRACE(chart->ClassTag());
            check(*chart);
        }
    }
    static void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
        QApplication::sendEvent(w, &e);
    }
    static void Drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button,
                     Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(w, QEvent::MouseButtonPress, from, button, mods);
        Mouse(w, QEvent::MouseMove, (from + to) / 2, button, mods);
        Mouse(w, QEvent::MouseMove, to, button, mods);
        Mouse(w, QEvent::MouseButtonRelease, to, button, mods);
    }
    static void Wheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(pos), w->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // The pixel of a plot coordinate (bottom axis, axis 1).
    static QPoint At(TPXChart& c, double x, double y) {
        return QPoint(int(c.Axis(0)->coordToPixel(x)), int(c.Axis(1)->coordToPixel(y)));
    }
};

TEST_F(ChartToolsTest, LeftDragZoomsIntoTheRectangleAndBackToTheTopLeftGivesTheFullView) {
    ForBothCharts([](TPXChart& c) {
        const QCPRange x = c.Axis(0)->range(), y1 = c.Axis(1)->range(), y2 = c.Axis(2)->range();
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
        EXPECT_NEAR(c.Axis(0)->range().size(), x.size() * 0.85, 0.05);
        EXPECT_NEAR(c.Axis(0)->range().center(), 10, 0.2);
        EXPECT_NEAR(c.Axis(1)->range().size(), 10 * 0.85, 0.05);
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
        EXPECT_NEAR(c.Axis(0)->range().size(), x.size(), 1e-9);

        const QCPRange y0 = c.Axis(1)->range(), x0 = c.Axis(0)->range();
        Drag(c.Plot(), At(c, 10, 5), At(c, 8, 8), Qt::RightButton, Qt::ControlModifier);
        EXPECT_NEAR(c.Axis(0)->range().lower, x0.lower + 2, 0.2);
        EXPECT_EQ(c.Axis(1)->range(), y0);
    });
}

TEST_F(ChartToolsTest, TheFontAlsoSetsTheMarksAndIsKeptInTheSection) {
    ForBothCharts([this](TPXChart& c) {
        TFLFont font;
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
        TFLFont other;
        c.GetScaleFont(2, other);
        EXPECT_NE(other.size, 15);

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
    const int n = 50 * int(time->Plot()->axisRect()->width());
    for (int k = 0; k < n; ++k)
        data.append(QCPGraphData(20.0 * k / n, k == n / 2 ? 9.5 : 5 + (k % 3) * 0.01));
    graph->data()->set(data, true);
    const QPolygonF drawn = graph->DrawnPoints();
    EXPECT_LE(drawn.size(), 4 * time->Plot()->axisRect()->width() + 4);
    EXPECT_GT(drawn.size(), time->Plot()->axisRect()->width() - 2);
    const double spike = time->Axis(1)->coordToPixel(9.5);
    EXPECT_TRUE(
        std::any_of(drawn.begin(), drawn.end(), [&](QPointF p) { return std::abs(p.y() - spike) < 1; }));
    for (qsizetype k = 1; k < drawn.size(); ++k)
        ASSERT_LE(drawn[k - 1].x(), drawn[k].x()) << k;

    auto* xy = Add<TPXXYChart>("#1");
    xy->resize(600, 400);
    xy->Plot()->replot();
    auto* curve = dynamic_cast<TDecimatedCurve*>(xy->XYCurve(1));
    ASSERT_TRUE(curve);
    struct Case {
        std::vector<std::pair<double, double>> points;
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
        curve->data()->set(d, true);
        EXPECT_EQ(size_t(curve->DrawnPoints().size()), c.drawn) << c.points.size();
    }
}

} // namespace
