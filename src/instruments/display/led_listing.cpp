// Property listings of the LED, the blink LED and the multi-LED.
#include "instruments/display/led.h"
#include "instruments/display/multi_led.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"

namespace {
QString P(std::string_view key) {
    return PropertyText(key);
}

// Title, name and formula with their show boxes. relayout: a show box changes the instrument's
// size, so the whole listing is refreshed after an edit.
template <class T> void HeadRows(TEEBuilder<T>& b, std::string_view title, bool relayout = false) {
    b.Title(LedText(title));
    b.Line();
    // Name and source come from the element base, but the show flags are taken from T, since the
    // lamp base and the multi-LED each supply their own.
    b.TextWithCheck(P("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName, &T::GetShowName,
                    &T::SetShowName, P("upxcontrols.spxshow"));
    // Relayout applies to the row added last, so it is called after each of the two rows. One call
    // at the end would cover the formula row only.
    if (relayout)
        b.Relayout();
    b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource);
    if (relayout)
        b.Relayout();
}

// The accessors all belong to the element base. T is needed only to match the builder of the
// calling listing.
template <class T> void GeometryRows(TEEBuilder<T>& b) {
    b.IntPair(P("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
              &TPXElement::GetTop, &TPXElement::SetTop);
    b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
              &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight, &TPXElement::SetHeight);
}

// Font, (background,) frame colour, frame width and the description with its closing line.
template <class T>
void ClosingRows(TEEBuilder<T>& b, bool background, int height, std::string_view description) {
    b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
    // The LED and the blink LED pass false because their back colour is the lamp fill itself. A
    // background row would overwrite the colour the lamp is showing.
    if (background)
        b.Color(
            P("upxcontrols.spxbackcol"), [](T& e, uint32_t& v) { e.GetBackColor(v); },
            [](T& e, uint32_t& v) { e.SetBackColor(v); });
    b.Color(
        P("upxcontrols.spxframecol"), [](T& e, uint32_t& v) { e.GetFrameColor(v); },
        [](T& e, uint32_t& v) { e.SetFrameColor(v); });
    b.Integer(P("upxcontrols.spxframewidth"), &TPXElement::GetFrameWidth, &TPXElement::SetFrameWidth);
    b.Line();
    b.Description(height, LedText(description));
    b.Line();
}
} // namespace

// Built on the first call and then shared by all LEDs, so nothing in the rows may depend on one
// particular LED except through the instance passed to the accessors and conditions.
TEEListing* TPXled::GetListing() {
    using T = TPXled;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, "upxled.sledtitel");
        b.Line();
        GeometryRows(b);
        b.Line();
        // The number of visible colour rows depends on this count, so the listing has to be
        // refreshed after an edit.
        b.Integer(LedText("upxled.sledcolqty"), &T::GetColorQty, &T::SetColorQty).Relayout();
        b.Color(LedText("upxled.slednachtcol") + " (=0)", &T::GetDarkColor, &T::SetDarkColor);
        // All ten rows are built whatever the count is, because the shared listing also serves
        // LEDs with other counts. Indexed(i) supplies the index that the accessors and the
        // condition receive. With a count of 3, rows 1 to 3 are shown and 4 to 10 stay hidden. The
        // suffix in the label names the input value that selects the colour.
        for (int i = 1; i <= kColors; ++i)
            b.Indexed(i)
                .Color(LedText("upxled.sledleuchtcol") + " (=" + QString::number(i) + ")", &T::GetLightColor,
                       &T::SetLightColor)
                .ShownIf([](T& led, int index) { return index <= led.ColorQty(); });
        b.Line();
        ClosingRows(b, false, 160, "upxled.sleddescr");
    });
    return listing;
}

// Shared by all blink LEDs in the same way as the LED listing. Its rows are fixed, so no show
// condition is needed.
TEEListing* TPXBlinkLED::GetListing() {
    using T = TPXBlinkLED;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, "upxblinkled.sbledtitel");
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Color(LedText("upxblinkled.sblednachtcol") + "  (=0)", &T::GetDarkColor, &T::SetDarkColor);
        // The light colour derives the dark one, so the dark row is refreshed after it.
        b.Color(LedText("upxblinkled.sbledleuchtcol") + " (=1)", &T::GetLightColor, &T::SetLightColor)
            .Relayout();
        b.Line();
        // SetOnTime clamps the entry and writes the result back through its argument, so 0 entered
        // here turns into 0.1 s.
        b.Real(LedText("upxblinkled.sbledeindauer"), &T::GetOnTime, &T::SetOnTime);
        b.Line();
        ClosingRows(b, false, 180, "upxblinkled.sbleddescr");
    });
    return listing;
}

TEEListing* TPXMultiLED::GetListing() {
    using T = TPXMultiLED;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        // Passing true makes both show boxes refresh the listing, which keeps the width and height
        // rows below in step with the new size.
        HeadRows(b, "upxmultiled.smledtitel", true);
        b.Line();
        b.Check(LedText("upxmultiled.smlednumval"), &T::GetShowValue, &T::SetShowValue,
                P("upxcontrols.spxshow"))
            .Relayout();
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Integer(LedText("upxmultiled.smledanzahl"), &T::GetBits, &T::SetBits);
        b.Color(LedText("upxmultiled.smlednachtcol"), &T::GetDarkColor, &T::SetDarkColor);
        b.Color(LedText("upxmultiled.smledleuchtcol"), &T::GetLightColor, &T::SetLightColor).Relayout();
        b.Line();
        // Unlike the two single lamps, the multi-LED offers its background as a property, separate
        // from its dark and light colours.
        ClosingRows(b, true, 200, "upxmultiled.smleddescr");
    });
    return listing;
}
