// The LED's project-file section (keys in write order) and its menu entry.
#include "instruments/common/counted_entries.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/led/led.h"

namespace {

void Entries(TFLSetBuilder<TPXled>& b) {
    using L = TPXled;
    // Read this from the inside out: Denom comes first, then the source, the show flags and the
    // geometry.
    Geometry(ShowFlags(Source(Denom(b))))
        .Integer("colorQty", &L::GetColorQty, &L::SetColorQty)
        .Color("ledOff", &L::GetDarkColor, &L::SetDarkColor);
    for (int i = 1; i <= L::kColors; ++i) {
        b.Color("ledColor" + std::to_string(i), i, &L::GetLightColor, &L::SetLightColor);
        // The count is never below 1, so the first colour needs no condition. With a count of 3,
        // ledColor1 to ledColor3 are saved.
        if (i > 1)
            b.SaveIf(WithinCount(i, &L::GetColorQty));
    }
    b.Font("font", &L::GetFont, &L::SetFont);
    Frame(b);
}

} // namespace

constinit const TInstrumentRegistration kLedRegistration = InstrumentRegistration<TPXled, &Entries>(
    "tmainform.menuitem_pxled.caption", &LedText, TInstrumentCategory::Optical, 0);
