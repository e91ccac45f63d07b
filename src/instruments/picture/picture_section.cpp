// The picture's project-file section (keys in write order) and its menu entry.
#include "instruments/common/counted_entries.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/picture/picture.h"

namespace {

void Entries(TFLSetBuilder<TPXPicture>& b) {
    using P = TPXPicture;
    ShowFlags(Source(Denom(b)))
        .Enum("viewMode", {"fit", "stretch", "fixWidth", "fixHeight", "orig"}, &P::GetViewMode,
              &P::SetViewMode);
    Geometry(b).Integer("picQty", &P::GetPicQty, &P::SetPicQty);
    for (int i = 1; i <= P::kPictures; ++i) {
        b.String("picFile" + std::to_string(i), i, &P::GetFileName, &P::SetFileName);
        if (i > 1)
            b.SaveIf(WithinCount(i, &P::GetPicQty));
    }
    // After the files, so a loaded picture shows the picture of its initial value at once.
    b.Real("init", &TPXElement::GetInit, &TPXElement::SetInit).Font("font", &P::GetFont, &P::SetFont);
    Frame(b);
}

} // namespace

constinit const TInstrumentRegistration kPictureRegistration = InstrumentRegistration<TPXPicture, &Entries>(
    "tmainform.menuitem_pxpicture.caption", &PictureText, TInstrumentCategory::Optical, 3);
