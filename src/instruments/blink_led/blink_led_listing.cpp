// Property listing of the blink LED.
#include "instruments/blink_led/blink_led.h"
#include "instruments/common/listing_rows.h"

TEEListing* TPXBlinkLED::GetListing() {
    using T = TPXBlinkLED;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, BlinkLedText("upxblinkled.sbledtitel"));
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Color(BlinkLedText("upxblinkled.sblednachtcol") + "  (=0)", &T::GetDarkColor, &T::SetDarkColor);
        // The light colour derives the dark one, so the dark row is refreshed after it.
        b.Color(BlinkLedText("upxblinkled.sbledleuchtcol") + " (=1)", &T::GetLightColor, &T::SetLightColor)
            .Relayout();
        b.Line();
        b.Real(BlinkLedText("upxblinkled.sbledeindauer"), &T::GetOnTime, &T::SetOnTime);
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        FrameRows(b);
        DescriptionRows(b, 180, BlinkLedText("upxblinkled.sbleddescr"));
    });
    return listing;
}
