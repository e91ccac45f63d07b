// Project files: save and load of 1000 numeric-display-like objects on 5 sheets, and the value
// copy of one object. The baseline is a bare scan for line feeds over the same bytes.
#include "codec/file_load.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The fields and accessor shapes of a numeric display.
struct TDisp : TFLObject {
    std::string denom, source, unit;
    int32_t left = 0, top = 0, width = 200, height = 50;
    bool showName = false, showSource = false, showUnit = false, fixedDecimal = false;
    int32_t decimal = 2, frameWidth = 6;
    TFLFont font{"", 16, 0, false, false, false, false};
    uint32_t back = 0xFFFFFF, frame = 0xC0C0C0;

    // Getters copy the field into the caller's variable and setters take a reference. The
    // constructor of TBenchProject registers these pairs for TDisp, whereas the sheet and general
    // objects register their fields directly.
    void GetDenom(std::string& v) const { v = denom; }
    // The text setters cut to a fixed number of bytes: 32 here, 255 for the source and 10 for the
    // unit. A longer text is shortened without an error, and substr makes a copy, so the caller's
    // string keeps its full length.
    void SetDenom(std::string& v) { denom = v.substr(0, 32); }
    void GetSource(std::string& v) const { v = source; }
    void SetSource(std::string& v) { source = v.substr(0, 255); }
    void GetUnit(std::string& v) const { v = unit; }
    void SetUnit(std::string& v) { unit = v.substr(0, 10); }
    void GetLeft(int32_t& v) const { v = left; }
    void SetLeft(int32_t& v) { left = v; }
    void GetTop(int32_t& v) const { v = top; }
    void SetTop(int32_t& v) { top = v; }
    void GetWidth(int32_t& v) const { v = width; }
    void SetWidth(int32_t& v) { width = v; }
    void GetHeight(int32_t& v) const { v = height; }
    void SetHeight(int32_t& v) { height = v; }
    void GetShowName(bool& v) const { v = showName; }
    void SetShowName(bool& v) { showName = v; }
    void GetShowSource(bool& v) const { v = showSource; }
    void SetShowSource(bool& v) { showSource = v; }
    void GetShowUnit(bool& v) const { v = showUnit; }
    void SetShowUnit(bool& v) { showUnit = v; }
    void GetDecimal(int32_t& v) const { v = decimal; }
    void SetDecimal(int32_t& v) { decimal = v; }
    void GetFixedDecimal(bool& v) const { v = fixedDecimal; }
    void SetFixedDecimal(bool& v) { fixedDecimal = v; }
    void GetFont(TFLFont& v) const { v = font; }
    void SetFont(TFLFont& v) { font = v; }
    void GetBack(uint32_t& v) const { v = back; }
    void SetBack(uint32_t& v) { back = v; }
    void GetFrame(uint32_t& v) const { v = frame; }
    void SetFrame(uint32_t& v) { frame = v; }
    void GetFrameWidth(int32_t& v) const { v = frameWidth; }
    void SetFrameWidth(int32_t& v) { frameWidth = v; }
};

// A sheet owns its displays. They are held by pointer so that the address handed out when a
// display is created stays valid while the vector grows.
struct TSheetObj : TFLObject {
    std::string name = "Blatt", picFile;
    int picMode = 1;
    int32_t picWidth = 1920, picHeight = 1080;
    uint32_t bck = 0xE9DCD1, edit = 0xD2EAEC;
    std::vector<std::unique_ptr<TDisp>> disps;
};

struct TGeneralObj : TFLObject {
    bool compileState = true, consoleActive = false, recActive = false;
    std::string recFile = "ConsoleLog.txt";
    TFLFont font{"DejaVu Sans", 10, 0, false, false, false, false};
    uint32_t back = 0xFFFFFF;
};

