// The in/out's project-file section (keys in write order) and its menu entry.
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/in_out/in_out.h"

namespace {

void Entries(TFLSetBuilder<TPXInOut>& b) {
    using I = TPXInOut;
    // The innermost call runs first, so the order is Denom's entries, "inSource", "outSource",
    // "showDenom". Moving a call in the chain changes the order in the file.
    Source(Denom(b), "inSource")
        .String("outSource", &I::GetOutSource, &I::SetOutSource)
        .Bool("showDenom", &I::GetShowDenom, &I::SetShowDenom);
    HideInRun(Geometry(b)).Bool("showAnim", &I::GetShowAnim, &I::SetShowAnim);
}

} // namespace

// As a compile-time constant, the entry does not depend on the initialisation order of other
// source files.
constinit const TInstrumentRegistration kInOutRegistration = InstrumentRegistration<TPXInOut, &Entries>(
    "tmainform.menuitem_pxinout.caption", &InOutText, TInstrumentCategory::Extended, 0);
