// The time chart's project-file section (keys in write order) and its menu entry.
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/time_chart/time_chart.h"

namespace {

void Entries(TFLSetBuilder<TPXTimeChart>& b) {
    using T = TPXTimeChart;
    const auto curveGroup = [&](const std::string& prefix, const std::string& suffix, int slot, auto add) {
        for (int i = 1; i <= T::kCurves; ++i) {
            add(prefix + std::to_string(i) + suffix, i);
            T::curveEntries[size_t(i)][size_t(slot)] = &b.Last();
            b.Last().SetSave(i == 1);
        }
    };
    Denom(b).Integer("curveQty", &T::GetCurveQty, &T::SetCurveQty);
    curveGroup("source", "", 0,
               [&](std::string k, int i) { b.String(k, i, &T::GetCurveSource, &T::SetCurveSource); });
    curveGroup("curve", "Color", 1,
               [&](std::string k, int i) { b.Color(k, i, &T::GetCurveColor, &T::SetCurveColor); });
    curveGroup("curve", "Strength", 2,
               [&](std::string k, int i) { b.Integer(k, i, &T::GetCurveStrength, &T::SetCurveStrength); });
    b.String("unit", &T::GetUnit, &T::SetUnit);
    Geometry(b)
        .Bool("showName", &T::GetShowName, &T::SetShowName)
        .Bool("showUnit", &T::GetShowUnit, &T::SetShowUnit)
        .Real("dutycycle", &T::GetDutyCycle, &T::SetDutyCycle)
        .Bool("useTimeDate", &T::GetUseTimeDate, &T::SetUseTimeDate)
        .String("controlSource", &T::GetControlSource, &T::SetControlSource)
        .Font("font", &T::GetFont, &T::SetFont)
        .Color("bckGndColor", &T::GetBckGndColor, &T::SetBckGndColor)
        .Color("curveBackColor", &T::GetCurveBackColor, &T::SetCurveBackColor);
    Frame(b)
        .String("xAxisTitle", 0, &T::GetAxisTitle, &T::SetAxisTitle)
        .Bool("showXAchsLabel", 0, &T::GetShowAxisTitle, &T::SetShowAxisTitle)
        .Real("scaleTMin", &T::GetScaleTMin, &T::SetScaleTMin)
        .Real("scaleTMax", &T::GetScaleTMax, &T::SetScaleTMax)
        .Integer("spacingX", 0, &T::GetSpacing, &T::SetSpacing)
        .Integer("axisXDecimal", 0, &T::GetDecimal, &T::SetDecimal)
        .Bool("axisXFixDecimal", 0, &T::GetFixDecimal, &T::SetFixDecimal)
        .Color("xAxisColor", 0, &T::GetAxisColor, &T::SetAxisColor)
        .Font("xAxisLabelFont", 0, &T::GetScaleFont, &T::SetScaleFont)
        .Font("xAxisTitleFont", 0, &T::GetTitleFont, &T::SetTitleFont)
        .Integer("axisQty", &T::GetAxisQty, &T::SetAxisQty);
    for (int i = 1; i <= T::kYAxes; ++i) {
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
        for (size_t k = 0; k < 11; ++k) {
            T::axisEntries[size_t(i)][k] = &b.Set().Entry(first + k);
            b.Set().Entry(first + k).SetSave(i == 1);
        }
    }
    curveGroup("curve", "axis", 3,
               [&](std::string k, int i) { b.Integer(k, i, &T::GetCurveAxis, &T::SetCurveAxis); });
}

} // namespace

constinit const TInstrumentRegistration kTimeChartRegistration =
    InstrumentRegistration<TPXTimeChart, &Entries>("tmainform.menuitem_pxtimechart.caption", &TimeChartText,
                                                   TInstrumentCategory::Charts, 0);
