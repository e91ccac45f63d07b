// The beep's project-file section (keys in write order) and its menu entry.
#include "instruments/beep/beep.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"

namespace {

// Ties the beep's project-file keys to its accessors, so stored times and frequencies meet the
// same clamps as typed ones.
void Entries(TFLSetBuilder<TPXBeep>& b) {
    using B = TPXBeep;
    // The mode names follow the order of TMode, 0 to 2; reordering them would change what saved
    // projects mean.
    Geometry(ShowFlags(Source(Denom(b))))
        .Enum("mode", {"continuous", "pulsed", "impuls"}, &B::GetMode, &B::SetMode)
        .Real("onTime", &B::GetSignalTime, &B::SetSignalTime)
        .Integer("frequency", &B::GetFrequency, &B::SetFrequency);
    HideInRun(b).Bool("showAnim", &B::GetShowAnim, &B::SetShowAnim);
}

} // namespace

// Constant initialization keeps this entry independent of start-up order.
constinit const TInstrumentRegistration kBeepRegistration = InstrumentRegistration<TPXBeep, &Entries>(
    "tmainform.menuitem_pxbeep.caption", &BeepText, TInstrumentCategory::Optical, 4);
