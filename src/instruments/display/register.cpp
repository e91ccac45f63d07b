#include "instruments/display/register.h"

#include "instruments/display/numeric_display.h"
#include "panel/instrument_class.h"

void RegisterDisplayInstruments() {
    TInstrumentClasses::Register({TPXNumericDisp::kSection, "tmainform.menuitem_pxnumeric.caption",
                                  [] { return NumericDisplayText("tmainform.menuitem_pxnumeric.caption"); },
                                  TInstrumentCategory::AnalogDigital, 0, &TPXNumericDisp::Factory});
    TInstrumentClasses::Register(
        {TPXRemoteLabel::kSection, "tmainform.menuitem_pxremotelabel.caption",
         [] { return NumericDisplayText("tmainform.menuitem_pxremotelabel.caption"); },
         TInstrumentCategory::Text, 0, &TPXRemoteLabel::Factory});
}
