// Property listing of the string send.
#include "instruments/common/listing_rows.h"
#include "instruments/string_send/string_send.h"

// Builds the listing on the first call and returns the same one for each string send afterwards.
TEEListing* TPXStringSend::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXStringSend>([](TEEBuilder<TPXStringSend>& b) {
        using T = TPXStringSend;
        OutputHeadRows(b, StringSendText("upxstringsend.sstrotitel"), &T::GetShowName, &T::SetShowName);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        BackColorRow(b);
        // Separate from the background row above: this colour fills the shape behind the edit
        // field, and its setter repaints that shape.
        b.Color(StringSendText("upxstringsend.sstrocoltextback"), &T::GetEditBackColor, &T::SetEditBackColor);
        FrameRows(b);
        DescriptionRows(b, 80, StringSendText("upxstringsend.sstrodescr"));
    });
    return listing;
}