// Holds a project's objects together with the registry that describes them. The factories
// registered in the constructor capture this, so a project must stay where it was constructed; a
// moved one would leave them filling the old object.
class TBenchProject {
public:
    TBenchProject() {
        TFLRegistry& reg = load.Registry();
        using S = TSheetObj;
        using G = TGeneralObj;
        // The factory appends a new sheet and returns a bare pointer to it, while ownership stays
        // in sheets. It never clears the vector, so loading twice adds the second set of sheets
        // behind the first.
        sheetSet =
            &reg.Register<S>("PXSHEET", [this] { return sheets.emplace_back(std::make_unique<S>()).get(); })
                 .String("name", &S::name, &S::name)
                 .String("picFile", &S::picFile, &S::picFile)
                 .Enum("picMode", {"stretch", "fixWidth", "fixHeight", "original"}, &S::picMode, &S::picMode)
                 .Integer("picWidth", &S::picWidth, &S::picWidth)
                 .Integer("picHeight", &S::picHeight, &S::picHeight)
                 .Color("bckColor", &S::bck, &S::bck)
                 .Color("editColor", &S::edit, &S::edit)
                 .Set();
        // There is one general object per project. The factory returns the member itself, so a
        // further load writes over it and nothing has to be cleared between loads.
        generalSet = &reg.Register<G>("PXGENERAL", [this] { return &general; })
                          .Bool("showCompileState", &G::compileState, &G::compileState)
                          .Bool("consoleActive", &G::consoleActive, &G::consoleActive)
                          .Bool("consoleRecActive", &G::recActive, &G::recActive)
                          .String("consoleRecFile", &G::recFile, &G::recFile)
                          .Font("consoleFont", &G::font, &G::font)
                          .Color("consoleBackColor", &G::back, &G::back)
                          .Set();
        // A new display goes to the sheet created last. At least one sheet must therefore exist
        // before the first display is made, because back() on an empty vector is undefined, and a
        // display's place in the text decides which sheet gets it.
        dispSet =
            &reg.Register<TDisp>(
                    "PXNUMERICDISP",
                    [this] { return sheets.back()->disps.emplace_back(std::make_unique<TDisp>()).get(); })
                 .String("denom", &TDisp::GetDenom, &TDisp::SetDenom)
                 .String("source", &TDisp::GetSource, &TDisp::SetSource)
                 .String("unit", &TDisp::GetUnit, &TDisp::SetUnit)
                 .IntXY("position", &TDisp::GetLeft, &TDisp::SetLeft, &TDisp::GetTop, &TDisp::SetTop)
                 .IntXY("size", &TDisp::GetWidth, &TDisp::SetWidth, &TDisp::GetHeight, &TDisp::SetHeight)
                 .Bool("showName", &TDisp::GetShowName, &TDisp::SetShowName)
                 .Bool("showSource", &TDisp::GetShowSource, &TDisp::SetShowSource)
                 .Bool("showUnit", &TDisp::GetShowUnit, &TDisp::SetShowUnit)
                 .Integer("decimal", &TDisp::GetDecimal, &TDisp::SetDecimal)
                 .Bool("fixedDecimal", &TDisp::GetFixedDecimal, &TDisp::SetFixedDecimal)
                 .Font("font", &TDisp::GetFont, &TDisp::SetFont)
                 .Color("bckGndColor", &TDisp::GetBack, &TDisp::SetBack)
                 .Color("frameColor", &TDisp::GetFrame, &TDisp::SetFrame)
                 .Integer("framewidth", &TDisp::GetFrameWidth, &TDisp::SetFrameWidth)
                 .Set();
    }

    // 5 sheets of 200 displays each.
    void Populate() {
        // Appends to whatever is there, so it is meant for one call on a fresh project.
        for (int s = 0; s < 5; ++s) {
            auto& sheet = *sheets.emplace_back(std::make_unique<TSheetObj>());
            sheet.name = "Blatt " + std::to_string(s + 1);
            for (int i = 0; i < 200; ++i) {
                auto& d = *sheet.disps.emplace_back(std::make_unique<TDisp>());
                // Running number over all sheets: sheet 4, display 199 gives 4 * 200 + 199 = 999.
                int n = s * 200 + i;
                d.denom = "Level " + std::to_string(n);
                // Channels run from 50 to 949 and then start again: n = 899 gives "#949*1,5", n =
                // 900 gives "#50*1,5" and n = 999 gives "#149*1,5".
                d.source = "#" + std::to_string(50 + n % 900) + "*1,5";
                d.unit = "cm";
                // A grid of 20 columns and 10 rows. With the default size of 200 x 50 the steps of
                // 210 and 60 leave gaps of 10, and the last display (i = 199) lands at 3990, 540.
                d.left = (i % 20) * 210;
                d.top = (i / 20) * 60;
                d.showName = d.showUnit = true;
                d.decimal = n % 4;
                d.font = {"DejaVu Sans", 16, 0, true, false, false, false};
            }
        }
    }

    // The order matters for reading back: each sheet is followed directly by its own displays,
    // since the display factory attaches to the latest sheet. Writing all sheets first would put
    // every display on the last one.
    void Write(TFLWriter& w) {
        w.WriteSet(*generalSet, general);
        for (auto& s : sheets) {
            w.WriteSet(*sheetSet, *s);
            for (auto& d : s->disps)
                w.WriteSet(*dispSet, *d);
        }
    }

    TFileLoad load;
    TGeneralObj general;
    std::vector<std::unique_ptr<TSheetObj>> sheets;
    // Filled in by the constructor. Write and the value copy benchmark dereference these pointers
    // without a check.
    TFLSet* sheetSet = nullptr;
    TFLSet* generalSet = nullptr;
    TFLSet* dispSet = nullptr;
};

