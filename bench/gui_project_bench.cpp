// Project files with the program's own objects: save and load of 1000 numeric displays on 5
// sheets (the widgets are created, laid out and destroyed for real), and the value copy of one
// display as Duplicate and Paste use it. The codec alone on plain objects is codec_bench.
#include "codec/file_load.h"
#include "document/project_context.h"
#include "document/sections.h"
#include "document/settings.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/edit/edit_state.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {
constexpr int kSheets = 5;
// The total over all sheets, so 200 per sheet.
constexpr int kDisplays = 1000;

// The member order is part of the design: run needs terminal, settings needs run, and context
// takes all three. Destruction goes the other way round, with the temporary directory last.
struct Project {
    Project()
        : run(std::make_unique<TRunSheet>(terminal, nullptr, &TEditState::Make)), settings(run->Passes()),
          context(run.get(), &terminal, &settings) {
        run->resize(1280, 680);
        run->show();
        // The project member is already constructed here, although it is declared last, because
        // the body runs after all members are initialised.
        run->SetProject(&project);
        path = dir.filePath("bench.pnlx").toStdString();
    }
    // The ports are cleared in the destructor body, while the run sheet, settings and context
    // still exist.
    ~Project() { terminal.Ports().Clear(); }

    void Build() {
        // Starts at 1 because the run sheet already has its first sheet; four more make the five
        // that the index below needs.
        for (int s = 1; s < kSheets; ++s)
            run->AppendSheet();
        for (int i = 0; i < kDisplays; ++i) {
            TSheet* sheet = run->Sheets()[size_t(i % kSheets)];
            auto* d = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(sheet));
            std::string text = "Anzeige " + std::to_string(i);
            d->SetName(text);
            // Channels 1 to 999: i = 998 gives "#999*1.5", and i = 999 starts again at "#1*1.5".
            text = "#" + std::to_string(i % 999 + 1) + "*1.5";
            d->SetSource(text);
            text = "cm";
            d->SetUnit(text);
            // i / kSheets is the display's index on its own sheet, laid out in 10 columns. For i =
            // 999 it is 199, which gives x = 9 * 200 = 1800 and y = 19 * 50 = 950.
            d->move((i / kSheets % 10) * 200, (i / kSheets / 10) * 50);
        }
    }

    bool Save() {
        return project.SaveProject(path, [this](TFLWriter& w) { WriteProject(w, context); });
    }

    QTemporaryDir dir;
    std::string path;
    TTerminal terminal;
    std::unique_ptr<TRunSheet> run;
    TSettings settings;
    TProjectContext context;
    TFileLoad project{ProjectSections()};
};

void BM_SaveProject(benchmark::State& state) {
    Project p;
    p.Build();
    for (auto _ : state)
        if (!p.Save())
            state.SkipWithError("save failed");
}

void BM_LoadProject(benchmark::State& state) {
    Project p;
    p.Build();
    p.Save();
    for (auto _ : state) {
        state.PauseTiming();
        // Removes the previous project and lets the events this causes run while the timer is
        // paused, so that they do not count towards the next load.
        p.run->ResetSheets();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!p.project.LoadProject(p.path, &p.context))
            state.SkipWithError("load failed");
        // The widgets show up with the next pass of the event loop; that is part of opening.
        QApplication::processEvents();
    }
    // Checks the state after the last load only. Displays left over from an earlier load would
    // show as a count above 1000.
    int count = 0;
    p.run->ForEachInstrument([&](TPXElement*) { ++count; });
    if (count != kDisplays || p.run->SheetCount() != kSheets)
        state.SkipWithError("project not loaded completely");
}

// Uses a project without Build(): just two displays on the current sheet. Both are of the same
// class, so the entry set of one serves for copying to the other.
void BM_ValueCopyDisplay(benchmark::State& state) {
    Project p;
    auto* a = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(p.run->CurrentSheet()));
    auto* b = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(p.run->CurrentSheet()));
    std::string text = "Füllstand";
    a->SetName(text);
    text = "#5+1";
    a->SetSource(text);
    for (auto _ : state)
        a->entrySet->ValueCopy(*a, *b);
}
} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueCopyDisplay)->Unit(benchmark::kMicrosecond);

// Widgets need a QApplication before the first one is created, so the run goes through the widget
// benchmarks' own entry function instead of BENCHMARK_MAIN.
int main(int argc, char** argv) {
    return RunWidgetBenchmarks(argc, argv);
}
