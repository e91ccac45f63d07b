#pragma once
// Plain objects with project-file sections, declared the way the instrument classes, sheets and
// the general settings declare theirs, and a small project that saves and loads them.
#include "codec/file_load.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// Shaped like a numeric display, with one entry of every type and accessors of every shape.
struct TProbe : TFLObject {
    static constexpr int kColors = 4;

    std::string name, source;
    int32_t left = 0, top = 0, width = 200, height = 50;
    bool showName = false;
    int32_t decimal = 2;
    double init = 0;
    uint32_t back = 0xFFFFFF;
    TFLFont font{"", 16, 0, false, false, false, false};
    int mode = 0;
    int colorQty = 1;
    std::array<uint32_t, kColors> colors{};
    bool loadingSeen = false; // a setter saw the loader's loading flag

    std::string_view FLClassTag() const override { return "PXProbe"; }

    // Out-parameter getters and in-out setters, as the instruments have them.
    void GetName(std::string& v) const { v = name; }
    void SetName(std::string& v) { name = v.substr(0, 32); }
    void GetLeft(int32_t& v) const { v = left; }
    void SetLeft(int32_t& v) {
        if (v <= 9000)
            left = v;
    }
    void GetDecimal(int32_t& v) const { v = decimal; }
    void SetDecimal(int32_t& v) { decimal = v; }
    // A getter returning the value and a setter taking it by value.
    double GetInit() const { return init; }
    void SetInit(double v) { init = v; }
    // Indexed accessors receive the entry's index.
    void GetColor(int i, uint32_t& v) const { v = colors[static_cast<size_t>(i)]; }
    void SetColor(int i, uint32_t& v) { colors[static_cast<size_t>(i)] = v; }
};

struct TSheetLike : TFLObject {
    std::string name;
    uint32_t color = 0xD1DCE9;
    int picMode = 0;
    std::vector<std::unique_ptr<TProbe>> probes;
    // How often the section end was announced, and the name it found then.
    int sectionsLoaded = 0;
    std::string nameWhenLoaded;
    void SectionLoaded() override {
        ++sectionsLoaded;
        nameWhenLoaded = name;
    }
};

struct TGeneralLike : TFLObject {
    bool compileState = true;
    std::string recFile = "ConsoleLog.txt";
    TFLFont font{"DejaVu Sans", 10, 0, false, false, false, false};
};

// The sets of the three classes, registered in the program's order, and the objects they fill.
class TProbeProject {
public:
    TProbeProject() { Register(); }

    TFileLoad load;
    TGeneralLike general;
    std::vector<std::unique_ptr<TSheetLike>> sheets;
    TFLSet* sheetSet = nullptr;
    TFLSet* generalSet = nullptr;
    TFLSet* probeSet = nullptr;
    bool failFactory = false; // the probe factory returns nullptr

    TProbe& AddProbe() {
        if (sheets.empty())
            sheets.push_back(std::make_unique<TSheetLike>());
        return *sheets.back()->probes.emplace_back(std::make_unique<TProbe>());
    }
    std::vector<TProbe*> Probes() const {
        std::vector<TProbe*> all;
        for (const auto& s : sheets)
            for (const auto& p : s->probes)
                all.push_back(p.get());
        return all;
    }

    // The file order: general settings, then every sheet followed by its probes.
    void Write(TFLWriter& w) {
        w.WriteSet(*generalSet, general);
        for (const auto& s : sheets) {
            w.WriteSet(*sheetSet, *s);
            for (const auto& p : s->probes)
                w.WriteSet(*probeSet, *p);
        }
    }
    std::string Text() {
        TFLWriter w;
        Write(w);
        return w.Take();
    }

private:
    void Register() {
        TFLRegistry& reg = load.Registry();
        sheetSet =
            &reg.Register<TSheetLike>(
                    "PXSHEET", [this] { return sheets.emplace_back(std::make_unique<TSheetLike>()).get(); })
                 .String("name", &TSheetLike::name, &TSheetLike::name) // data members
                 .Color(
                     "bckColor", [](TSheetLike& s, uint32_t& v) { v = s.color; },
                     [](TSheetLike& s, uint32_t& v) { s.color = v; })
                 .Enum("picMode", {"stretch", "fixWidth", "fixHeight", "original"}, &TSheetLike::picMode,
                       [](TSheetLike& s, int& v) { s.picMode = v; })
                 .Set();
        generalSet =
            &reg.Register<TGeneralLike>("PXGENERAL", [this] { return &general; })
                 .Bool("showCompileState", &TGeneralLike::compileState,
                       [](TGeneralLike& g, bool& v) { g.compileState = v; })
                 .String("consoleRecFile", &TGeneralLike::recFile,
                         [](TGeneralLike& g, std::string& v) { g.recFile = v; })
                 .Font("consoleFont", &TGeneralLike::font, [](TGeneralLike& g, TFLFont& v) { g.font = v; })
                 .Set();
        auto probes = reg.Register<TProbe>("PXNUMERICDISP", [this]() -> TProbe* {
            if (failFactory)
                return nullptr;
            if (sheets.empty())
                return nullptr;
            return sheets.back()->probes.emplace_back(std::make_unique<TProbe>()).get();
        });
        probes.String("denom", &TProbe::GetName, &TProbe::SetName)
            .String("source", &TProbe::source, [](TProbe& p, std::string& v) { p.source = v; })
            .IntXY("position", &TProbe::GetLeft, &TProbe::SetLeft, &TProbe::top,
                   [](TProbe& p, int32_t& v) { p.top = v; })
            .IntXY(
                "size", &TProbe::width, [](TProbe& p, int32_t& v) { p.width = v; }, &TProbe::height,
                [](TProbe& p, int32_t& v) { p.height = v; })
            .Bool("showName", &TProbe::showName,
                  [this](TProbe& p, bool& v) {
                      p.showName = v;
                      p.loadingSeen = load.Loading();
                  })
            .Integer("decimal", &TProbe::GetDecimal, &TProbe::SetDecimal)
            .Real("init", &TProbe::GetInit, &TProbe::SetInit)
            .Font("font", &TProbe::font, [](TProbe& p, TFLFont& v) { p.font = v; })
            .Color("bckGndColor", &TProbe::back, [](TProbe& p, uint32_t& v) { p.back = v; })
            .Enum("mode", {"stretch", "fixWidth", "fixHeight"}, &TProbe::mode,
                  [](TProbe& p, int& v) { p.mode = v; });
        // A numbered group: each member has a save rule on the object's count, so each object
        // writes exactly its used colours.
        probes.Integer(
            "colorQty", [](TProbe& p, int32_t& v) { v = p.colorQty; },
            [](TProbe& p, int32_t& v) { p.colorQty = std::clamp(v, 1, int32_t{TProbe::kColors}); });
        for (int i = 0; i < TProbe::kColors; ++i) {
            probes.Color("color" + std::to_string(i), i, &TProbe::GetColor, &TProbe::SetColor);
            if (i > 0)
                probes.SaveIf([i](const TProbe& p) { return i < p.colorQty; });
        }
        probeSet = &probes.Set();
    }
};
