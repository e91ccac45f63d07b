// The 400 ms refresh pass over 1000 numeric displays that all received a new value since the
// last pass: the label updates alone, and with the repaint that the event loop does after it.
// Deliveries run outside the measured time. "pct_of_400ms" is the share of the refresh period.
#include "instruments/numeric_display/numeric_display.h"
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
constexpr double kPeriod = 0.4; // s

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

void Run(benchmark::State& state, bool paint) {
    Panel panel;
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
        shareSum += s / kPeriod * 100;
        if (redrawn != kDisplays)
            state.SkipWithError("not every display was redrawn");
    }
    state.counters["pct_of_400ms"] = benchmark::Counter(shareSum, benchmark::Counter::kAvgIterations);
}

void BM_RefreshPass(benchmark::State& state) {
    Run(state, false);
}
void BM_RefreshPassAndPaint(benchmark::State& state) {
    Run(state, true);
}
} // namespace

BENCHMARK(BM_RefreshPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshPassAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
