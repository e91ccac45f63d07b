// The string send's project-file section (keys in write order) and its menu entry.
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/string_send/string_send.h"

namespace {

// Adds the entries in a fixed order: the name and source with their two show flags, then geometry
// and font, the two colours, the frame and last the typed text.
void Entries(TFLSetBuilder<TPXStringSend>& b) {
    using S = TPXStringSend;
    Source(Denom(b))
        .Bool("showName", &S::GetShowName, &S::SetShowName)
        .Bool("showSource", &S::GetShowSource, &S::SetShowSource);
    Geometry(b).Font("font", &S::GetFont, &S::SetFont);
    BackColor(b).Color("editBackColor", &S::GetEditBackColor, &S::SetEditBackColor);
    Frame(b, TFrameWidthFromFile::Any).String("edittext", &S::GetEditText, &S::SetEditText);
}

} // namespace

// The last argument is the menu order within the Text category; the remote label has 0 there, so
// this one follows it.
constinit const TInstrumentRegistration kStringSendRegistration =
    InstrumentRegistration<TPXStringSend, &Entries>("tmainform.menuitem_pxstringsend.caption",
                                                    &StringSendText, TInstrumentCategory::Text, 1);
