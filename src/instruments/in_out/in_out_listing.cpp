// Property listing of the in/out.
#include "instruments/common/listing_rows.h"
#include "instruments/in_out/in_out.h"

TEEListing* TPXInOut::GetListing() {
    // Built on the first call and shared by later ones; the lambda captures nothing, so no row
    // depends on a particular element.
    static TEEListing* listing = TEEListing::Create<TPXInOut>([](TEEBuilder<TPXInOut>& b) {
        using T = TPXInOut;
        b.Title(InOutText("upxinout.siotitel"));
        b.Line();
        NameRow(b, &T::GetShowDenom, &T::SetShowDenom);
        b.Input(&TPXElement::GetSource, &TPXElement::SetSource);
        // The input row uses the base element's own source, while the output row goes through
        // accessors that pass on to the sub-element.
        b.Output(&T::GetOutSource, &T::SetOutSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        HideInRunRow(b);
        b.Check(PropertyText("upxcontrols.spxsendanim"), &T::GetShowAnim, &T::SetShowAnim,
                PropertyText("upxcontrols.spxshow"));
        DescriptionRows(b, 140, InOutText("upxinout.siodescr"));
    });
    return listing;
}
