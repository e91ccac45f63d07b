// Property listing of the multi-LED.
#include "instruments/common/listing_rows.h"
#include "instruments/multi_led/multi_led.h"

// Describes the multi-LED's property rows on the first call and returns that same static listing
// for every instance afterwards, which works because the rows are given member pointers and not a
// particular object.
TEEListing* TPXMultiLED::GetListing() {
    using T = TPXMultiLED;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        b.Title(MultiLedText("upxmultiled.smledtitel"));
        b.Line();
        // A show box changes the instrument's size, so the whole listing is refreshed after an edit.
        NameRow(b, &T::GetShowName, &T::SetShowName).Relayout();
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource)
            .Relayout();
        b.Line();
        b.Check(MultiLedText("upxmultiled.smlednumval"), &T::GetShowValue, &T::SetShowValue,
                PropertyText("upxcontrols.spxshow"))
            .Relayout();
        b.Line();
        GeometryRows(b);
        b.Line();
        // The setter clamps to 2..32, so an entry of 40 gives a row of 32 lamps.
        b.Integer(MultiLedText("upxmultiled.smledanzahl"), &T::GetBits, &T::SetBits);
        b.Color(MultiLedText("upxmultiled.smlednachtcol"), &T::GetDarkColor, &T::SetDarkColor);
        // Setting the light colour also derives a new dark one, so the refresh is needed for the
        // dark row above to show it.
        b.Color(MultiLedText("upxmultiled.smledleuchtcol"), &T::GetLightColor, &T::SetLightColor).Relayout();
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        FrameRows(BackColorRow(b));
        DescriptionRows(b, 200, MultiLedText("upxmultiled.smleddescr"));
    });
    return listing;
}
