// Property listing of the LED.
#include "instruments/common/listing_rows.h"
#include "instruments/led/led.h"

TEEListing* TPXled::GetListing() {
    using T = TPXled;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, LedText("upxled.sledtitel"));
        b.Line();
        GeometryRows(b);
        b.Line();
        // The count controls which colour rows below are visible, so editing it triggers a new
        // layout.
        b.Integer(LedText("upxled.sledcolqty"), &T::GetColorQty, &T::SetColorQty).Relayout();
        b.Color(LedText("upxled.slednachtcol") + " (=0)", &T::GetDarkColor, &T::SetDarkColor);
        // All ten rows are created because LEDs with different counts share this listing. With a
        // count of 3, rows 1 to 3 are shown. The number in each caption is the input value that
        // picks the colour.
        for (int i = 1; i <= kColors; ++i)
            b.Indexed(i)
                .Color(LedText("upxled.sledleuchtcol") + " (=" + QString::number(i) + ")", &T::GetLightColor,
                       &T::SetLightColor)
                .ShownIf([](T& led, int index) { return index <= led.ColorQty(); });
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        FrameRows(b);
        DescriptionRows(b, 160, LedText("upxled.sleddescr"));
    });
    return listing;
}
