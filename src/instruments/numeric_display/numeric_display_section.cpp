// The numeric display's project-file section (keys in write order) and its menu entry.
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/fl_font.h"

namespace {

// Decimal places beyond this are not taken from a file: padding a number with a few billion
// zeros would exhaust memory, and no number has that many digits to show.
constexpr int kMaxFileDecimals = 99;

void Entries(TFLSetBuilder<TPXNumericDisp>& b) {
    using N = TPXNumericDisp;
    Source(Denom(b)).String("unit", &N::GetUnit, &N::SetUnit);
    Geometry(b)
        .Bool("showName", &N::GetShowName, &N::SetShowName)
        .Bool("showSource", &N::GetShowSource, &N::SetShowSource)
        .Bool("showUnit", &N::GetShowUnit, &N::SetShowUnit)
        .Integer("decimal", &N::GetDecimal,
                 [](N& e, int32_t& v) {
                     if (v <= kMaxFileDecimals)
                         e.SetDecimal(v);
                 })
        .Bool("fixedDecimal", &N::GetFixedDecimal, &N::SetFixedDecimal);
    RoundDecimals(b).Font(
        "font", [](N& e, TFLFont& v) { v = WidgetFLFont(*e.ValueLabel()); },
        [](N& e, TFLFont& v) {
            // Both labels share the font; SetFont lays them out again.
            SetWidgetFLFont(*e.NameLabel(), v);
            SetWidgetFLFont(*e.ValueLabel(), v);
            QFont f = e.ValueLabel()->font();
            e.SetFont(f);
        });
    Frame(BackColor(b));
}

} // namespace

constinit const TInstrumentRegistration kNumericDisplayRegistration =
    InstrumentRegistration<TPXNumericDisp, &Entries>(
        "tmainform.menuitem_pxnumeric.caption", &NumericDisplayText, TInstrumentCategory::AnalogDigital, 0);
