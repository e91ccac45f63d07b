/*
 * Builds the editor fields for a sheet background once and lets them work on whichever sheet was
 * bound last. The accessors look up the target's sheet when they are called, so the fields need no
 * rebuilding when another sheet is bound. With no sheet bound, or after it was destroyed, reads
 * and writes have no effect and both size fields are off.
 */
#include "panel/edit/background_listing.h"

#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"
#include "panel/sheet.h"

namespace {

// Calls f with the target's background, if its sheet still exists.
template <class V, class F> auto On(F f) {
    // f is kept by copy because the accessor outlives this call. Without a sheet, v stays as the
    // caller passed it in.
    return [f](TBackgroundTarget& t, V& v) {
        if (t.sheet)
            f(t.sheet->Background(), v);
    };
}

// Size fields by picture mode: stretch both, fixed width the width, fixed height the height,
// original size neither.
unsigned SizeFieldsEnabled(TBackgroundTarget& t, int) {
    // The result is a bit mask, 1 for the width field and 2 for the height field, so stretching
    // gives 1 + 2 = 3.
    if (!t.sheet)
        return 0;
    switch (t.sheet->Background().PicMode()) {
    case TSheetBckgnd::kStretch:
        return 3;
    case TSheetBckgnd::kFixWidth:
        return 1;
    case TSheetBckgnd::kFixHeight:
        return 2;
    default:
        return 0;
    }
}

} // namespace

TBackgroundListing::TBackgroundListing() {
    using B = TSheetBckgnd;
    listing_ = TEEListing::Make<TBackgroundTarget>([](TEEBuilder<TBackgroundTarget>& b) {
        b.Title(PropertyText("usheetbckgnd.stitel"));
        b.Line();
        b.Color(PropertyText("usheetbckgnd.srun"), On<uint32_t>([](B& g, uint32_t& v) { g.GetBckColor(v); }),
                On<uint32_t>([](B& g, uint32_t& v) { g.SetBckColor(v); }));
        b.Color(PropertyText("usheetbckgnd.sedit"),
                On<uint32_t>([](B& g, uint32_t& v) { g.GetEditColor(v); }),
                On<uint32_t>([](B& g, uint32_t& v) { g.SetEditColor(v); }));
        b.Line();
        // The mode travels as a plain int, so the captions and the mode numbers have to stay in
        // step.
        b.Choice(PropertyText("usheetbckgnd.spicmode"),
                 {PropertyText("usheetbckgnd.sstretch"), PropertyText("usheetbckgnd.sfixwidth"),
                  PropertyText("usheetbckgnd.sfixheight"), PropertyText("usheetbckgnd.sorigsize")},
                 On<int>([](B& g, int& v) { g.GetPicMode(v); }),
                 On<int>([](B& g, int& v) { g.SetPicMode(v); }))
            .Relayout();
        b.IntPair(PropertyText("upxcontrols.spxsize"), PropertyText("upxcontrols.spxwidth"),
                  PropertyText("upxcontrols.spxheight"),
                  On<int32_t>([](B& g, int32_t& v) { g.GetShownWidth(v); }),
                  On<int32_t>([](B& g, int32_t& v) { g.SetPicWidth(v); }),
                  On<int32_t>([](B& g, int32_t& v) { g.GetShownHeight(v); }),
                  On<int32_t>([](B& g, int32_t& v) { g.SetPicHeight(v); }))
            .EnabledIf(&SizeFieldsEnabled)
            .Relayout();
        b.PictureFile(PropertyText("usheetbckgnd.spicfile"),
                      On<std::string>([](B& g, std::string& v) { g.GetPicFile(v); }),
                      On<std::string>([](B& g, std::string& v) { g.SetPicFile(v); }))
            .Relayout();
        b.Line();
        b.Description(100, PropertyText("usheetbckgnd.sdescr"));
        b.Line();
    });
}

// Defined here because the unique_ptr needs the complete TEEListing to delete it, and the header
// only declares that class.
TBackgroundListing::~TBackgroundListing() = default;

// Returns the same object on each call, so a pointer from an earlier call follows to the new
// sheet. sheet may be null.
TBackgroundTarget* TBackgroundListing::Bind(TSheet* sheet) {
    target_.sheet = sheet;
    return &target_;
}
