// Property listing of the beep.
#include "instruments/beep/beep.h"
#include "instruments/common/listing_rows.h"

// Builds the beep's property table once and shares it among instances, since the rows refer to
// member functions and not to a particular beep.
TEEListing* TPXBeep::GetListing() {
    using T = TPXBeep;
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        auto P = [](std::string_view key) { return PropertyText(key); };
        HeadRows(b, BeepText("upxbeep.sbeeptitel"));
        b.Line();
        GeometryRows(b);
        b.Line();
        // The mode shows or hides the signal-time row.
        b.Choice(P("upxcontrols.spxmodus"),
                 {BeepText("upxbeep.sbeepdauerton"), BeepText("upxbeep.sbeepintervton"),
                  BeepText("upxbeep.sbeepimpulston")},
                 &T::GetMode, &T::SetMode)
            .Relayout();
        b.Line();
        // The signal time matters just for the modes that run the pulse timer, so continuous mode
        // hides it. The condition reads the current mode, which is why the mode row above asks for
        // a new layout when it changes.
        b.Real(BeepText("upxbeep.sbeepeindauer"), &T::GetSignalTime, &T::SetSignalTime)
            .ShownIf([](T& e, int) { return e.Mode() != kContinuous; });
        b.Integer(BeepText("upxbeep.sbeepfreq"), &T::GetFrequency, &T::SetFrequency);
        b.Line();
        // This accessor pair belongs to the base element, not to the beep.
        b.Check(BeepText("upxbeep.sbeeponrun"), &TPXElement::GetHideInRun, &TPXElement::SetHideInRun,
                BeepText("upxbeep.sbeephide"));
        b.Check(BeepText("upxbeep.sbeepanim"), &T::GetShowAnim, &T::SetShowAnim, P("upxcontrols.spxshow"));
        DescriptionRows(b, 240, BeepText("upxbeep.sbeepdescr"));
    });
    return listing;
}
