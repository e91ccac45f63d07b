#include "project/sections_display.h"

#include "instruments/display/numeric_display.h"
#include "panel/fl_font.h"
#include "panel/run_sheet.h"
#include "project/codec/entry_set.h"
#include "project/project_context.h"
#include <QLabel>
#include <algorithm>
#include <type_traits>

namespace {

// Decimal places beyond this are not taken from a file: padding a number with a few billion
// zeros would exhaust memory, and no number has that many digits to show.
constexpr int kMaxFileDecimals = 99;

template <class T> T* NewInstrument() {
    TRunSheet* run = TProjectContext::Current().run;
    TSheet* sheet = run ? run->CurrentSheet() : nullptr;
    return sheet ? static_cast<T*>(T::Factory(sheet)) : nullptr;
}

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

// Background colour, frame colour and frame width, which close every instrument's section.
template <class T> void FrameEntries(TFLSetBuilder<T>& b) {
    b.Color(
         "bckGndColor", [](T& e, uint32_t& v) { e.GetBackColor(v); },
         [](T& e, uint32_t& v) { e.SetBackColor(v); })
        .Color(
            "frameColor", [](T& e, uint32_t& v) { e.GetFrameColor(v); },
            [](T& e, uint32_t& v) { e.SetFrameColor(v); })
        .Integer("framewidth", &TPXElement::GetFrameWidth, [](T& e, int32_t& v) {
            // A frame wider than any instrument can be is not taken from a file.
            if (v <= TPXElement::kMaxCoordinate)
                e.SetFrameWidth(v);
        });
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
}
