// Property listings of the analog display and the bar graph.
#include "instruments/display/analog_display.h"
#include "instruments/display/bar_graph.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"

namespace {
// Short form for the texts shared by all property listings; A below does the same for the texts of
// the analog display and the bar graph.
QString P(std::string_view key) {
    return PropertyText(key);
}
QString A(std::string_view key) {
    return AnalogText(key);
}
// Row condition for ShownIf: true in the modes in and inOut. The int is not used, but the
// signature has to keep it.
bool HasInput(const TPXAnalogDisp& d, int) {
    return d.Mode() != kScaleOut;
}
// The counterpart for output rows, true in the modes out and inOut, so in inOut both groups of
// rows appear.
bool HasOutput(const TPXAnalogDisp& d, int) {
    return d.Mode() != kScaleIn;
}

// Used by the bar graph's listing only; the analog display adds the same two pairs itself, so a
// change to these rows has to be made in both places.
template <class T> void GeometryRows(TEEBuilder<T>& b) {
    b.IntPair(P("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
              &TPXElement::GetTop, &TPXElement::SetTop);
    b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
              &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight, &TPXElement::SetHeight);
}

// The lambdas call through T&, so the accessor names are looked up in T first, and a version that
// T declares itself is the one used. ClosingRows does the same for the frame colour.
template <class T> void BackgroundRow(TEEBuilder<T>& b) {
    b.Color(
        P("upxcontrols.spxbackcol"), [](T& e, uint32_t& v) { e.GetBackColor(v); },
        [](T& e, uint32_t& v) { e.SetBackColor(v); });
}

// Frame colour, frame width and the description between lines, closing both listings.
template <class T> void ClosingRows(TEEBuilder<T>& b, int height, std::string_view description) {
    // Takes the description as a key and looks it up itself through A, so callers pass the key and
    // not the translated text.
    b.Color(
        P("upxcontrols.spxframecol"), [](T& e, uint32_t& v) { e.GetFrameColor(v); },
        [](T& e, uint32_t& v) { e.SetFrameColor(v); });
    b.Integer(P("upxcontrols.spxframewidth"), &TPXElement::GetFrameWidth, &TPXElement::SetFrameWidth);
    b.Line();
    b.Description(height, A(description));
    b.Line();
}

// Mode and orientation boxes; both change what the listing shows.
template <class T> void ModeRows(TEEBuilder<T>& b) {
    // The three texts stand in the order of TScaleMode: 0 in, 1 out, 2 inOut. Reordering them
    // without the enum would make the box name the wrong mode.
    b.Choice(P("upxcontrols.spxmodus"),
             {P("upxcontrols.spxin"), P("upxcontrols.spxout"), P("upxcontrols.spxinout")}, &T::GetMode,
             &T::SetMode)
        .Relayout();
    // Horizontal comes first because the accessors ask for "vertical", where false is 0 and true
    // is 1; kScaleOrientationNames keeps the same order.
    b.Choice(P("upxcontrols.spxorient"), {P("upxcontrols.spxhorz"), P("upxcontrols.spxvert")},
             &T::GetVertical, &T::SetVertical)
        .Relayout();
}
} // namespace

