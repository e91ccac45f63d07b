// Property listing of the bar graph.
#include "instruments/bar_graph/bar_graph.h"
#include "instruments/common/listing_rows.h"

// Builds the bar graph's property table on the first call and keeps it in a function-local static,
// so later calls return the same listing for whichever bar graph asks. The rows hold pointers to
// member functions and no instrument, which is what lets instances share one table. Row captions
// are looked up while the table is built.
TEEListing* TPXBargraph::GetListing() {
    using T = TPXBargraph;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, BarGraphText("upxbargraph.sbartitel"));
        b.Output(&T::GetOutSource, &T::SetOutSource);
        b.TextWithCheck(PropertyText("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit,
                        &T::SetShowUnit, PropertyText("upxcontrols.spxshow"));
        b.Line();
        // A turn resizes the instrument, so the size row follows.
        ScaleModeRows(b);
        b.Line();
        GeometryRows(b);
        b.Line();
        b.Check(BarGraphText("upxbargraph.sbarscalemarks"), &T::GetShowMarks, &T::SetShowMarks,
                PropertyText("upxcontrols.spxshow"));
        b.Line();
        b.RealPair(BarGraphText("upxbargraph.sbarscalelimits"), "Min", "Max", &T::GetMinScale,
                   &T::SetMinScale, &T::GetMaxScale, &T::SetMaxScale);
        b.Line();
        // The setters take their argument by reference, so a setter can correct an entry and hand
        // the corrected number back; the step count, for instance, has a lower limit of 1.
        b.Integer(BarGraphText("upxbargraph.sbarsteps"), &T::GetStepQty, &T::SetStepQty);
        b.Integer(BarGraphText("upxbargraph.sbarstepclear"), &T::GetStepClearance, &T::SetStepClearance);
        b.IntPair(BarGraphText("upxbargraph.sbarframeclear"), "X=", "Y=", &T::GetClearX, &T::SetClearX,
                  &T::GetClearY, &T::SetClearY);
        b.Line();
        // This row and the next share one caption; the text at the check box tells them apart, the
        // light colour for effect A and the dark colour for effect B.
        b.Check(BarGraphText("upxbargraph.sbarlighteffect"), &T::GetEffectA, &T::SetEffectA,
                BarGraphText("upxbargraph.sbarlightcol"));
        b.Check(BarGraphText("upxbargraph.sbarlighteffect"), &T::GetEffectB, &T::SetEffectB,
                BarGraphText("upxbargraph.sbardarkcol"));
        b.Line();
        b.Color(BarGraphText("upxbargraph.sbarlightcol"), &T::GetLightColor, &T::SetLightColor);
        b.Color(BarGraphText("upxbargraph.sbardarkcol"), &T::GetDarkColor, &T::SetDarkColor);
        b.Color(BarGraphText("upxbargraph.sbarbackgnd"), &T::GetScaleBackColor, &T::SetScaleBackColor);
        // The inner call runs first, so the background colour comes before the frame rows.
        FrameRows(BackColorRow(b));
        DescriptionRows(b, 140, BarGraphText("upxbargraph.sbardescr"));
    });
    return listing;
}
