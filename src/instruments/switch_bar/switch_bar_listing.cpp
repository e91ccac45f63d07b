// Property listing of the switch bar.
#include "instruments/common/listing_rows.h"
#include "instruments/switch_bar/switch_bar.h"

// The listing is a function-local static, built at the first call and shared by every switch bar.
// The rows therefore hold member pointers and not values, and a condition such as ShownIf gets the
// bar in question as a parameter.
TEEListing* TPXSwitch::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXSwitch>([](TEEBuilder<TPXSwitch>& b) {
        using T = TPXSwitch;
        // The name row's box is the name-show flag (the file keeps the two keys swapped).
        OutputHeadRows(b, SwitchText("upxswitch.sswititel"), &T::GetShowName, &T::SetShowName);
        b.Line();
        b.Choice(PropertyText("upxcontrols.spxorient"),
                 {PropertyText("upxcontrols.spxhorz"), PropertyText("upxcontrols.spxvert")},
                 &T::GetOrientation, &T::SetOrientation)
            .Relayout();
        // The position of a text is the stored number, so the order has to follow TMode: 0 xor, 1
        // switch bar, 2 DIP switch.
        b.Choice(PropertyText("upxcontrols.spxmodus"),
                 {SwitchText("upxswitch.sswixor"), SwitchText("upxswitch.sswiswibar"),
                  SwitchText("upxswitch.sswidip")},
                 &T::GetMode, &T::SetMode);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Integer(SwitchText("upxswitch.sswiquanty"), &T::GetSwitchQty, &T::SetSwitchQty).Relayout();
        // Rows for all ten captions exist from the start because the listing is built only once.
        // The count merely hides some: with a quantity of 3, indices 0 to 2 are shown.
        for (int i = 0; i < kElements; ++i)
            b.Indexed(i)
                .Text(SwitchText("upxswitch.sswibeschr") + " (=" + QString::number(i) + ")", &T::GetCaption,
                      &T::SetCaption)
                .ShownIf([](T& t, int index) { return index < t.SwitchQty(); });
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        BackColorRow(b);
        FrameRows(b);
        DescriptionRows(b, 160, SwitchText("upxswitch.sswidescr"));
    });
    return listing;
}
