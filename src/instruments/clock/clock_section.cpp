// The clock's project-file section (keys in write order) and its menu entry.
#include "instruments/clock/clock.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"

namespace {

// The strings are the keys in project files, so renaming one cuts the link to files already saved.
void Entries(TFLSetBuilder<TPXClock>& b) {
    using C = TPXClock;
    Denom(b).String("inSource", &C::GetInSource, &C::SetInSource);
    Source(b, "outSource")
        .Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom)
        .Bool("showInSource", &C::GetShowInSource, &C::SetShowInSource)
        .Bool("showOutSource", &C::GetShowOutSource, &C::SetShowOutSource);
    // Uses the same clamping setter as the listing, so 0 becomes 0.1.
    Geometry(b).Real("interval", &C::GetInterval, &C::SetInterval);
    HideInRun(b).Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}

} // namespace

// constinit guarantees initialisation before any dynamic initialiser runs, so static code
// elsewhere can use it in any order.
constinit const TInstrumentRegistration kClockRegistration = InstrumentRegistration<TPXClock, &Entries>(
    "tmainform.menuitem_pxclock.caption", &ClockText, TInstrumentCategory::Extended, 2);
