// Property listings of the numeric display and the text label.
#include "instruments/display/numeric_display.h"
#include "panel/edit/ee_listing.h"
#include "panel/fl_font.h"
#include "panel/edit/property_texts.h"

namespace {

// Both labels of the numeric display take the font; the value label's font is the one shown.
void GetDisplayFont(TPXNumericDisp& d, TFLFont& f) {
    f = WidgetFLFont(*d.ValueLabel());
}

// The font is applied to both labels first, then handed to the element's own SetFont, so a change
// from the listing ends in the same layout step as any other font change.
void SetDisplayFont(TPXNumericDisp& d, TFLFont& f) {
    SetWidgetFLFont(*d.NameLabel(), f);
    SetWidgetFLFont(*d.ValueLabel(), f);
    // Read back only after the label has been changed; taken earlier, it would hand the old font
    // to SetFont. It is a named variable because SetFont takes a non-const reference.
    QFont q = d.ValueLabel()->font();
    d.SetFont(q); // lays the labels out for the new font
}

void GetLabelFont(TPXRemoteLabel& l, TFLFont& f) {
    f = WidgetFLFont(*l.Label());
}

// Same sequence as SetDisplayFont, but with a single label to change.
void SetLabelFont(TPXRemoteLabel& l, TFLFont& f) {
    SetWidgetFLFont(*l.Label(), f);
    QFont q = l.Label()->font();
    l.SetFont(q);
}

// Position and size pairs, shared by both listings.
template <class T> void GeometryRows(TEEBuilder<T>& b) {
    // The member pointers belong to TPXElement, so this one body works for each builder whose
    // element type derives from it.
    b.IntPair(PropertyText("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
              &TPXElement::GetTop, &TPXElement::SetTop);
    b.IntPair(PropertyText("upxcontrols.spxsize"), PropertyText("upxcontrols.spxwidth"),
              PropertyText("upxcontrols.spxheight"), &TPXElement::GetWidth, &TPXElement::SetWidth,
              &TPXElement::GetHeight, &TPXElement::SetHeight);
}

// Font, background colour, frame colour, frame width and the description, closing both listings.
template <class T, class GF, class SF>
void ClosingRows(TEEBuilder<T>& b, GF getFont, SF setFont, int descriptionHeight,
                 std::string_view descriptionKey) {
    b.Font(PropertyText("upxcontrols.spxfont"), getFont, setFont);
    // The colour rows go through small lambdas on T that forward v by reference: the getter fills
    // it, the setter receives it.
    b.Color(
        PropertyText("upxcontrols.spxbackcol"), [](T& e, uint32_t& v) { e.GetBackColor(v); },
        [](T& e, uint32_t& v) { e.SetBackColor(v); });
    b.Color(
        PropertyText("upxcontrols.spxframecol"), [](T& e, uint32_t& v) { e.GetFrameColor(v); },
        [](T& e, uint32_t& v) { e.SetFrameColor(v); });
    b.Integer(PropertyText("upxcontrols.spxframewidth"), &TPXElement::GetFrameWidth,
              &TPXElement::SetFrameWidth);
    b.Line();
    // Both classes can pass their key here because NumericDisplayText serves the texts of both.
    b.Description(descriptionHeight, NumericDisplayText(descriptionKey));
    b.Line();
}

} // namespace

// The listing is created on the first call and kept in a function-local static, so all numeric
// displays share one. The building lambda captures nothing: rows must reach an element through
// member pointers or functions that take it as a parameter, never through this.
TEEListing* TPXNumericDisp::GetListing() {
    using T = TPXNumericDisp;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        const QString show = PropertyText("upxcontrols.spxshow");
        b.Title(NumericDisplayText("upxnumericdisp.snumititel"));
        b.Line();
        // The text and its check box are separate properties: the name belongs to TPXElement, the
        // flag to this class. Source and unit below follow the same pattern.
        b.TextWithCheck(PropertyText("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName,
                        &T::GetShowName, &T::SetShowName, show);
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource);
        b.TextWithCheck(PropertyText("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit,
                        &T::SetShowUnit, show);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Integer(NumericDisplayText("upxnumericdisp.snumidecimal"), &T::GetDecimal, &T::SetDecimal);
        b.Check(NumericDisplayText("upxnumericdisp.snumifixeddecim"), &T::GetFixedDecimal,
                &T::SetFixedDecimal);
        b.Line();
        ClosingRows(b, &GetDisplayFont, &SetDisplayFont, 140, "upxnumericdisp.snumidescr");
    });
    return listing;
}

// Shared by all labels in the same way as the numeric display's listing. Name and source use the
// plain row kinds, since this class has no show flags to bind to a check box.
TEEListing* TPXRemoteLabel::GetListing() {
    using T = TPXRemoteLabel;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        b.Title(NumericDisplayText("upxremotelabel.srlbltitel"));
        b.Line();
        b.Text(PropertyText("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName);
        b.Input(&TPXElement::GetSource, &TPXElement::SetSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        ClosingRows(b, &GetLabelFont, &SetLabelFont, 100, "upxremotelabel.srlbldescr");
    });
    return listing;
}