// Builds a throwaway project and keeps only its text. Populate uses no random or time-dependent
// values, so the scan baseline and the load benchmarks work on the same content.
std::string ProjectText() {
    TBenchProject p;
    p.Populate();
    TFLWriter w;
    p.Write(w);
    return w.Take();
}

// To be called after the timed loop, when iterations() is final. bytes is the size handled by one
// iteration; it is multiplied for the throughput and also reported as it is.
void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Baseline: find every line feed of the project text.
void BM_ScanBaseline(benchmark::State& state) {
    const std::string text = ProjectText();
    for (auto _ : state) {
        size_t lines = 0;
        // memchr returns null when no line feed is left, which ends the loop; ++p steps past the
        // one just found. If the text ends in a line feed, p reaches the end and the remaining
        // length is 0. For "a\nb\n" the hits are at offsets 1 and 3, then 0 of 4 bytes remain.
        for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(
                                               p, '\n', text.size() - static_cast<size_t>(p - text.data()))));
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    SetBytes(state, text.size());
}

// The text of the project, written into a fresh buffer (first save) or into the buffer of the
// previous save, as SaveProject does.
void BM_SaveToText(benchmark::State& state) {
    TBenchProject p;
    p.Populate();
    // Argument 0 starts each save with an empty string, argument 1 passes on the string of the
    // previous iteration. The first iteration has nothing to reuse in either case.
    const bool reuse = state.range(0) != 0;
    std::string buffer;
    size_t bytes = 0;
    for (auto _ : state) {
        TFLWriter w(reuse ? std::move(buffer) : std::string());
        p.Write(w);
        // The size is read while the writer still holds the text, before Take() hands it over to
        // buffer for the next iteration.
        bytes = w.Text().size();
        benchmark::DoNotOptimize(w.Text().data());
        buffer = w.Take();
    }
    SetBytes(state, bytes);
}

// The whole save: text, a new file flushed to the disk, renamed over the old one.
void BM_SaveToFile(benchmark::State& state) {
    TBenchProject p;
    p.Populate();
    // The process id in the name keeps benchmark runs going on at the same time from writing to
    // the same file.
    const std::string path = "/tmp/px_codec_bench_" + std::to_string(::getpid()) + ".pnlx";
    for (auto _ : state)
        if (!p.load.SaveProject(path, [&](TFLWriter& w) { p.Write(w); }))
            state.SkipWithError("save failed");
    std::remove(path.c_str());
}

// Loading without the disk: the text is already in memory, so the time is that of parsing and
// creating the objects.
void BM_LoadFromText(benchmark::State& state) {
    const std::string text = ProjectText();
    TBenchProject p;
    for (auto _ : state) {
        p.load.LoadText(text);
        state.PauseTiming();
        // The sheet count is tested first, so sheets[4] is only touched when it exists.
        if (p.sheets.size() != 5 || p.sheets[4]->disps.size() != 200)
            state.SkipWithError("wrong project loaded");
        // Without this the next load would append to the same vector and end with 10 sheets,
        // failing the check above. Destroying the objects happens while the timer is paused and is
        // not part of the figure.
        p.sheets.clear();
        state.ResumeTiming();
    }
    SetBytes(state, text.size());
}

// The file is written once, with plain stdio and outside the timed loop, so this benchmark does
// not depend on SaveProject. Each iteration reads that same file.
void BM_LoadFromFile(benchmark::State& state) {
    const std::string text = ProjectText();
    const std::string path = "/tmp/px_codec_bench_load_" + std::to_string(::getpid()) + ".pnlx";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    TBenchProject p;
    for (auto _ : state) {
        if (!p.load.LoadProject(path))
            state.SkipWithError("load failed");
        state.PauseTiming();
        // Empties the project for the next load, untimed as in BM_LoadFromText.
        p.sheets.clear();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    SetBytes(state, text.size());
}

// The source is display 7 of the first sheet, with the texts "Level 7" and "#57*1,5" and 3
// decimals. The target belongs to no sheet and is overwritten in each iteration, so after the
// first one it already holds equal values.
void BM_ValueCopyOne(benchmark::State& state) {
    TBenchProject p;
    p.Populate();
    TDisp& source = *p.sheets[0]->disps[7];
    TDisp target;
    for (auto _ : state) {
        p.dispSet->ValueCopy(source, target);
        benchmark::DoNotOptimize(target.decimal);
    }
}

BENCHMARK(BM_ScanBaseline)->Unit(benchmark::kMicrosecond);
// Runs twice: 0 with a fresh buffer, 1 with the reused one.
BENCHMARK(BM_SaveToText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueCopyOne)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
