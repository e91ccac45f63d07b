// The blink LED's project-file section (keys in write order) and its menu entry.
#include "instruments/blink_led/blink_led.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "panel/run_sheet.h"

namespace {

void Entries(TFLSetBuilder<TPXBlinkLED>& b) {
    using B = TPXBlinkLED;
    // The light colour follows the dark one and derives it, as the property panel does. While a
    // file is read the dark colour is always the derived one, also when "ledColor" is missing or
    // does not parse: otherwise such a file would load to a lamp that saves differently.
    Geometry(ShowFlags(Source(Denom(b))))
        .Color("ledOffColor", &B::GetDarkColor,
               [](B& led, uint32_t& v) {
                   if (led.RunPage() && led.RunPage()->Loading()) {
                       led.GetLightColor(v);
                       led.SetLightColor(v);
                       led.GetDarkColor(v);
                   } else {
                       led.SetDarkColor(v);
                   }
               })
        .Color("ledColor", &B::GetLightColor, &B::SetLightColor)
        .Real("onTime", &B::GetOnTime, &B::SetOnTime)
        .Font("font", &B::GetFont, &B::SetFont);
    Frame(b);
}

} // namespace

constinit const TInstrumentRegistration kBlinkLedRegistration = InstrumentRegistration<TPXBlinkLED, &Entries>(
    "tmainform.menuitem_pxblinkled.caption", &BlinkLedText, TInstrumentCategory::Optical, 1);
