// Frame time of an XY chart at 900 x 400 with 10 curves of 100000 points each, beside the bare
// drawing of the same data (bench/chart_bench_data.h); and one refresh pass that drains 1000
// rows (2500 X values a second at the 400 ms period) and replots.
#include "chart_bench_data.h"
#include "instruments/xy_chart/xy_chart.h"
#include "panel/edit/edit_state.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
using namespace chart_bench;

struct Chart {
    Chart() : page(std::make_unique<TRunSheet>(terminal, nullptr, &TEditState::Make)) {
        page->resize(1280, 680);
        page->show();
        chart = new TPXXYChart(page->CurrentSheet());
        chart->resize(kWidth, kHeight);
        chart->show();
        int qty = kCurves;
        chart->SetCurveQty(qty);
        const std::vector<TSeries> data = XYData();
        for (int c = 1; c <= qty; ++c) {
            QVector<QCPCurveData> points;
            points.reserve(kPoints);
            const TSeries& s = data[size_t(c - 1)];
            for (int k = 0; k < kPoints; ++k)
                points.append(QCPCurveData(k, s.x[size_t(k)], s.y[size_t(k)]));
            chart->XYCurve(c)->data()->set(points, true);
        }
        chart->Plot()->replot();
    }
    TTerminal terminal;
    std::unique_ptr<TRunSheet> page;
    TPXXYChart* chart;
};

void BM_XYChartReplot(benchmark::State& state) {
    Chart c;
    for (auto _ : state)
        c.chart->Plot()->replot(QCustomPlot::rpImmediateRefresh);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_XYChartReplot)->Unit(benchmark::kMillisecond);

// The baseline: the same points with a bare QPainter.
void BM_XYBarePainter(benchmark::State& state) {
    const std::vector<TSeries> data = XYData();
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DrawDeduplicated(img, data);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_XYBarePainter)->Unit(benchmark::kMillisecond);

void BM_XYChartRefreshPass(benchmark::State& state) {
    Chart c;
    double x = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) {
            x = x >= 20 ? 0 : x + 0.02;
            c.chart->SetValue(x);
        }
        c.chart->UpdateDisplay();
        c.chart->Plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_XYChartRefreshPass)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
