// Property listing of the XY chart with its sub-pages: one per curve, the axis settings with
// the X axis and one per value axis, and the control channel.
#include "instruments/chart_common/chart_listing.h"
#include "instruments/xy_chart/xy_chart.h"

namespace {
using T = TPXXYChart;
using namespace chart_listing;

const TChartTexts C{&XYChartText, "upxxychart.sxych"};

void XRangeRow(TEEBuilder<T>& b) {
    b.RealPair(C("scalex"), "Min", "Max", &T::GetScaleXMin, &T::SetScaleXMin, &T::GetScaleXMax,
               &T::SetScaleXMax)
        .Relayout(); // one end can move the other
}
} // namespace

TEEListing* TPXXYChart::GetListing() {
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        HeadRows(b, C);
        b.Input(&TPXElement::GetSource, &TPXElement::SetSource, P("upxcontrols.spxin") + " X");
        b.Line();
        b.Integer(C("anzkurven"), &T::GetCurveQty, &T::SetCurveQty).Relayout();
        CurveRows(b, C, P("upxcontrols.spxin") + " Y", 140, C("curvesettingdescr"));
        b.Line();
        CaptionRows(b);
        RangeRows<T>(b, C, &XRangeRow);
        b.Check(C("kurvenlinie"), &T::GetLineVisible, &T::SetLineVisible, P("upxcontrols.spxshow"));
        b.Line();
        TEEListing& axes = AxesPage<T>(b, C, C("xachseinst"), &XRangeRow);
        TailRows(b, C, axes, 180);
    });
    return listing;
}
