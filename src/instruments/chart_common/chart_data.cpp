/*
 * Reads the plotted points of a chart's curves back out, as a reading at one bottom position or as
 * history rows and comma-separated text. Each path gets its points through PointsOf, which also
 * applies the draw limit of a paused chart. ReadChart picks the search by whether curves hold
 * their value between samples; ChartCsv formats what ChartRows merges. Nothing is cached: each
 * call takes the curve count, the axis range and the points as they are then.
 */
#include "instruments/chart_common/chart_data.h"

#include "instruments/chart_common/chart_curves.h"
#include "instruments/chart_common/chart_texts.h"
#include <cmath>
#include <limits>

namespace {
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The points of one curve: all, or only those drawn (up to the draw limit of a paused chart).
struct TCurvePoints {
    // Null when the curve has no plottable or no one-dimensional data; end then stays 0.
    QCPPlottableInterface1D* data = nullptr;
    int end = 0;
};

TCurvePoints PointsOf(const TPXChart& chart, int i, bool drawnOnly = true) {
    TCurvePoints c;
    QCPAbstractPlottable* p = chart.Curve(i);
    c.data = p ? p->interface1D() : nullptr;
    if (!c.data)
        return c;
    c.end = c.data->dataCount();
    // A plottable without a draw limit keeps all its points.
    const auto* limit = dynamic_cast<const TDrawLimit*>(p);
    // The limit is inclusive: sort keys 1, 2, 3 with limit 2 give end = 2, so indices 0 and 1
    // remain.
    if (drawnOnly && limit && limit->DrawLimit() < std::numeric_limits<double>::infinity())
        c.end = std::min(c.end, c.data->findEnd(limit->DrawLimit(), false));
    return c;
}

std::optional<TChartReading> ReadHeld(const TPXChart& chart, double x, const QCPRange& range) {
    // The sample time nearest to x among the drawn, visible samples of all curves.
    double best = kNone;
    for (int i = 1; i <= chart.CurveQty(); ++i) {
        const TCurvePoints c = PointsOf(chart, i);
        if (!c.data)
            continue;
        const int first = c.data->findBegin(range.lower, false);
        const int last = std::min(c.end, c.data->findEnd(range.upper, false));
        // Besides skipping a curve with nothing in view, this keeps the bounds of the clamp below
        // in order.
        if (first >= last)
            continue;
        // The nearest sample is either the first one at or after x or the one before it. With
        // samples at 1, 2, 3 and x = 2.4, k is 2 and the loop compares times 2 and 3; 2 wins. On a
        // tie the one found first stays.
        const int k = std::clamp(c.data->findBegin(x, false), first, last - 1);
        for (int j : {k - 1, k}) {
            if (j < first)
                continue;
            const double t = c.data->dataMainKey(j);
            if (std::isnan(best) || std::abs(t - x) < std::abs(best - x))
                best = t;
        }
    }
    if (std::isnan(best))
        return std::nullopt;
    TChartReading r;
    r.x = best;
    // The arrays have no initial values of their own, so every slot, the unused index 0 included,
    // must be set here.
    r.y.fill(kNone);
    r.at.fill(kNone);
    for (int i = 1; i <= chart.CurveQty(); ++i) {
        const TCurvePoints c = PointsOf(chart, i);
        if (!c.data)
            continue;
        // The last sample at or before the time: a curve holds its value until the next one.
        const int j = std::min(c.end, c.data->findEnd(best, false)) - 1;
        // No sample at or before the time gives j = -1 and the curve keeps NaN. The sample found
        // may lie left of the visible range, since its value still holds there.
        if (j >= 0) {
            r.y[size_t(i)] = c.data->dataMainValue(j);
            r.at[size_t(i)] = c.data->dataMainKey(j);
        }
    }
    return r;
}

// Scans every point, because X values need not be sorted and a binary search would miss some. Each
// curve finds its own nearest point, so r.x stays the requested position and r.at tells where each
// value lies.
std::optional<TChartReading> ReadNearest(const TPXChart& chart, double x, const QCPRange& range) {
    TChartReading r;
    r.x = x;
    r.y.fill(kNone);
    r.at.fill(kNone);
    bool any = false;
    for (int i = 1; i <= chart.CurveQty(); ++i) {
        const TCurvePoints c = PointsOf(chart, i);
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int j = 0; c.data && j < c.end; ++j) {
            const double px = c.data->dataMainKey(j);
            const double d = std::abs(px - x);
            // The strict comparison keeps the earliest of equally near points.
            if (range.contains(px) && d < bestDistance) {
                bestDistance = d;
                r.y[size_t(i)] = c.data->dataMainValue(j);
                r.at[size_t(i)] = px;
                any = true;
            }
        }
    }
    return any ? std::optional(r) : std::nullopt;
}
} // namespace

