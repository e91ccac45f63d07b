// The XY chart's project-file section (keys in write order) and its menu entry.
#include "instruments/chart_common/chart_section.h"
#include "instruments/common/instrument_registration.h"
#include "instruments/xy_chart/xy_chart.h"

namespace {

// Passed as a template argument below, so its signature has to match the builder of this class.
void Entries(TFLSetBuilder<TPXXYChart>& b) {
    using T = TPXXYChart;
    // The X input is the chart's own source, hence a single key here; the Y sources follow with
    // the curves.
    Source(Denom(b), "sourceX").Integer("curveQty", &T::GetCurveQty, &T::SetCurveQty);
    ChartCurveEntries(b, "sourceY");
    ChartCaptionEntries(b);
    ChartLookEntries(b)
        .Real("scaleXMin", &T::GetScaleXMin, &T::SetScaleXMin)
        .Real("scaleXMax", &T::GetScaleXMax, &T::SetScaleXMax);
    ChartBottomMarkEntries(b).Bool("lineVisible", &T::GetLineVisible, &T::SetLineVisible);
    ChartAxisEntries(b);
}

} // namespace

// The address of Entries is fixed at compile time, as constinit requires.
constinit const TInstrumentRegistration kXYChartRegistration = InstrumentRegistration<TPXXYChart, &Entries>(
    "tmainform.menuitem_pxxychart.caption", &XYChartText, TInstrumentCategory::Charts, 1);
