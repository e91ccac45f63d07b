#pragma once
// What a chart's curves hold, read back: the values at one position of the bottom axis (the
// read-out cursors) and the history as rows of a data file.
#include "instruments/chart_common/chart.h"
#include <array>
#include <optional>
#include <string>
#include <vector>

// The curves at one position. A curve without a value there holds NaN.
struct TChartReading {
    double x = 0;                                 // time or X of the reading
    std::array<double, TPXChart::kCurves + 1> y;  // value of curve i
    std::array<double, TPXChart::kCurves + 1> at; // where along the bottom axis that value lies
};

// The reading nearest to x among the points drawn within the visible range: on the time chart
// the nearest sample time with every curve's value held there, on the XY chart every curve's
// point nearest to x. None when no point is drawn.
std::optional<TChartReading> ReadChart(const TPXChart& chart, double x);

// One row of the history: the time or X, then every active curve's value (NaN: none).
struct TChartRow {
    double x = 0;
    std::array<double, TPXChart::kCurves + 1> y;
};

// Every point of the active curves, one row per sample or X value in the order received;
// visibleOnly keeps the rows drawn in the visible range of the bottom axis.
std::vector<TChartRow> ChartRows(const TPXChart& chart, bool visibleOnly);

// The rows as a comma-separated text with a heading line of the bottom quantity and the curve
// names.
std::string ChartCsv(const TPXChart& chart, bool visibleOnly);