// In mode out, HasInput hides the name and input rows while the output name, the output and the
// slider steps appear; mode in does the reverse. Unit, scale and colour rows show in every mode.
TEEListing* TPXAnalogDisp::GetListing() {
    using T = TPXAnalogDisp;
    // Built on the first call and shared by every analog display from then on. The rows must
    // therefore not depend on one instance: they hold member pointers and conditions that receive
    // the instrument, and the lambda captures nothing. The texts are looked up in that first call
    // too.
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        const QString show = P("upxcontrols.spxshow");
        b.Title(A("upxanalogdisp.sanatitel"));
        b.Line();
        // Caption flags and texts change the instrument's size, so the listing follows.
        b.TextWithCheck(P("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName, &T::GetShowName,
                        &T::SetShowName, show)
            .ShownIf(&HasInput)
            .Relayout();
        // ShownIf and Relayout apply to the row added just before them, so they have to stay
        // chained to it; a row inserted in between would take them over.
        b.TextWithCheck(P("upxcontrols.spxnameout"), &T::GetOutName, &T::SetOutName, &T::GetShowOutName,
                        &T::SetShowOutName, show)
            .ShownIf(&HasOutput)
            .Relayout();
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource)
            .ShownIf(&HasInput)
            .Relayout();
        b.OutputWithShow(&T::GetOutSource, &T::SetOutSource, &T::GetShowOutSource, &T::SetShowOutSource)
            .ShownIf(&HasOutput)
            .Relayout();
        // No ShownIf, as the unit belongs to the scale itself and matters in every mode.
        b.TextWithCheck(P("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit, &T::SetShowUnit,
                        show)
            .Relayout();
        b.Line();
        ModeRows(b);
        b.Line();
        b.Check(A("upxanalogdisp.sananumval"), &T::GetShowNumeric, &T::SetShowNumeric, show).Relayout();
        b.Check(A("upxanalogdisp.sanashowmarks"), &T::GetScaleLabeling, &T::SetScaleLabeling, show)
            .Relayout();
        // The number of decimals and the fixed-decimals flag are separate settings, each with a
        // row of its own.
        b.Integer(A("upxanalogdisp.sanadecimal"), &T::GetDecimal, &T::SetDecimal).Relayout();
        b.Check(A("upxanalogdisp.sanafixeddecim"), &T::GetFixedDecimal, &T::SetFixedDecimal).Relayout();
        b.Line();
        b.IntPair(P("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
                  &TPXElement::GetTop, &TPXElement::SetTop);
        b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
                  &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
                  &TPXElement::SetHeight);
        b.Line();
        // Minimum and maximum go through separate setters, so while a user edits the pair the
        // scale can for a moment be empty or run backwards; ScaleFraction copes with both.
        b.RealPair(A("upxanalogdisp.sanalimits"), "Min", "Max", &T::GetMinScale, &T::SetMinScale,
                   &T::GetMaxScale, &T::SetMaxScale);
        b.Line();
        b.IntDouble(A("upxanalogdisp.sanaspacing"), A("upxanalogdisp.sanasubspacing"), &T::GetSpacing,
                    &T::SetSpacing, &T::GetSubspacing, &T::SetSubspacing);
        b.RealDouble(A("upxanalogdisp.sanastaerke"), A("upxanalogdisp.sanafein"), &T::GetThickness,
                     &T::SetThickness, &T::GetSubThickness, &T::SetSubThickness);
        b.Line();
        // Concerns only operation by the user, hence the same condition as the output rows.
        b.Integer(A("upxanalogdisp.sanaslidersteps"), &T::GetSlideSpacing, &T::SetSlideSpacing)
            .ShownIf(&HasOutput);
        b.Line();
        b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        b.Color(A("upxanalogdisp.sanazeigercol"), &T::GetNeedleColor, &T::SetNeedleColor);
        b.Color(A("upxanalogdisp.sanaskalencol"), &T::GetScaleColor, &T::SetScaleColor);
        // Colour of the whole instrument; the scale's own background is the separate row after it.
        BackgroundRow(b);
        b.Color(A("upxanalogdisp.sanascalebackcol"), &T::GetScaleBackColor, &T::SetScaleBackColor);
        ClosingRows(b, 200, "upxanalogdisp.sanadescr");
    });
    return listing;
}

TEEListing* TPXBargraph::GetListing() {
    using T = TPXBargraph;
    // As with the analog display, one listing built on first use serves all bar graphs. Here the
    // rows carry no ShownIf, so input and output stay visible in every mode.
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        const QString show = P("upxcontrols.spxshow");
        b.Title(A("upxbargraph.sbartitel"));
        b.Line();
        b.TextWithCheck(P("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName, &T::GetShowName,
                        &T::SetShowName, show);
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource);
        // Without a show box, unlike the analog display's output row: the bar graph's listing
        // offers no flag for showing the output formula.
        b.Output(&T::GetOutSource, &T::SetOutSource);
        b.TextWithCheck(P("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit, &T::SetShowUnit,
                        show);
        b.Line();
        // A turn resizes the instrument, so the size row follows.
        ModeRows(b);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Check(A("upxbargraph.sbarscalemarks"), &T::GetShowMarks, &T::SetShowMarks, show);
        b.Line();
        b.RealPair(A("upxbargraph.sbarscalelimits"), "Min", "Max", &T::GetMinScale, &T::SetMinScale,
                   &T::GetMaxScale, &T::SetMaxScale);
        b.Line();
        b.Integer(A("upxbargraph.sbarsteps"), &T::GetStepQty, &T::SetStepQty);
        b.Integer(A("upxbargraph.sbarstepclear"), &T::GetStepClearance, &T::SetStepClearance);
        b.IntPair(A("upxbargraph.sbarframeclear"), "X=", "Y=", &T::GetClearX, &T::SetClearX, &T::GetClearY,
                  &T::SetClearY);
        b.Line();
        // Both effect rows carry the same row text; only the text beside the box tells them apart.
        // Those box texts reuse the keys of the two colour rows below, so rewording one changes
        // both places.
        b.Check(A("upxbargraph.sbarlighteffect"), &T::GetEffectA, &T::SetEffectA,
                A("upxbargraph.sbarlightcol"));
        b.Check(A("upxbargraph.sbarlighteffect"), &T::GetEffectB, &T::SetEffectB,
                A("upxbargraph.sbardarkcol"));
        b.Line();
        b.Color(A("upxbargraph.sbarlightcol"), &T::GetLightColor, &T::SetLightColor);
        b.Color(A("upxbargraph.sbardarkcol"), &T::GetDarkColor, &T::SetDarkColor);
        // Two backgrounds follow each other: first the one set by SetScaleBackColor, then the
        // instrument's own through BackgroundRow.
        b.Color(A("upxbargraph.sbarbackgnd"), &T::GetScaleBackColor, &T::SetScaleBackColor);
        BackgroundRow(b);
        ClosingRows(b, 140, "upxbargraph.sbardescr");
    });
    return listing;
}
