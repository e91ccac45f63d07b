// Frame time of a time chart at 900 x 400 with 10 curves of 100000 points each: a full replot
// of the plot beside the bare drawing of the same data (bench/chart_bench_data.h), one
// refresh pass that drains 40 sampled rows and then replots, and one step of the read-out cursor
// (its reading, its layer drawn, the plot painted), which must not cost a replot.
#include "chart_bench_data.h"
#include "instruments/chart_common/chart_tools.h"
#include "instruments/time_chart/time_chart.h"
#include "panel/edit/edit_state.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {
constexpr int kPoints = 100000;

struct Chart {
    Chart() : page(std::make_unique<TRunSheet>(terminal, nullptr, &TEditState::Make)) {
        page->resize(1280, 680);
        page->show();
        chart = new TPXTimeChart(page->CurrentSheet());
        chart->resize(900, 400);
        chart->show();
        int qty = TPXTimeChart::kCurves;
        chart->SetCurveQty(qty);
        double duty = 0.01, max = 1000;
        chart->SetDutyCycle(duty);
        chart->SetScaleTMax(max);
        const std::vector<chart_bench::TSeries> series = chart_bench::TimeData();
        for (int c = 1; c <= qty; ++c) {
            QVector<QCPGraphData> data;
            data.reserve(kPoints);
            const chart_bench::TSeries& s = series[size_t(c - 1)];
            for (int k = 0; k < kPoints; ++k)
                data.append(QCPGraphData(s.x[size_t(k)], s.y[size_t(k)]));
            chart->Graph(c)->data()->set(data, true);
        }
        chart->Plot()->replot();
    }
    TTerminal terminal;
    std::unique_ptr<TRunSheet> page;
    TPXTimeChart* chart;
};

void BM_TimeChartReplot(benchmark::State& state) {
    Chart c;
    for (auto _ : state)
        c.chart->Plot()->replot(QCustomPlot::rpImmediateRefresh);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TimeChartReplot)->Unit(benchmark::kMillisecond);

// The baseline: the same data with a bare QPainter, min and max per pixel column.
void BM_TimeBarePainter(benchmark::State& state) {
    const std::vector<chart_bench::TSeries> data = chart_bench::TimeData();
    QImage img(chart_bench::kWidth, chart_bench::kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart_bench::DrawMinMax(img, data);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_TimeBarePainter)->Unit(benchmark::kMillisecond);

// 40 rows (0.4 s at the shortest cycle time) per pass; the list trimming runs as it would.
void BM_TimeChartRefreshPass(benchmark::State& state) {
    Chart c;
    int64_t ms = kPoints * 10;
    for (auto _ : state) {
        for (int k = 0; k < 40; ++k)
            c.chart->Sample(ms += 10);
        c.chart->UpdateDisplay();
        c.chart->Plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_TimeChartRefreshPass)->Unit(benchmark::kMillisecond);
void BM_TimeChartCursorMove(benchmark::State& state) {
    Chart c;
    TChartTools& tools = *c.chart->Tools();
    tools.SetReadValues(true);
    const QRect area = c.chart->Plot()->axisRect()->rect();
    int x = area.left();
    for (auto _ : state) {
        x = x + 7 > area.right() ? area.left() : x + 7;
        tools.PointerAt(QPointF(x, area.center().y()));
        c.chart->Plot()->repaint();
    }
}
BENCHMARK(BM_TimeChartCursorMove)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
