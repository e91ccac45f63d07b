/*
 * Enters the seven output and processing instruments in the class list behind the insert menus. No
 * instrument is created here: each entry carries a factory that can build one on a given sheet
 * later, together with its section name, category and position within that category.
 */
#include "instruments/output/register.h"

#include "instruments/output/button.h"
#include "instruments/output/clock.h"
#include "instruments/output/edit_send.h"
#include "instruments/output/file_recorder.h"
#include "instruments/output/in_out.h"
#include "instruments/output/output_common.h"
#include "instruments/output/switch_bar.h"
#include "panel/instrument_class.h"

namespace {
void Add(const char* section, const char* captionKey, TInstrumentCategory category, int order,
         TPXElement* (*factory)(TSheet*)) {
    // The lambda captures the key, not the text, so the caption is looked up when it is asked for.
    // It keeps the bare pointer, so the key must be a string literal or live as long.
    TInstrumentClasses::Register(
        {section, captionKey, [captionKey] { return OutputText(captionKey); }, category, order, factory});
}
} // namespace

void RegisterOutputInstruments() {
    using C = TInstrumentCategory;
    // Menu positions follow the other instruments of each category (numeric display 0,
    // analog display 2, bar graph 3; remote label 0).
    Add(TPXNumericOut::kSection, "tmainform.menuitem_pxnumericout.caption", C::AnalogDigital, 1,
        &TPXNumericOut::Factory);
    Add(TPXStringSend::kSection, "tmainform.menuitem_pxstringsend.caption", C::Text, 1,
        &TPXStringSend::Factory);
    Add(TPXButton::kSection, "tmainform.menuitem_pxbutton.caption", C::Switching, 0, &TPXButton::Factory);
    Add(TPXSwitch::kSection, "tmainform.menuitem_pxswitch.caption", C::Switching, 1, &TPXSwitch::Factory);
    Add(TPXInOut::kSection, "tmainform.menuitem_pxinout.caption", C::Extended, 0, &TPXInOut::Factory);
    Add(TPXFileRec::kSection, "tmainform.menuitem_pxfilerec.caption", C::Extended, 1, &TPXFileRec::Factory);
    Add(TPXClock::kSection, "tmainform.menuitem_pxclock.caption", C::Extended, 2, &TPXClock::Factory);
}
