// Property listing of the analog display.
#include "instruments/analog_display/analog_display.h"
#include "instruments/common/listing_rows.h"

namespace {
// kScaleInOut is neither kScaleOut nor kScaleIn, so it passes this test and the next one, and such
// a display lists the input rows and the output rows together. The int parameter is not used.
bool HasInput(const TPXAnalogDisp& d, int) {
    return d.Mode() != kScaleOut;
}
// Only kScaleIn fails here, which hides the output's name, its source and the slider steps.
bool HasOutput(const TPXAnalogDisp& d, int) {
    return d.Mode() != kScaleIn;
}
} // namespace

// The listing is built once, on the first call, and the same object is returned for every display
// afterwards. The rows therefore hold member pointers and tests that are handed a display, not
// values read from this one. The texts are looked up during that first call too and stay as they
// were then.
TEEListing* TPXAnalogDisp::GetListing() {
    using T = TPXAnalogDisp;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        const QString show = PropertyText("upxcontrols.spxshow");
        b.Title(AnalogText("upxanalogdisp.sanatitel"));
        b.Line();
        // Caption flags and texts change the instrument's size, so the listing follows.
        NameRow(b, &T::GetShowName, &T::SetShowName).ShownIf(&HasInput).Relayout();
        b.TextWithCheck(PropertyText("upxcontrols.spxnameout"), &T::GetOutName, &T::SetOutName,
                        &T::GetShowOutName, &T::SetShowOutName, show)
            .ShownIf(&HasOutput)
            .Relayout();
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource)
            .ShownIf(&HasInput)
            .Relayout();
        b.OutputWithShow(&T::GetOutSource, &T::SetOutSource, &T::GetShowOutSource, &T::SetShowOutSource)
            .ShownIf(&HasOutput)
            .Relayout();
        b.TextWithCheck(PropertyText("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit,
                        &T::SetShowUnit, show)
            .Relayout();
        b.Line();
        ScaleModeRows(b);
        b.Line();
        // The number settings from here to the rounding row change the texts of the values and
        // scale labels and with them the room they need, so these rows ask for Relayout just as
        // the captions do.
        b.Check(AnalogText("upxanalogdisp.sananumval"), &T::GetShowNumeric, &T::SetShowNumeric, show)
            .Relayout();
        b.Check(AnalogText("upxanalogdisp.sanashowmarks"), &T::GetScaleLabeling, &T::SetScaleLabeling, show)
            .Relayout();
        b.Integer(AnalogText("upxanalogdisp.sanadecimal"), &T::GetDecimal, &T::SetDecimal).Relayout();
        b.Check(AnalogText("upxanalogdisp.sanafixeddecim"), &T::GetFixedDecimal, &T::SetFixedDecimal)
            .Relayout();
        RoundRow(b).Relayout();
        b.Line();
        GeometryRows(b);
        b.Line();
        b.RealPair(AnalogText("upxanalogdisp.sanalimits"), "Min", "Max", &T::GetMinScale, &T::SetMinScale,
                   &T::GetMaxScale, &T::SetMaxScale);
        b.Line();
        b.IntTwoCaptions(AnalogText("upxanalogdisp.sanaspacing"), AnalogText("upxanalogdisp.sanasubspacing"),
                         &T::GetSpacing, &T::SetSpacing, &T::GetSubspacing, &T::SetSubspacing);
        b.RealTwoCaptions(AnalogText("upxanalogdisp.sanastaerke"), AnalogText("upxanalogdisp.sanafein"),
                          &T::GetThickness, &T::SetThickness, &T::GetSubThickness, &T::SetSubThickness);
        b.Line();
        // The steps matter only for the knob, which is drawn and can be dragged only in the out
        // and inOut modes.
        b.Integer(AnalogText("upxanalogdisp.sanaslidersteps"), &T::GetSlideSpacing, &T::SetSlideSpacing)
            .ShownIf(&HasOutput);
        b.Line();
        b.Font(PropertyText("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        b.Color(AnalogText("upxanalogdisp.sanazeigercol"), &T::GetNeedleColor, &T::SetNeedleColor);
        b.Color(AnalogText("upxanalogdisp.sanaskalencol"), &T::GetScaleColor, &T::SetScaleColor);
        BackColorRow(b).Color(AnalogText("upxanalogdisp.sanascalebackcol"), &T::GetScaleBackColor,
                              &T::SetScaleBackColor);
        FrameRows(b);
        DescriptionRows(b, 200, AnalogText("upxanalogdisp.sanadescr"));
    });
    return listing;
}
