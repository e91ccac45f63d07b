// Property listing of the clock.
#include "instruments/clock/clock.h"
#include "instruments/common/listing_rows.h"

// The local static is created on the first call and shared by all clocks, so the rows hold getters
// and setters, not one clock's values.
TEEListing* TPXClock::GetListing() {
    static TEEListing* listing = TEEListing::Create<TPXClock>([](TEEBuilder<TPXClock>& b) {
        using T = TPXClock;
        b.Title(ClockText("upxclock.sclktitel"));
        b.Line();
        NameRow(b, &T::GetShowDenom, &T::SetShowDenom);
        b.InputWithShow(&T::GetInSource, &T::SetInSource, &T::GetShowInSource, &T::SetShowInSource,
                        ClockText("upxclock.sclkvalue"));
        // The element's own source is the output; the value formula above belongs to the
        // sub-element.
        b.OutputWithShow(&TPXElement::GetSource, &TPXElement::SetSource, &T::GetShowOutSource,
                         &T::SetShowOutSource);
        b.Line();
        GeometryRows(b);
        b.Line();
        // SetInterval writes the clamped number back, so an entry of 0.01 becomes 0.1.
        b.Real(ClockText("upxclock.sclkcycle"), &T::GetInterval, &T::SetInterval);
        b.Line();
        b.Check(ClockText("upxclock.sclkshowvalue"), &T::GetShowValue, &T::SetShowValue,
                PropertyText("upxcontrols.spxshow"));
        // Neither this nor the other two value display settings has an entry in the project
        // section; a new clock starts with 20 decimals, not fixed, and the value hidden.
        b.Integer(ClockText("upxclock.sclkdecimal"), &T::GetDecimal, &T::SetDecimal);
        b.Check(ClockText("upxclock.sclkfixeddecim"), &T::GetFixedDecimal, &T::SetFixedDecimal);
        b.Line();
        HideInRunRow(b);
        b.Check(PropertyText("upxcontrols.spxsendanim"), &T::GetShowAnim, &T::SetShowAnim,
                PropertyText("upxcontrols.spxshow"));
        DescriptionRows(b, 140, ClockText("upxclock.sclkdescr"));
    });
    return listing;
}
