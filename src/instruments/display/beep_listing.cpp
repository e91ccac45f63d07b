// Property listing of the beep.
#include "instruments/display/beep.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"

// The listing is created on the first call and returned again for every later one, so all beeps
// share it. Rows must therefore reach their data through member pointers or the instance passed
// in. Capturing this would tie the listing to whichever beep was opened first.
TEEListing* TPXBeep::GetListing() {
    using T = TPXBeep;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        auto P = [](std::string_view key) { return PropertyText(key); };
        b.Title(BeepText("upxbeep.sbeeptitel"));
        b.Line();
        b.TextWithCheck(P("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName, &T::GetShowName,
                        &T::SetShowName, P("upxcontrols.spxshow"));
        b.InputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowSource, &T::SetShowSource);
        b.Line();
        b.IntPair(P("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
                  &TPXElement::GetTop, &TPXElement::SetTop);
        b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
                  &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
                  &TPXElement::SetHeight);
        b.Line();
        // The mode shows or hides the signal-time row.
        b.Choice(P("upxcontrols.spxmodus"),
                 {BeepText("upxbeep.sbeepdauerton"), BeepText("upxbeep.sbeepintervton"),
                  BeepText("upxbeep.sbeepimpulston")},
                 &T::GetMode, &T::SetMode)
            .Relayout();
        b.Line();
        // The condition is asked of the beep being edited and ignores the row index. It relies on
        // the Relayout of the mode row above: without that refresh, a switch to or from
        // kContinuous would leave this row as it was.
        b.Real(BeepText("upxbeep.sbeepeindauer"), &T::GetSignalTime, &T::SetSignalTime)
            .ShownIf([](T& e, int) { return e.Mode() != kContinuous; });
        b.Integer(BeepText("upxbeep.sbeepfreq"), &T::GetFrequency, &T::SetFrequency);
        b.Line();
        // A ticked box sets the hide flag, so this row works in the opposite sense to the "show"
        // box of the animation row below.
        b.Check(BeepText("upxbeep.sbeeponrun"), &TPXElement::GetHideInRun, &TPXElement::SetHideInRun,
                BeepText("upxbeep.sbeephide"));
        b.Check(BeepText("upxbeep.sbeepanim"), &T::GetShowAnim, &T::SetShowAnim, P("upxcontrols.spxshow"));
        b.Line();
        b.Description(240, BeepText("upxbeep.sbeepdescr"));
        b.Line();
    });
    return listing;
}
