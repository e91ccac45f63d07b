// Property listing of the numeric display.
#include "instruments/common/listing_rows.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/fl_font.h"

namespace {

// Both labels take the font; the value label's font is the one shown.
void GetDisplayFont(TPXNumericDisp& d, TFLFont& f) {
    f = WidgetFLFont(*d.ValueLabel());
}

void SetDisplayFont(TPXNumericDisp& d, TFLFont& f) {
    SetWidgetFLFont(*d.NameLabel(), f);
    SetWidgetFLFont(*d.ValueLabel(), f);
    QFont q = d.ValueLabel()->font();
    d.SetFont(q); // lays the labels out for the new font
}

} // namespace

TEEListing* TPXNumericDisp::GetListing() {
    using T = TPXNumericDisp;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, NumericDisplayText("upxnumericdisp.snumititel"));
        b.TextWithCheck(PropertyText("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit,
                        &T::SetShowUnit, PropertyText("upxcontrols.spxshow"));
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Integer(NumericDisplayText("upxnumericdisp.snumidecimal"), &T::GetDecimal, &T::SetDecimal);
        b.Check(NumericDisplayText("upxnumericdisp.snumifixeddecim"), &T::GetFixedDecimal,
                &T::SetFixedDecimal);
        RoundRow(b);
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &GetDisplayFont, &SetDisplayFont);
        FrameRows(BackColorRow(b));
        DescriptionRows(b, 140, NumericDisplayText("upxnumericdisp.snumidescr"));
    });
    return listing;
}
