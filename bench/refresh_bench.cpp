// The 400 ms refresh pass over 1000 numeric displays that all received a new value since the
// last pass: the label updates alone, and with the repaint that the event loop does after it.
// Deliveries run outside the measured time. "pct_of_400ms" is the share of the refresh period.
// At the fastest refresh period (16 ms): a sheet of 50 numeric displays and a time chart of 10
// curves that gains 16 rows per pass (one per millisecond), its window holding 10 s of rows;
// "pct_of_16ms" is the share of that period the pass and its repaint take. And the pass over
// the 1000 displays when nothing new arrived.
#include "instruments/numeric_display/numeric_display.h"
#include "instruments/time_chart/time_chart.h"
#include "panel/edit/edit_state.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int kDisplays = 1000;
constexpr int kPeriodMs = 400;

struct Panel {
    Panel() : page(std::make_unique<TRunSheet>(terminal, nullptr, &TEditState::Make)) {
        page->resize(1280, 680);
        page->show();
        for (int i = 0; i < kDisplays; ++i) {
            auto* d = new TPXNumericDisp(page->CurrentSheet());
            std::string formula = "#" + std::to_string(i % 999 + 1) + "*1.5";
            d->SetSource(formula);
            d->move((i % 10) * 200, (i / 10) * 50);
            d->show();
        }
        page->Passes().Compile();
        QApplication::processEvents();
    }
    // One value per channel, different every round, as a busy device would send them.
    void Deliver(long round) {
        std::string cmd;
        bool forwarded = false;
        for (int ch = 1; ch <= 999; ++ch) {
            cmd = "#" + std::to_string(ch) + "F" + std::to_string(round % 1000) + "," + std::to_string(ch) +
                  ";";
            terminal.Decoder(cmd, nullptr, forwarded, true);
        }
    }
    TTerminal terminal;
    std::unique_ptr<TRunSheet> page;
};

// Delivers a pass's worth of traffic outside the measured time, then measures the refresh pass
// (and the repaint after it when paint is set); the counter is the share of the period in %.
template <class TPanel>
void MeasurePasses(benchmark::State& state, TPanel& panel, bool paint, int periodMs, int minRedrawn) {
    long round = 0;
    double shareSum = 0;
    for (auto _ : state) {
        panel.Deliver(++round);
        const auto t0 = std::chrono::steady_clock::now();
        const int redrawn = panel.page->Passes().Refresh();
        if (paint)
            QApplication::processEvents();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        shareSum += s / (periodMs / 1000.0) * 100;
        if (redrawn < minRedrawn)
            state.SkipWithError("not every display was redrawn");
    }
    state.counters["pct_of_" + std::to_string(periodMs) + "ms"] =
        benchmark::Counter(shareSum, benchmark::Counter::kAvgIterations);
}

void Run(benchmark::State& state, bool paint) {
    Panel panel;
    MeasurePasses(state, panel, paint, kPeriodMs, kDisplays);
}

void BM_RefreshPass(benchmark::State& state) {
    Run(state, false);
}
void BM_RefreshPassAndPaint(benchmark::State& state) {
    Run(state, true);
}

// The same 1000 displays after their values arrived once and were shown: a pass with nothing
// new must draw nothing ("redrawn" counts what it drew), so it costs next to nothing.
void BM_RefreshPassUnchanged(benchmark::State& state) {
    Panel panel;
    panel.Deliver(1);
    panel.page->Passes().Refresh();
    QApplication::processEvents();
    long redrawn = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        redrawn += panel.page->Passes().Refresh();
        QApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["redrawn"] = benchmark::Counter(double(redrawn), benchmark::Counter::kAvgIterations);
}

constexpr int kFastDisplays = 50;
constexpr int kFastPeriodMs = 16;

struct FastSheet {
    FastSheet() : page(std::make_unique<TRunSheet>(terminal, nullptr, &TEditState::Make)) {
        page->resize(1280, 680);
        page->show();
        page->Passes().SetRefreshPeriod(kFastPeriodMs);
        for (int i = 0; i < kFastDisplays; ++i) {
            auto* d = new TPXNumericDisp(page->CurrentSheet());
            std::string formula = "#" + std::to_string(i + 1);
            d->SetSource(formula);
            d->move((i % 5) * 250, (i / 5) * 30);
            d->show();
        }
        chart = new TPXTimeChart(page->CurrentSheet());
        chart->setGeometry(0, 300, 900, 360);
        int qty = TPXTimeChart::kCurves;
        chart->SetCurveQty(qty);
        for (int c = 1; c <= qty; ++c) {
            std::string formula = "#" + std::to_string(100 + c);
            chart->SetCurveSource(c, formula);
        }
        double window = 10;
        chart->SetScaleTMax(window);
        chart->show();
        page->Passes().Compile();
        // Ten seconds of rows already on the chart, as after a while of watching.
        for (int k = 0; k < 10000; ++k)
            chart->Sample(ms += 1);
        chart->UpdateDisplay();
        QApplication::processEvents();
    }
    // One pass's worth of traffic: a value for every display and 16 sampled rows of the chart.
    void Deliver(long round) {
        std::string cmd;
        bool forwarded = false;
        for (int ch = 1; ch <= kFastDisplays; ++ch) {
            cmd = "#" + std::to_string(ch) + "F" + std::to_string(round % 1000) + ";";
            terminal.Decoder(cmd, nullptr, forwarded, true);
        }
        for (int k = 0; k < kFastPeriodMs; ++k) {
            for (int c = 1; c <= TPXTimeChart::kCurves; ++c) {
                cmd = "#" + std::to_string(100 + c) + "F" + std::to_string((round * 16 + k + c * 7) % 100) +
                      ";";
                terminal.Decoder(cmd, nullptr, forwarded, true);
            }
            chart->Sample(ms += 1);
        }
    }
    TTerminal terminal;
    std::unique_ptr<TRunSheet> page;
    TPXTimeChart* chart = nullptr;
    int64_t ms = 0;
};

void BM_FastRefreshSheetAndPaint(benchmark::State& state) {
    FastSheet sheet;
    MeasurePasses(state, sheet, true, kFastPeriodMs, kFastDisplays);
    // The last sampled row must have reached the plot (a paging chart drops older pages).
    const auto& data = *sheet.chart->Graph(1)->data();
    if (data.isEmpty() || (data.constEnd() - 1)->key != double(sheet.ms) / 1000.0)
        state.SkipWithError("the chart did not take its rows");
}
} // namespace

BENCHMARK(BM_FastRefreshSheetAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPassAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPassUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
