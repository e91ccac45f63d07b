/*
 * Fills the instrument class registry with the display instruments. Each entry joins a file
 * section, a caption key, a function that returns the caption, a category, an order number and a
 * factory. The optical instruments draw their order numbers from one running counter, so their
 * sequence here matters. Two further registration functions are called at the end.
 */
#include "instruments/display/register.h"

#include "instruments/display/analog_display.h"
#include "instruments/display/bar_graph.h"
#include "instruments/display/beep.h"
#include "instruments/display/led.h"
#include "instruments/display/multi_led.h"
#include "instruments/display/numeric_display.h"
#include "instruments/display/picture.h"
#include "instruments/display/time_chart.h"
#include "panel/instrument_class.h"

void RegisterDisplayInstruments() {
    // The caption is passed as a function, so its text is looked up when that function is called,
    // not here. The key appears twice and both copies must be changed together.
    TInstrumentClasses::Register({TPXNumericDisp::kSection, "tmainform.menuitem_pxnumeric.caption",
                                  [] { return NumericDisplayText("tmainform.menuitem_pxnumeric.caption"); },
                                  TInstrumentCategory::AnalogDigital, 0, &TPXNumericDisp::Factory});
    TInstrumentClasses::Register({TPXTimeChart::kSection, "tmainform.menuitem_pxtimechart.caption",
                                  [] { return TimeChartText("tmainform.menuitem_pxtimechart.caption"); },
                                  TInstrumentCategory::Charts, 0, &TPXTimeChart::Factory});
    TInstrumentClasses::Register(
        {TPXRemoteLabel::kSection, "tmainform.menuitem_pxremotelabel.caption",
         [] { return NumericDisplayText("tmainform.menuitem_pxremotelabel.caption"); },
         TInstrumentCategory::Text, 0, &TPXRemoteLabel::Factory});
    // The optical menu: LED, blink LED, multi-LED, then picture and beep.
    struct Lamp {
        const char* section;
        const char* captionKey;
        TPXElement* (*factory)(TSheet*);
    };
    // These three can share a loop because LedText supplies all their captions; picture and beep
    // have text functions of their own.
    const Lamp lamps[] = {
        {TPXled::kSection, "tmainform.menuitem_pxled.caption", &TPXled::Factory},
        {TPXBlinkLED::kSection, "tmainform.menuitem_pxblinkled.caption", &TPXBlinkLED::Factory},
        {TPXMultiLED::kSection, "tmainform.menuitem_pxmultiled.caption", &TPXMultiLED::Factory},
    };
    // Numbers run on across the loop and the two calls after it: LED 0, blink LED 1, multi-LED 2,
    // picture 3, beep 4. An entry inserted between them shifts the later ones.
    int order = 0;
    // The key pointer is captured by value because lamps ends with this function. The pointer
    // stays valid, as it refers to a string literal; a captured reference to l would dangle.
    for (const Lamp& l : lamps)
        TInstrumentClasses::Register({l.section, l.captionKey, [key = l.captionKey] { return LedText(key); },
                                      TInstrumentCategory::Optical, order++, l.factory});
    TInstrumentClasses::Register({TPXPicture::kSection, "tmainform.menuitem_pxpicture.caption",
                                  [] { return PictureText("tmainform.menuitem_pxpicture.caption"); },
                                  TInstrumentCategory::Optical, order++, &TPXPicture::Factory});
    TInstrumentClasses::Register({TPXBeep::kSection, "tmainform.menuitem_pxbeep.caption",
                                  [] { return BeepText("tmainform.menuitem_pxbeep.caption"); },
                                  TInstrumentCategory::Optical, order++, &TPXBeep::Factory});
    RegisterAnalogInstruments();
    RegisterBarGraphInstrument();
}
