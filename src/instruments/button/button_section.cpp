// The button's project-file section (keys in write order) and its menu entry.
#include "instruments/button/button.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"

namespace {

void Entries(TFLSetBuilder<TPXButton>& b) {
    using B = TPXButton;
    Source(Denom(b))
        .Bool("showDenom", &B::GetShowDenom, &B::SetShowDenom)
        .Bool("showSource", &B::GetShowSource, &B::SetShowSource);
    // The words must stay in TMode order, because the position of a word is the mode value, so
    // "freeText" is 2.
    Geometry(b).Enum("mode", {"standard", "doubleNotify", "freeText", "freeNumber"}, &B::GetMode,
                     &B::SetMode);
    b.String("freeText", &B::GetFreeText, &B::SetFreeText);
    // Applies to the entry added just before it, so the two lines must stay together. The free
    // text is written only in its own mode.
    b.SaveIf([](const B& button) { return button.Mode() == B::kFreeText; });
    b.Real("freeNumber", &B::GetFreeNumber, &B::SetFreeNumber);
    // Likewise ties the number to its mode.
    b.SaveIf([](const B& button) { return button.Mode() == B::kFreeNumber; });
    b.Font("font", &B::GetFont, &B::SetFont);
    Frame(b, TFrameWidthFromFile::Any);
}

} // namespace

constinit const TInstrumentRegistration kButtonRegistration = InstrumentRegistration<TPXButton, &Entries>(
    "tmainform.menuitem_pxbutton.caption", &ButtonText, TInstrumentCategory::Switching, 0);
