// The time chart's project-file section (keys in write order) and its menu entry.
#include "instruments/chart_common/chart_section.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/time_chart/time_chart.h"

namespace {

// Each call adds its keys to the end of the section, so the statement order is the key order in
// the project file; moving a call changes the layout that is written.
void Entries(TFLSetBuilder<TPXTimeChart>& b) {
    using T = TPXTimeChart;
    Denom(b).Integer("curveQty", &T::GetCurveQty, &T::SetCurveQty);
    ChartCurveEntries(b, "source");
    ChartCaptionEntries(b)
        .Real("dutycycle", &T::GetDutyCycle, &T::SetDutyCycle)
        .Bool("useTimeDate", &T::GetUseTimeDate, &T::SetUseTimeDate);
    ChartLookEntries(b)
        .Real("scaleTMin", &T::GetScaleTMin, &T::SetScaleTMin)
        .Real("scaleTMax", &T::GetScaleTMax, &T::SetScaleTMax);
    ChartBottomMarkEntries(b);
    ChartAxisEntries(b);
}

} // namespace

// constinit makes the compiler refuse any initialization at run time, so the entry is complete
// before the dynamic initializers of other translation units could look at it.
constinit const TInstrumentRegistration kTimeChartRegistration =
    InstrumentRegistration<TPXTimeChart, &Entries>("tmainform.menuitem_pxtimechart.caption", &TimeChartText,
                                                   TInstrumentCategory::Charts, 0);
