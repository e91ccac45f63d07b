// Property listing of the numeric out.
#include "instruments/common/listing_rows.h"
#include "instruments/numeric_out/numeric_out.h"

// Builds the numeric out's property rows on the first call and returns that one static listing
// from then on, with edits reaching the instrument through the getter and setter pairs named in
// each row.
TEEListing* TPXNumericOut::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXNumericOut>([](TEEBuilder<TPXNumericOut>& b) {
        using T = TPXNumericOut;
        OutputHeadRows(b, NumericOutText("upxnumericout.snumotitel"), &T::GetShowName, &T::SetShowName);
        b.TextWithCheck(PropertyText("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit,
                        &T::SetShowUnit, PropertyText("upxcontrols.spxshow"));
        b.Line();
        GeometryRows(b);
        b.Line();
        // The setter changes just the flag: it affects keys typed afterwards and leaves the text
        // already in the field alone.
        b.Check(NumericOutText("upxnumericout.snumonatval"), &T::GetIntOnly, &T::SetIntOnly);
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        BackColorRow(b);
        FrameRows(b);
        DescriptionRows(b, 80, NumericOutText("upxnumericout.snumodescr"));
    });
    return listing;
}
