// The analog display's project-file section (keys in write order) and its menu entry.
#include "instruments/analog_display/analog_display.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"

namespace {

// The order of these calls is the order of the keys in the section, including the keys added by
// the shared helpers, so moving a line changes the written file. The setters take references and
// may correct what they are given: decimal, for example, is kept within 0..99.
void Entries(TFLSetBuilder<TPXAnalogDisp>& b) {
    using A = TPXAnalogDisp;
    Denom(b).String("outDenom", &A::GetOutName, &A::SetOutName);
    Source(b)
        .String("outSource", &A::GetOutSource, &A::SetOutSource)
        .String("unit", &A::GetUnit, &A::SetUnit)
        .Bool("showName", &A::GetShowName, &A::SetShowName)
        .Bool("showOutName", &A::GetShowOutName, &A::SetShowOutName)
        .Bool("showSource", &A::GetShowSource, &A::SetShowSource)
        .Bool("showOutSource", &A::GetShowOutSource, &A::SetShowOutSource)
        .Bool("showUnit", &A::GetShowUnit, &A::SetShowUnit)
        .Enum("mode", kScaleModeNames, &A::GetMode, &A::SetMode)
        .Enum("orientation", kScaleOrientationNames, &A::GetVertical, &A::SetVertical)
        .Bool("showNumeric", &A::GetShowNumeric, &A::SetShowNumeric)
        .Bool("scaleLabeling", &A::GetScaleLabeling, &A::SetScaleLabeling);
    // The orientation stands before the geometry. SetVertical swaps the instrument's proportions,
    // and a size that is set after it is not swapped again.
    Geometry(b)
        .Integer("decimal", &A::GetDecimal, &A::SetDecimal)
        .Bool("fixedDecimal", &A::GetFixedDecimal, &A::SetFixedDecimal);
    RoundDecimals(b)
        .Real("minScale", &A::GetMinScale, &A::SetMinScale)
        .Real("maxScale", &A::GetMaxScale, &A::SetMaxScale)
        .Integer("spacing", &A::GetSpacing, &A::SetSpacing)
        .Integer("subspacing", &A::GetSubspacing, &A::SetSubspacing)
        .Real("thickness", &A::GetThickness, &A::SetThickness)
        .Real("subThickness", &A::GetSubThickness, &A::SetSubThickness)
        .Integer("slideSpacing", &A::GetSlideSpacing, &A::SetSlideSpacing)
        .Font("font", &A::GetFont, &A::SetFont);
    BackColor(b)
        .Color("scaleBckGndColor", &A::GetScaleBackColor, &A::SetScaleBackColor)
        .Color("needleColor", &A::GetNeedleColor, &A::SetNeedleColor)
        .Color("scaleColor", &A::GetScaleColor, &A::SetScaleColor);
    Frame(b);
}

} // namespace

// constinit demands a constant initializer, so the entry is complete before any dynamic
// initialization runs at start-up. AnalogText is handed over as a function pointer, not called
// here. The extern declaration in the header gives this const object external linkage; without it
// the name would be local to this file.
constinit const TInstrumentRegistration kAnalogDisplayRegistration =
    InstrumentRegistration<TPXAnalogDisp, &Entries>("tmainform.menuitem_pxanalogdisp.caption", &AnalogText,
                                                    TInstrumentCategory::AnalogDigital, 2);
