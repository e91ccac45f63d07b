// Property listing of the picture instrument.
#include "instruments/common/listing_rows.h"
#include "instruments/picture/picture.h"

// Gives one listing for the whole class: it is created on the first call, kept in a function-local
// static and returned for each picture after that. The rows name accessors of the class and not of
// an instance, and the conditions get the element passed in, so no lambda here may capture a
// particular picture.
TEEListing* TPXPicture::GetListing() {
    using T = TPXPicture;
    // The five mode texts below stand in the order of TViewMode, because GetViewMode and
    // SetViewMode exchange a bare int: the third text, fixed width, is value 2.
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        auto P = [](std::string_view key) { return PropertyText(key); };
        HeadRows(b, PictureText("upxpicture.spictitel"));
        b.Line();
        // The mode enables the size fields and may change the size, so the listing is refreshed.
        b.Choice(PictureText("upxpicture.spicmodus"),
                 {PictureText("upxpicture.spicmfit"), PictureText("upxpicture.spicmstretch"),
                  PictureText("upxpicture.spicmfixedwidth"), PictureText("upxpicture.spicmfixedheight"),
                  PictureText("upxpicture.spicmorigsize")},
                 &T::GetViewMode, &T::SetViewMode)
            .Relayout();
        b.Line();
        b.IntPair(P("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
                  &TPXElement::GetTop, &TPXElement::SetTop);
        // Width and height: a field the mode derives from the picture is disabled.
        b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
                  &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
                  &TPXElement::SetHeight)
            .EnabledIf([](T& e, int) {
                // The result is a bit mask over the pair: 1 enables the width, 2 the height. Fit
                // and stretch take the default and get 3, both fields.
                switch (e.ViewMode()) {
                case kFixWidth:
                    return 1u;
                case kFixHeight:
                    return 2u;
                case kOrig:
                    return 0u;
                default:
                    return 3u;
                }
            })
            .Relayout();
        b.Line();
        b.Integer(PictureText("upxpicture.spicpicqty"), &T::GetPicQty, &T::SetPicQty).Relayout();
        // Rows for ten files are added whatever the count is, and the condition picks the visible
        // ones: with PicQty 3, rows 1 to 3 show. Indexes start at 1 as in GetFileName.
        for (int i = 1; i <= kPictures; ++i)
            b.Indexed(i)
                .PictureFile(PictureText("upxpicture.spicfile") + " (=" + QString::number(i) + ")",
                             &T::GetFileName, &T::SetFileName)
                .ShownIf([](T& e, int index) { return index <= e.PicQty(); })
                .Relayout();
        b.Line();
        b.Real(PictureText("upxpicture.spicinitval"), &TPXElement::GetInit, &TPXElement::SetInit);
        b.Line();
        b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        FrameRows(b).Relayout();
        DescriptionRows(b, 220, PictureText("upxpicture.spicdescr"));
    });
    return listing;
}