std::optional<TChartReading> ReadChart(const TPXChart& chart, double x) {
    const QCPRange range = chart.Axis(0)->range();
    return chart.HeldValues() ? ReadHeld(chart, x, range) : ReadNearest(chart, x, range);
}

std::vector<TChartRow> ChartRows(const TPXChart& chart, bool visibleOnly) {
    const int qty = chart.CurveQty();
    std::array<TCurvePoints, TPXChart::kCurves + 1> curves;
    std::array<int, TPXChart::kCurves + 1> next{};
    for (int i = 1; i <= qty; ++i)
        curves[size_t(i)] = PointsOf(chart, i, visibleOnly);
    const QCPRange range = chart.Axis(0)->range();
    std::vector<TChartRow> rows;
    // The curves share the sort key of a sample (time chart) or of an X value (XY chart's running
    // index): merge them by it, so a curve added later leaves its earlier cells empty.
    for (;;) {
        double key = std::numeric_limits<double>::infinity();
        for (int i = 1; i <= qty; ++i) {
            const TCurvePoints& c = curves[size_t(i)];
            if (c.data && next[size_t(i)] < c.end)
                key = std::min(key, c.data->dataSortKey(next[size_t(i)]));
        }
        // No curve has a point left.
        if (std::isinf(key))
            break;
        TChartRow row;
        row.y.fill(kNone);
        for (int i = 1; i <= qty; ++i) {
            const TCurvePoints& c = curves[size_t(i)];
            int& j = next[size_t(i)];
            // Exact comparison works because key was copied from one of these points, so at least
            // one curve advances each round. Curve 1 with keys 1, 2, 3 and curve 2 with only 3
            // give three rows, the first two with NaN for curve 2. A key repeated within a curve
            // gets a row for each repeat.
            if (c.data && j < c.end && c.data->dataSortKey(j) == key) {
                row.x = c.data->dataMainKey(j);
                row.y[size_t(i)] = c.data->dataMainValue(j);
                ++j;
            }
        }
        // Rows out of view are dropped one by one instead of ending the merge, as an XY chart's X
        // can leave the range and come back.
        if (!visibleOnly || range.contains(row.x))
            rows.push_back(row);
    }
    return rows;
}

std::string ChartCsv(const TPXChart& chart, bool visibleOnly) {
    std::string text = CsvField(chart.BottomName());
    for (int i = 1; i <= chart.CurveQty(); ++i)
        text += "," + CsvField(chart.CurveName(i));
    text += "\n";
    for (const TChartRow& row : ChartRows(chart, visibleOnly)) {
        text += chart.BottomData(row.x);
        for (int i = 1; i <= chart.CurveQty(); ++i) {
            text += ",";
            // A missing value leaves its cell empty but keeps the comma, so later columns stay in
            // place: NaN then 5 gives ",,5" after the bottom value.
            if (!std::isnan(row.y[size_t(i)]))
                text += ChartDataNumber(row.y[size_t(i)]);
        }
        text += "\n";
    }
    return text;
}
