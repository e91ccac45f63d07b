// The project-file sections and menu entries of the scale instruments, keys in write order.
#include "codec/entry_set.h"
#include "instruments/display/analog_display.h"
#include "instruments/display/bar_graph.h"
#include "instruments/instrument_section.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"

namespace {
// Adds the two paired entries at the point of the chain where it is called, so each section
// decides by the place of the call where "position" and "size" stand among its keys. Each entry
// joins two accessor pairs under one key: left with top, width with height.
template <class T> void Geometry(TFLSetBuilder<T>& b) {
    b.IntXY("position", &TPXElement::GetLeft, &TPXElement::SetLeft, &TPXElement::GetTop, &TPXElement::SetTop)
        .IntXY("size", &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
               &TPXElement::SetHeight);
}

// The width setter drops a value above kMaxCoordinate without touching the element, so the width
// it had before stays in force. A value equal to the limit is still taken.
template <class T> void Frame(TFLSetBuilder<T>& b) {
    b.Color(
         "frameColor", [](T& e, uint32_t& v) { e.GetFrameColor(v); },
         [](T& e, uint32_t& v) { e.SetFrameColor(v); })
        .Integer("framewidth", &TPXElement::GetFrameWidth, [](T& e, int32_t& v) {
            // A frame wider than any instrument can be is not taken from a file.
            if (v <= TPXElement::kMaxCoordinate)
                e.SetFrameWidth(v);
        });
}

// Both sections call this directly before their "scaleBckGndColor" entry, which keeps the two
// background keys next to each other in the file.
template <class T> void BackColor(TFLSetBuilder<T>& b) {
    b.Color(
        "bckGndColor", [](T& e, uint32_t& v) { e.GetBackColor(v); },
        [](T& e, uint32_t& v) { e.SetBackColor(v); });
}

// These words are file text and are shared by the analog display and the bar graph. Renaming one
// changes the format of both sections at once.
const std::vector<std::string> kModes = {"in", "out", "inOut"};
const std::vector<std::string> kOrientations = {"horz", "vert"};
} // namespace

// The chain is broken up only to let the shared helpers add their keys in the right place. Moving
// a helper call or an entry moves its key in the written file.
void RegisterAnalogSections(TFLRegistry& registry) {
    using A = TPXAnalogDisp;
    TFLSetBuilder<A> a = InstrumentSection<A>(registry);
    // Name and source are held by the element base, while the out name, the out source and the
    // unit belong to the display itself, hence the two owners among the accessors.
    a.String("denom", &TPXElement::GetName, &TPXElement::SetName)
        .String("outDenom", &A::GetOutName, &A::SetOutName)
        .String("source", &TPXElement::GetSource, &TPXElement::SetSource)
        .String("outSource", &A::GetOutSource, &A::SetOutSource)
        .String("unit", &A::GetUnit, &A::SetUnit)
        .Bool("showName", &A::GetShowName, &A::SetShowName)
        .Bool("showOutName", &A::GetShowOutName, &A::SetShowOutName)
        .Bool("showSource", &A::GetShowSource, &A::SetShowSource)
        .Bool("showOutSource", &A::GetShowOutSource, &A::SetShowOutSource)
        .Bool("showUnit", &A::GetShowUnit, &A::SetShowUnit)
        .Enum("mode", kModes, &A::GetMode, &A::SetMode)
        .Enum("orientation", kOrientations, &A::GetVertical, &A::SetVertical)
        .Bool("showNumeric", &A::GetShowNumeric, &A::SetShowNumeric)
        .Bool("scaleLabeling", &A::GetScaleLabeling, &A::SetScaleLabeling);
    Geometry(a);
    a.Integer("decimal", &A::GetDecimal, &A::SetDecimal)
        .Bool("fixedDecimal", &A::GetFixedDecimal, &A::SetFixedDecimal)
        .Real("minScale", &A::GetMinScale, &A::SetMinScale)
        .Real("maxScale", &A::GetMaxScale, &A::SetMaxScale)
        .Integer("spacing", &A::GetSpacing, &A::SetSpacing)
        .Integer("subspacing", &A::GetSubspacing, &A::SetSubspacing)
        .Real("thickness", &A::GetThickness, &A::SetThickness)
        .Real("subThickness", &A::GetSubThickness, &A::SetSubThickness)
        .Integer("slideSpacing", &A::GetSlideSpacing, &A::SetSlideSpacing)
        .Font("font", &A::GetFont, &A::SetFont);
    BackColor(a);
    a.Color("scaleBckGndColor", &A::GetScaleBackColor, &A::SetScaleBackColor)
        .Color("needleColor", &A::GetNeedleColor, &A::SetNeedleColor)
        .Color("scaleColor", &A::GetScaleColor, &A::SetScaleColor);
    Frame(a);
    // The class keeps this address after the local builder is gone, so Set() has to refer to a set
    // that outlives the builder. It is taken last, once the entries are in place.
    A::entrySetOfClass = &a.Set();
}

