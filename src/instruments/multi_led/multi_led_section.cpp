// The multi-LED's project-file section (keys in write order) and its menu entry.
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/multi_led/multi_led.h"

namespace {

void Entries(TFLSetBuilder<TPXMultiLED>& b) {
    using M = TPXMultiLED;
    ShowFlags(Source(Denom(b))).Bool("showValue", &M::GetShowValue, &M::SetShowValue);
    // Here the dark colour follows the light one, so a stored dark colour survives loading.
    Geometry(b)
        .Integer("bits", &M::GetBits, &M::SetBits)
        .Color("ledColor", &M::GetLightColor, &M::SetLightColor)
        .Color("ledOffColor", &M::GetDarkColor, &M::SetDarkColor)
        .Font("font", &M::GetFont, &M::SetFont);
    Frame(BackColor(b, "backGndColor"));
}

} // namespace

constinit const TInstrumentRegistration kMultiLedRegistration = InstrumentRegistration<TPXMultiLED, &Entries>(
    "tmainform.menuitem_pxmultiled.caption", &MultiLedText, TInstrumentCategory::Optical, 2);
