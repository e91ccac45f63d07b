// The file recorder's project-file section (keys in write order) and its menu entry.
#include "instruments/common/counted_entries.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/file_recorder/file_recorder.h"

namespace {

void Entries(TFLSetBuilder<TPXFileRec>& b) {
    using F = TPXFileRec;
    Denom(b).Integer("channelQty", &F::GetChannelQty, &F::SetChannelQty);
    Source(b);
    // The first source has its key from Source above, so the numbered keys start at "source2".
    // With a channel count of 3, source2 and source3 are saved and the higher ones are left out.
    for (int i = 2; i <= F::kColumns; ++i) {
        b.String("source" + std::to_string(i), i, &F::GetColumnSource, &F::SetColumnSource);
        b.SaveIf(WithinCount(i, &F::GetChannelQty));
    }
    b.Bool("showDenom", &F::GetShowDenom, &F::SetShowDenom)
        .Bool("showSource", &F::GetShowSource, &F::SetShowSource);
    Geometry(b)
        .String("file", &F::GetFile, &F::SetFile)
        .Bool("ordinal", &F::GetOrdinal, &F::SetOrdinal)
        .Bool("timestamp", &F::GetTimestamp, &F::SetTimestamp)
        .Bool("csvfile", &F::GetCsvFile, &F::SetCsvFile);
    // Both options are saved only while they are on, so a recorder with both off writes neither
    // key.
    SavedWhenOn(b.Bool("headerLine", &F::GetHeaderLine, &F::SetHeaderLine), &F::GetHeaderLine);
    SavedWhenOn(b.Bool("isoTime", &F::GetIsoTime, &F::SetIsoTime), &F::GetIsoTime);
    HideInRun(b);
}

} // namespace

// constinit has the registration initialised at compile time, so it is complete before dynamic
// initialisers in other source files run.
constinit const TInstrumentRegistration kFileRecRegistration = InstrumentRegistration<TPXFileRec, &Entries>(
    "tmainform.menuitem_pxfilerec.caption", &FileRecText, TInstrumentCategory::Extended, 1);
