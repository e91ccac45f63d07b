// The numeric out's project-file section (keys in write order) and its menu entry.
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/numeric_out/numeric_out.h"

namespace {

// Maps the keys of the numeric out's file section to its getters and setters, where the order of
// the calls is the order in which the keys are written, so moving a call changes the file.
void Entries(TFLSetBuilder<TPXNumericOut>& b) {
    using N = TPXNumericOut;
    Source(Denom(b)).String("unit", &N::GetUnit, &N::SetUnit);
    Geometry(b)
        .Bool("showName", &N::GetShowName, &N::SetShowName)
        .Bool("showSource", &N::GetShowSource, &N::SetShowSource)
        .Bool("showUnit", &N::GetShowUnit, &N::SetShowUnit)
        .Bool("intOnly", &N::GetIntOnly, &N::SetIntOnly)
        .Font("font", &N::GetFont, &N::SetFont);
    Frame(BackColor(b), TFrameWidthFromFile::Any).String("edittext", &N::GetEditText, &N::SetEditText);
}

} // namespace

// constinit forces initialisation at compile time, so start-up code in other files can read this
// whatever order their initialisers run in.
constinit const TInstrumentRegistration kNumericOutRegistration =
    InstrumentRegistration<TPXNumericOut, &Entries>("tmainform.menuitem_pxnumericout.caption",
                                                    &NumericOutText, TInstrumentCategory::AnalogDigital, 1);
