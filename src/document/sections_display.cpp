#include "document/sections_display.h"

#include "codec/entry_set.h"
#include "instruments/display/analog_display.h"
#include "instruments/display/bar_graph.h"
#include "instruments/display/beep.h"
#include "instruments/display/led.h"
#include "instruments/display/multi_led.h"
#include "instruments/display/numeric_display.h"
#include "instruments/display/picture.h"
#include "instruments/display/time_chart.h"
#include "instruments/instrument_section.h"
#include "panel/fl_font.h"
#include "panel/run_sheet.h"
#include <QLabel>
#include <algorithm>
#include <type_traits>

namespace {

// Decimal places beyond this are not taken from a file: padding a number with a few billion
// zeros would exhaust memory, and no number has that many digits to show.
constexpr int kMaxFileDecimals = 99;

// The entries both sections start with: name, formula (and the display's unit), position, size.
template <class T> TFLSetBuilder<T>& BaseEntries(TFLSetBuilder<T>& b) {
    b.String("denom", &TPXElement::GetName, &TPXElement::SetName)
        .String("source", &TPXElement::GetSource, &TPXElement::SetSource);
    if constexpr (std::is_same_v<T, TPXNumericDisp>)
        b.String("unit", &TPXNumericDisp::GetUnit, &TPXNumericDisp::SetUnit);
    return b
        .IntXY("position", &TPXElement::GetLeft, &TPXElement::SetLeft, &TPXElement::GetTop,
               &TPXElement::SetTop)
        .IntXY("size", &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
               &TPXElement::SetHeight);
}

// Background colour (where the class has one of its own), frame colour and frame width, which
// close every instrument's section.
template <class T>
void FrameEntries(TFLSetBuilder<T>& b, bool background = true, const char* backgroundKey = "bckGndColor") {
    if (background)
        b.Color(
            backgroundKey, [](T& e, uint32_t& v) { e.GetBackColor(v); },
            [](T& e, uint32_t& v) { e.SetBackColor(v); });
    b.Color(
         "frameColor", [](T& e, uint32_t& v) { e.GetFrameColor(v); },
         [](T& e, uint32_t& v) { e.SetFrameColor(v); })
        .Integer("framewidth", &TPXElement::GetFrameWidth, [](T& e, int32_t& v) {
            // A frame wider than any instrument can be is not taken from a file.
            if (v <= TPXElement::kMaxCoordinate)
                e.SetFrameWidth(v);
        });
}

// The name, formula and show flags, position and size that open the three lamp sections.
template <class T> TFLSetBuilder<T>& LampHead(TFLSetBuilder<T>& b) {
    b.String("denom", &TPXElement::GetName, &TPXElement::SetName)
        .String("source", &TPXElement::GetSource, &TPXElement::SetSource)
        .Bool("showDenom", &T::GetShowName, &T::SetShowName)
        .Bool("showSource", &T::GetShowSource, &T::SetShowSource);
    if constexpr (std::is_same_v<T, TPXMultiLED>)
        b.Bool("showValue", &T::GetShowValue, &T::SetShowValue);
    return b
        .IntXY("position", &TPXElement::GetLeft, &TPXElement::SetLeft, &TPXElement::GetTop,
               &TPXElement::SetTop)
        .IntXY("size", &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
               &TPXElement::SetHeight);
}

void RegisterLampSections(TFLRegistry& registry) {
    using L = TPXled;
    TFLSetBuilder<L> led = registry.Register<L>(L::kSection, &NewInstrument<L>);
    LampHead(led)
        .Integer("colorQty", &L::GetColorQty, &L::SetColorQty)
        .Color("ledOff", &L::GetDarkColor, &L::SetDarkColor);
    for (int i = 1; i <= L::kColors; ++i) {
        led.Color("ledColor" + std::to_string(i), i, &L::GetLightColor, &L::SetLightColor);
        L::colorEntries[size_t(i)] = &led.Last();
        led.Last().SetSave(i == 1); // a new LED uses one light colour
    }
    led.Font("font", &L::GetFont, &L::SetFont);
    FrameEntries(led, false);
    L::entrySetOfClass = &led.Set();

    using B = TPXBlinkLED;
    TFLSetBuilder<B> blink = registry.Register<B>(B::kSection, &NewInstrument<B>);
    // The light colour follows the dark one and derives it, as the property panel does.
    LampHead(blink)
        .Color("ledOffColor", &B::GetDarkColor, &B::SetDarkColor)
        .Color("ledColor", &B::GetLightColor, &B::SetLightColor)
        .Real("onTime", &B::GetOnTime, &B::SetOnTime)
        .Font("font", &B::GetFont, &B::SetFont);
    FrameEntries(blink, false);
    B::entrySetOfClass = &blink.Set();
}

void RegisterMultiLedSection(TFLRegistry& registry) {
    using M = TPXMultiLED;
    TFLSetBuilder<M> multi = registry.Register<M>(M::kSection, &NewInstrument<M>);
    // Here the dark colour follows the light one, so a stored dark colour survives loading.
    LampHead(multi)
        .Integer("bits", &M::GetBits, &M::SetBits)
        .Color("ledColor", &M::GetLightColor, &M::SetLightColor)
        .Color("ledOffColor", &M::GetDarkColor, &M::SetDarkColor)
        .Font("font", &M::GetFont, &M::SetFont);
    FrameEntries(multi, true, "backGndColor");
    M::entrySetOfClass = &multi.Set();
}

void RegisterPictureSection(TFLRegistry& registry) {
    using P = TPXPicture;
    TFLSetBuilder<P> pic = registry.Register<P>(P::kSection, &NewInstrument<P>);
    pic.String("denom", &TPXElement::GetName, &TPXElement::SetName)
        .String("source", &TPXElement::GetSource, &TPXElement::SetSource)
        .Bool("showDenom", &P::GetShowName, &P::SetShowName)
        .Bool("showSource", &P::GetShowSource, &P::SetShowSource)
        .Enum("viewMode", {"fit", "stretch", "fixWidth", "fixHeight", "orig"}, &P::GetViewMode,
              &P::SetViewMode)
        .IntXY("position", &TPXElement::GetLeft, &TPXElement::SetLeft, &TPXElement::GetTop,
               &TPXElement::SetTop)
        .IntXY("size", &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
               &TPXElement::SetHeight)
        .Integer("picQty", &P::GetPicQty, &P::SetPicQty);
    for (int i = 1; i <= P::kPictures; ++i) {
        pic.String("picFile" + std::to_string(i), i, &P::GetFileName, &P::SetFileName);
        P::fileEntries[size_t(i)] = &pic.Last();
        pic.Last().SetSave(i == 1); // a new picture uses one file
    }
    // After the files, so a loaded picture shows the picture of its initial value at once.
    pic.Real("init", &TPXElement::GetInit, &TPXElement::SetInit).Font("font", &P::GetFont, &P::SetFont);
    FrameEntries(pic, false);
    P::entrySetOfClass = &pic.Set();
}

void RegisterBeepSection(TFLRegistry& registry) {
    using B = TPXBeep;
    TFLSetBuilder<B> beep = registry.Register<B>(B::kSection, &NewInstrument<B>);
    beep.String("denom", &TPXElement::GetName, &TPXElement::SetName)
        .String("source", &TPXElement::GetSource, &TPXElement::SetSource)
        .Bool("showDenom", &B::GetShowName, &B::SetShowName)
        .Bool("showSource", &B::GetShowSource, &B::SetShowSource)
        .IntXY("position", &TPXElement::GetLeft, &TPXElement::SetLeft, &TPXElement::GetTop,
               &TPXElement::SetTop)
        .IntXY("size", &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
               &TPXElement::SetHeight)
        .Enum("mode", {"continuous", "pulsed", "impuls"}, &B::GetMode, &B::SetMode)
        .Real("onTime", &B::GetSignalTime, &B::SetSignalTime)
        .Integer("frequency", &B::GetFrequency, &B::SetFrequency)
        .Bool("hideInRun", &TPXElement::GetHideInRun, &TPXElement::SetHideInRun)
        .Bool("showAnim", &B::GetShowAnim, &B::SetShowAnim);
    B::entrySetOfClass = &beep.Set();
}

} // namespace

