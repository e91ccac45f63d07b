// Property listing of the button.
#include "instruments/button/button.h"
#include "instruments/common/listing_rows.h"

TEEListing* TPXButton::GetListing() {
    // Built on the first call and shared by all buttons, so rows must not capture one button. They
    // get the instance as an argument instead.
    static TEEListing* listing = TEEListing::Create<TPXButton>([](TEEBuilder<TPXButton>& b) {
        using T = TPXButton;
        OutputHeadRows(b, ButtonText("upxbutton.sbuttitel"), &T::GetShowDenom, &T::SetShowDenom);
        b.Line();
        GeometryRows(b);
        b.Line();
        // The texts must stay in the order of TMode, since the chosen position is the mode number.
        // Relayout is needed because the mode decides which of the next two rows is shown, and the
        // other modes show neither.
        b.Choice(PropertyText("upxcontrols.spxmodus"),
                 {ButtonText("upxbutton.sbutstandard"), ButtonText("upxbutton.sbutonoff"),
                  ButtonText("upxbutton.sbutfreitext"), ButtonText("upxbutton.sbutfreizahl")},
                 &T::GetMode, &T::SetMode)
            .Relayout();
        b.Text(ButtonText("upxbutton.sbutausgabetext"), &T::GetFreeText, &T::SetFreeText)
            .ShownIf([](T& t, int) { return t.Mode() == kFreeText; });
        b.Real(ButtonText("upxbutton.sbutausgabewert"), &T::GetFreeNumber, &T::SetFreeNumber)
            .ShownIf([](T& t, int) { return t.Mode() == kFreeNumber; });
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        FrameRows(b);
        DescriptionRows(b, 120, ButtonText("upxbutton.sbutdescr"));
    });
    return listing;
}
