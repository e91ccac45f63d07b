// The bar graph's project-file section (keys in write order) and its menu entry.
#include "instruments/bar_graph/bar_graph.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"

namespace {

// Ties the bar graph's project-file keys to getters and setters. The unit, scale, step, effect and
// colour keys use the same accessors as the property listing, so a limit kept in a setter covers
// both ways in.
void Entries(TFLSetBuilder<TPXBargraph>& b) {
    using B = TPXBargraph;
    // Nested helpers run from the inside out: Denom, then Source, then the chained keys. The input
    // key is named here because the bar graph has an output source as well.
    Source(Denom(b), "inSource")
        .String("outSource", &B::GetOutSource, &B::SetOutSource)
        .String("unit", &B::GetUnit, &B::SetUnit)
        .Bool("showName", &B::GetShowName, &B::SetShowName)
        .Bool("showSource", &B::GetShowSource, &B::SetShowSource)
        .Bool("showUnit", &B::GetShowUnit, &B::SetShowUnit)
        .Enum("mode", kScaleModeNames, &B::GetMode, &B::SetMode)
        .Enum("orientation", kScaleOrientationNames, &B::GetVertical, &B::SetVertical)
        .Bool("showMarks", &B::GetShowMarks, &B::SetShowMarks);
    // Geometry follows orientation. SetVertical swaps the proportions, so where keys are applied
    // in this order the stored size is set last and stands.
    Geometry(b)
        .Real("minScale", &B::GetMinScale, &B::SetMinScale)
        .Real("maxScale", &B::GetMaxScale, &B::SetMaxScale)
        .Integer("stepQty", &B::GetStepQty, &B::SetStepQty)
        .Integer("stepClearance", &B::GetStepClearance, &B::SetStepClearance)
        .IntXY("clearance", &B::GetClearX, &B::SetClearX, &B::GetClearY, &B::SetClearY)
        .Bool("effectA", &B::GetEffectA, &B::SetEffectA)
        .Bool("effectB", &B::GetEffectB, &B::SetEffectB);
    BackColor(b)
        .Color("scaleBckGndColor", &B::GetScaleBackColor, &B::SetScaleBackColor)
        .Color("lightColor", &B::GetLightColor, &B::SetLightColor)
        .Color("darkColor", &B::GetDarkColor, &B::SetDarkColor);
    Frame(b);
}

} // namespace

// constinit demands initialization at compile time, so the entry is ready before dynamic
// initializers run. The text function is passed as a pointer and not called here.
constinit const TInstrumentRegistration kBarGraphRegistration = InstrumentRegistration<TPXBargraph, &Entries>(
    "tmainform.menuitem_pxbargraph.caption", &BarGraphText, TInstrumentCategory::AnalogDigital, 3);
