// The switch bar's project-file section (keys in write order) and its menu entry.
#include "instruments/common/counted_entries.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/switch_bar/switch_bar.h"

namespace {

void Entries(TFLSetBuilder<TPXSwitch>& b) {
    using S = TPXSwitch;
    // Stored files carry these two keys swapped: "showDenom" is whether the formula is shown.
    Source(Denom(b))
        .Bool("showDenom", &S::GetShowSource, &S::SetShowSource)
        .Bool("showSource", &S::GetShowName, &S::SetShowName)
        .Enum("orientation", {"horz", "vert"}, &S::GetOrientation, &S::SetOrientation)
        .Enum("mode", {"xor", "switchbar", "dipSwitch"}, &S::GetMode, &S::SetMode);
    Geometry(b).Integer("switchQty", &S::GetSwitchQty, &S::SetSwitchQty);
    for (int i = 0; i < S::kElements; ++i) {
        b.String("caption" + std::to_string(i), i, &S::GetCaption, &S::SetCaption);
        if (i > 0) // caption i belongs to switch i + 1; the first is always written
            b.SaveIf(WithinCount(i, &S::GetSwitchQty, -1));
    }
    b.Font("font", &S::GetFont, &S::SetFont);
    Frame(BackColor(b), TFrameWidthFromFile::Any);
}

} // namespace

constinit const TInstrumentRegistration kSwitchRegistration = InstrumentRegistration<TPXSwitch, &Entries>(
    "tmainform.menuitem_pxswitch.caption", &SwitchText, TInstrumentCategory::Switching, 1);