// The caption is handed over as a lambda, so the text is looked up when it is asked for and not at
// registration. Capturing the bare pointer works because key points to a string literal, which
// lives as long as the program. A pointer to a local buffer would dangle here.
void RegisterAnalogInstruments() {
    const char* key = "tmainform.menuitem_pxanalogdisp.caption";
    TInstrumentClasses::Register({TPXAnalogDisp::kSection, key, [key] { return AnalogText(key); },
                                  TInstrumentCategory::AnalogDigital, 2, &TPXAnalogDisp::Factory});
}

void RegisterBarGraphSection(TFLRegistry& registry) {
    using B = TPXBargraph;
    TFLSetBuilder<B> b = InstrumentSection<B>(registry);
    // The base source is stored as "inSource" here but as "source" in the analog section, although
    // both keys use the same accessors. The keys can't be swapped or unified without changing what
    // existing files mean.
    b.String("denom", &TPXElement::GetName, &TPXElement::SetName)
        .String("inSource", &TPXElement::GetSource, &TPXElement::SetSource)
        .String("outSource", &B::GetOutSource, &B::SetOutSource)
        .String("unit", &B::GetUnit, &B::SetUnit)
        .Bool("showName", &B::GetShowName, &B::SetShowName)
        .Bool("showSource", &B::GetShowSource, &B::SetShowSource)
        .Bool("showUnit", &B::GetShowUnit, &B::SetShowUnit)
        .Enum("mode", kModes, &B::GetMode, &B::SetMode)
        .Enum("orientation", kOrientations, &B::GetVertical, &B::SetVertical)
        .Bool("showMarks", &B::GetShowMarks, &B::SetShowMarks);
    Geometry(b);
    // As with the geometry entries, "clearance" carries an X and a Y value under one key, so both
    // accessor pairs have to be given in that order.
    b.Real("minScale", &B::GetMinScale, &B::SetMinScale)
        .Real("maxScale", &B::GetMaxScale, &B::SetMaxScale)
        .Integer("stepQty", &B::GetStepQty, &B::SetStepQty)
        .Integer("stepClearance", &B::GetStepClearance, &B::SetStepClearance)
        .IntXY("clearance", &B::GetClearX, &B::SetClearX, &B::GetClearY, &B::SetClearY)
        .Bool("effectA", &B::GetEffectA, &B::SetEffectA)
        .Bool("effectB", &B::GetEffectB, &B::SetEffectB);
    BackColor(b);
    b.Color("scaleBckGndColor", &B::GetScaleBackColor, &B::SetScaleBackColor)
        .Color("lightColor", &B::GetLightColor, &B::SetLightColor)
        .Color("darkColor", &B::GetDarkColor, &B::SetDarkColor);
    Frame(b);
    // Same rule as for the analog display: the set must outlive b, and the pointer is published
    // after the last entry has been added.
    B::entrySetOfClass = &b.Set();
}

void RegisterBarGraphInstrument() {
    const char* key = "tmainform.menuitem_pxbargraph.caption";
    TInstrumentClasses::Register({TPXBargraph::kSection, key, [key] { return AnalogText(key); },
                                  TInstrumentCategory::AnalogDigital, 3, &TPXBargraph::Factory});
}
