// Property listing of the time chart with its sub-pages: one per curve, the axis settings with
// the time axis and one per value axis, and the control channel.
#include "instruments/chart_common/chart_listing.h"
#include "instruments/time_chart/time_chart.h"

namespace {
using T = TPXTimeChart;
using namespace chart_listing;

const TChartTexts C{&TimeChartText, "upxtimechart.smch"};

void TimeScaleRow(TEEBuilder<T>& b) {
    b.RealPair(C("scalex"), "Min", "Max", &T::GetScaleTMin, &T::SetScaleTMin, &T::GetScaleTMax,
               &T::SetScaleTMax);
}
} // namespace

TEEListing* TPXTimeChart::GetListing() {
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, C);
        b.Integer(C("anzkurven"), &T::GetCurveQty, &T::SetCurveQty).Relayout();
        CurveRows(b, C, C("in"));
        b.Line();
        CaptionRows(b);
        b.Real(C("periode"), &T::GetDutyCycle, &T::SetDutyCycle);
        b.Line();
        RangeRows<T>(b, C, &TimeScaleRow);
        b.Check(C("timedate"), &T::GetUseTimeDate, &T::SetUseTimeDate, P("upxcontrols.spxshow"));
        b.Line();
        TEEListing& axes = AxesPage<T>(b, C, C("tachseinst"), &TimeScaleRow);
        TailRows(b, C, axes, 200);
    });
    return listing;
}
