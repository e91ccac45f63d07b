// The blink LED's project-file section (keys in write order) and its menu entry.
#include "instruments/blink_led/blink_led.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"

namespace {

void Entries(TFLSetBuilder<TPXBlinkLED>& b) {
    using B = TPXBlinkLED;
    // The light colour follows the dark one and derives it, as the property panel does.
    Geometry(ShowFlags(Source(Denom(b))))
        .Color("ledOffColor", &B::GetDarkColor, &B::SetDarkColor)
        .Color("ledColor", &B::GetLightColor, &B::SetLightColor)
        .Real("onTime", &B::GetOnTime, &B::SetOnTime)
        .Font("font", &B::GetFont, &B::SetFont);
    Frame(b);
}

} // namespace

constinit const TInstrumentRegistration kBlinkLedRegistration = InstrumentRegistration<TPXBlinkLED, &Entries>(
    "tmainform.menuitem_pxblinkled.caption", &BlinkLedText, TInstrumentCategory::Optical, 1);
