/*
 * Makes the instruments known to the program by walking one constant table of pointers to their
 * registrations. Each registration brings its own section function, texts, category, menu order
 * and factory, so the loops need no knowledge of a particular class. The table order decides the
 * order in which sections are registered, while the menu position travels as a value of its own.
 */
#include "instruments/registry.h"

#include "instruments/analog_display/analog_display.h"
#include "instruments/bar_graph/bar_graph.h"
#include "instruments/beep/beep.h"
#include "instruments/blink_led/blink_led.h"
#include "instruments/button/button.h"
#include "instruments/clock/clock.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/file_recorder/file_recorder.h"
#include "instruments/in_out/in_out.h"
#include "instruments/led/led.h"
#include "instruments/multi_led/multi_led.h"
#include "instruments/numeric_display/numeric_display.h"
#include "instruments/numeric_out/numeric_out.h"
#include "instruments/picture/picture.h"
#include "instruments/remote_label/remote_label.h"
#include "instruments/string_send/string_send.h"
#include "instruments/switch_bar/switch_bar.h"
#include "instruments/time_chart/time_chart.h"
#include "instruments/xy_chart/xy_chart.h"

namespace {

// In the project file's section order (kFLSectionOrder).
constexpr const TInstrumentRegistration* kInstruments[] = {
    &kAnalogDisplayRegistration, &kNumericDisplayRegistration,
    &kTimeChartRegistration,     &kXYChartRegistration,
    &kRemoteLabelRegistration,   &kStringSendRegistration,
    &kButtonRegistration,        &kLedRegistration,
    &kBlinkLedRegistration,      &kFileRecRegistration,
    &kPictureRegistration,       &kSwitchRegistration,
    &kInOutRegistration,         &kBarGraphRegistration,
    &kNumericOutRegistration,    &kClockRegistration,
    &kBeepRegistration,          &kMultiLedRegistration,
};

} // namespace

// Sections come first: the constructors copy their class's entrySetOfClass, which is null until
// the section is registered, and the factories handed over in the second step run those
// constructors.
void RegisterInstruments(TFLRegistry& registry) {
    RegisterInstrumentSections(registry);
    RegisterInstrumentClasses();
}

void RegisterInstrumentSections(TFLRegistry& registry) {
    for (const TInstrumentRegistration* instrument : kInstruments)
        instrument->registerSection(registry);
}

// The caption is passed as a function, not as finished text. It holds copies of the lookup
// function and the key, so it does not depend on the loop variable and looks the text up anew at
// each call.
void RegisterInstrumentClasses() {
    for (const TInstrumentRegistration* i : kInstruments)
        TInstrumentClasses::Register({i->section, i->captionKey,
                                      [text = i->text, key = i->captionKey] { return text(key); },
                                      i->category, i->menuOrder, i->factory});
}
