#pragma once
// The project-file entries both charts share, in the pieces their sections place between their
// own keys. Curve and axis entries are registered for each index in turn; those beyond the
// counts are not saved.
#include "instruments/chart_common/chart.h"
#include "instruments/common/counted_entries.h"
#include "instruments/common/section_entries.h"
#include <string>

// Curve i's entry (formula, colour, strength or axis) under prefix, i, suffix, for every curve.
template <class T, class Add>
void ChartCurveGroup(TFLSetBuilder<T>& b, const std::string& prefix, const std::string& suffix, Add add) {
    for (int i = 1; i <= TPXChart::kCurves; ++i) {
        add(prefix + std::to_string(i) + suffix, i);
        b.SaveIf(WithinCount(i, &T::GetCurveQty));
    }
}

// The formula (sourceKey i), colour and strength of every curve.
template <class T> TFLSetBuilder<T>& ChartCurveEntries(TFLSetBuilder<T>& b, const std::string& sourceKey) {
    ChartCurveGroup(b, sourceKey, "",
                    [&](std::string k, int i) { b.String(k, i, &T::GetCurveSource, &T::SetCurveSource); });
    ChartCurveGroup(b, "curve", "Color",
                    [&](std::string k, int i) { b.Color(k, i, &T::GetCurveColor, &T::SetCurveColor); });
    ChartCurveGroup(b, "curve", "Strength", [&](std::string k, int i) {
        b.Integer(k, i, &T::GetCurveStrength, &T::SetCurveStrength);
    });
    return b;
}

// Unit, position, size and the two caption flags.
template <class T> TFLSetBuilder<T>& ChartCaptionEntries(TFLSetBuilder<T>& b) {
    b.String("unit", &T::GetUnit, &T::SetUnit);
    return Geometry(b)
        .Bool("showName", &T::GetShowName, &T::SetShowName)
        .Bool("showUnit", &T::GetShowUnit, &T::SetShowUnit);
}

// From the control channel to the bottom axis title.
template <class T> TFLSetBuilder<T>& ChartLookEntries(TFLSetBuilder<T>& b) {
    b.String("controlSource", &T::GetControlSource, &T::SetControlSource)
        .Font("font", &T::GetFont, &T::SetFont)
        .Color("bckGndColor", &T::GetBckGndColor, &T::SetBckGndColor)
        .Color("curveBackColor", &T::GetCurveBackColor, &T::SetCurveBackColor);
    return Frame(b)
        .String("xAxisTitle", 0, &T::GetAxisTitle, &T::SetAxisTitle)
        .Bool("showXAchsLabel", 0, &T::GetShowAxisTitle, &T::SetShowAxisTitle);
}

// Marks of the bottom axis: intervals and decimals.
template <class T> TFLSetBuilder<T>& ChartBottomMarkEntries(TFLSetBuilder<T>& b) {
    return b.Integer("spacingX", 0, &T::GetSpacing, &T::SetSpacing)
        .Integer("axisXDecimal", 0, &T::GetDecimal, &T::SetDecimal)
        .Bool("axisXFixDecimal", 0, &T::GetFixDecimal, &T::SetFixDecimal);
}

// From the bottom axis colour to the end: its fonts, the Y axes, each curve's axis and the legend.
template <class T> TFLSetBuilder<T>& ChartAxisEntries(TFLSetBuilder<T>& b) {
    b.Color("xAxisColor", 0, &T::GetAxisColor, &T::SetAxisColor)
        .Font("xAxisLabelFont", 0, &T::GetScaleFont, &T::SetScaleFont)
        .Font("xAxisTitleFont", 0, &T::GetTitleFont, &T::SetTitleFont)
        .Integer("axisQty", &T::GetAxisQty, &T::SetAxisQty);
    for (int i = 1; i <= TPXChart::kYAxes; ++i) {
        const std::string a = "axis" + std::to_string(i);
        const size_t first = b.Set().Count();
        b.String(a + "Titel", i, &T::GetAxisTitle, &T::SetAxisTitle)
            .Bool(a + "ShowLabel", i, &T::GetShowAxisTitle, &T::SetShowAxisTitle)
            .Bool(a + "Left", i, &T::GetAxisLeft, &T::SetAxisLeft)
            .Real(a + "YMin", i, &T::GetYMin, &T::SetYMin)
            .Real(a + "YMax", i, &T::GetYMax, &T::SetYMax)
            .Integer(a + "YSpacing", i, &T::GetSpacing, &T::SetSpacing)
            .Integer(a + "Decimal", i, &T::GetDecimal, &T::SetDecimal)
            .Bool(a + "FixDecimal", i, &T::GetFixDecimal, &T::SetFixDecimal)
            .Color(a + "color", i, &T::GetAxisColor, &T::SetAxisColor)
            .Font(a + "ScaleFont", i, &T::GetScaleFont, &T::SetScaleFont)
            .Font(a + "TitelFont", i, &T::GetTitleFont, &T::SetTitleFont);
        for (size_t k = first; k < b.Set().Count(); ++k)
            b.Set().Entry(k).SetSaveRule([rule = WithinCount(i, &T::GetAxisQty)](const TFLObject& o) {
                return rule(static_cast<const T&>(o));
            });
    }
    ChartCurveGroup(b, "curve", "axis",
                    [&](std::string k, int i) { b.Integer(k, i, &T::GetCurveAxis, &T::SetCurveAxis); });
    // Written only when on, so a chart without a legend is saved as before it existed.
    return b.Bool("legend", &T::GetLegend, &T::SetLegend).SaveIf([](const T& c) { return c.Legend(); });
}