void RegisterDisplaySections(TFLRegistry& registry) {
    using N = TPXNumericDisp;
    TFLSetBuilder<N> num = registry.Register<N>(N::kSection, &NewInstrument<N>);
    BaseEntries(num)
        .Bool("showName", &N::GetShowName, &N::SetShowName)
        .Bool("showSource", &N::GetShowSource, &N::SetShowSource)
        .Bool("showUnit", &N::GetShowUnit, &N::SetShowUnit)
        .Integer("decimal", &N::GetDecimal,
                 [](N& e, int32_t& v) {
                     if (v <= kMaxFileDecimals)
                         e.SetDecimal(v);
                 })
        .Bool("fixedDecimal", &N::GetFixedDecimal, &N::SetFixedDecimal)
        .Font(
            "font", [](N& e, TFLFont& v) { v = WidgetFLFont(*e.ValueLabel()); },
            [](N& e, TFLFont& v) {
                // Both labels share the font; SetFont lays them out again.
                SetWidgetFLFont(*e.NameLabel(), v);
                SetWidgetFLFont(*e.ValueLabel(), v);
                QFont f = e.ValueLabel()->font();
                e.SetFont(f);
            });
    FrameEntries(num);
    N::entrySetOfClass = &num.Set();

    using L = TPXRemoteLabel;
    TFLSetBuilder<L> label = registry.Register<L>(L::kSection, &NewInstrument<L>);
    BaseEntries(label).Font(
        "font", [](L& e, TFLFont& v) { v = WidgetFLFont(*e.Label()); },
        [](L& e, TFLFont& v) {
            SetWidgetFLFont(*e.Label(), v);
            QFont f = e.Label()->font();
            e.SetFont(f);
        });
    FrameEntries(label);
    L::entrySetOfClass = &label.Set();

    // The registry files the lamp sections at their places in the fixed section order.
    RegisterLampSections(registry);
    RegisterMultiLedSection(registry);
    RegisterTimeChartSection(registry, &NewInstrument<TPXTimeChart>);
    RegisterPictureSection(registry);
    RegisterBeepSection(registry);
    RegisterAnalogSections(registry);
    RegisterBarGraphSection(registry);
}
