// Property listing of the time chart with its sub-pages: one per curve, the axis settings with
// the time axis and one per value axis, and the control channel.
#include "instruments/time_chart/time_chart.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"

namespace {
using T = TPXTimeChart;

QString P(std::string_view key) {
    return PropertyText(key);
}
QString C(std::string_view key) {
    return TimeChartText(key);
}

// Title, decimals, colour and fonts of one axis page (the time axis or a value axis).
void AxisTitleRow(TEEBuilder<T>& b) {
    b.TextWithCheck(C("upxtimechart.smchachtitel"), &T::GetAxisTitle, &T::SetAxisTitle, &T::GetShowAxisTitle,
                    &T::SetShowAxisTitle, P("upxcontrols.spxshow"));
}
void AxisMarkRows(TEEBuilder<T>& b) {
    b.Integer(C("upxtimechart.smchdecimal"), &T::GetDecimal, &T::SetDecimal);
    b.Check(C("upxtimechart.smchfixeddecim"), &T::GetFixDecimal, &T::SetFixDecimal);
    b.Line();
    b.Color(C("upxtimechart.smchachsfarbe"), &T::GetAxisColor, &T::SetAxisColor);
    b.Font(C("upxtimechart.smchskalenfont"), &T::GetScaleFont, &T::SetScaleFont);
    b.Font(C("upxtimechart.smchtitelfont"), &T::GetTitleFont, &T::SetTitleFont);
    b.Line();
}
void TimeScaleRow(TEEBuilder<T>& b) {
    b.RealPair(C("upxtimechart.smchscalex"), "Min", "Max", &T::GetScaleTMin, &T::SetScaleTMin,
               &T::GetScaleTMax, &T::SetScaleTMax);
}

TEEListing& CurvePage(TEEBuilder<T>& b) {
    TEEBuilder<T> s = b.Sub();
    s.IndexTitle(C("upxtimechart.smchkurveneinst"));
    s.Line();
    s.Input(&T::GetCurveSource, &T::SetCurveSource);
    s.Color(C("upxtimechart.smchkuvenfarbe"), &T::GetCurveColor, &T::SetCurveColor);
    s.Integer(C("upxtimechart.smchkurvenstaerke"), &T::GetCurveStrength, &T::SetCurveStrength);
    s.Line();
    s.Integer(C("upxtimechart.smchyachse"), &T::GetCurveAxis, &T::SetCurveAxis);
    s.Line();
    return s.Listing();
}

TEEListing& AxesPage(TEEBuilder<T>& b) {
    TEEBuilder<T> s = b.Sub();
    s.Title(C("upxtimechart.smchachseinst"));
    s.Line();
    {
        TEEBuilder<T> t = s.Sub();
        t.Title(C("upxtimechart.smchtachseinst"));
        t.Line();
        AxisTitleRow(t);
        t.Line();
        TimeScaleRow(t);
        t.Integer(C("upxtimechart.smchspacing"), &T::GetSpacing, &T::SetSpacing);
        t.Line();
        AxisMarkRows(t);
        s.SubLister(C("upxtimechart.smchtachseinst"), t.Listing(), 0);
    }
    s.Line();
    s.Integer(C("upxtimechart.smchanzyachsen"), &T::GetAxisQty, &T::SetAxisQty).Relayout();
    TEEBuilder<T> y = s.Sub();
    y.IndexTitle(C("upxtimechart.smchyachseinst"));
    y.Line();
    AxisTitleRow(y);
    y.Line();
    y.Check(C("upxtimechart.smchanordnung"), &T::GetAxisLeft, &T::SetAxisLeft, C("upxtimechart.smchlinks"));
    y.RealPair(C("upxtimechart.smchscaley"), "Min", "Max", &T::GetYMin, &T::SetYMin, &T::GetYMax, &T::SetYMax)
        .Relayout(); // one end can move the other
    y.Integer(C("upxtimechart.smchspacing"), &T::GetSpacing, &T::SetSpacing);
    y.Line();
    AxisMarkRows(y);
    for (int i = 1; i <= T::kYAxes; ++i)
        s.SubLister(C("upxtimechart.smchyachseinst") + " " + QString::number(i), y.Listing(), i)
            .ShownIf([i](T& e, int) { return i <= e.AxisQty(); });
    s.Line();
    return s.Listing();
}

TEEListing& ControlPage(TEEBuilder<T>& b) {
    TEEBuilder<T> s = b.Sub();
    s.Title(C("upxtimechart.smchsteuerkanal"));
    s.Line();
    s.Input(&T::GetControlSource, &T::SetControlSource);
    s.Line();
    s.Description(160, C("upxtimechart.smchsteuerkanaldescr"));
    return s.Listing();
}
} // namespace

TEEListing* TPXTimeChart::GetListing() {
    static TEEListing* listing = TEEListing::Create<T>([](TEEBuilder<T>& b) {
        b.Title(C("upxtimechart.smchtitel"));
        b.Line();
        b.TextWithCheck(P("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName, &T::GetShowName,
                        &T::SetShowName, P("upxcontrols.spxshow"));
        b.Line();
        b.Integer(C("upxtimechart.smchanzkurven"), &T::GetCurveQty, &T::SetCurveQty).Relayout();
        TEEListing& curve = CurvePage(b);
        for (int i = 1; i <= kCurves; ++i)
            b.InputColorSub(C("upxtimechart.smchin"), i, &T::GetCurveSource, &T::SetCurveSource,
                            &T::GetCurveColor, &T::SetCurveColor, curve)
                .ShownIf([](T& e, int index) { return index <= e.CurveQty(); });
        b.Line();
        b.TextWithCheck(P("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit, &T::SetShowUnit,
                        P("upxcontrols.spxshow"));
        b.Line();
        b.IntPair(P("upxcontrols.spxpos"), "x =", "y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
                  &TPXElement::GetTop, &TPXElement::SetTop);
        b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
                  &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
                  &TPXElement::SetHeight);
        b.Line();
        b.Real(C("upxtimechart.smchperiode"), &T::GetDutyCycle, &T::SetDutyCycle);
        b.Line();
        TimeScaleRow(b);
        b.RealPair(
             C("upxtimechart.smchscaley"), "Min", "Max", [](T& e, double& v) { e.GetYMin(1, v); },
             [](T& e, double& v) { e.SetYMin(1, v); }, [](T& e, double& v) { e.GetYMax(1, v); },
             [](T& e, double& v) { e.SetYMax(1, v); })
            .Relayout();
        b.Line();
        b.IntPair(
            C("upxtimechart.smchspacing"), C("upxtimechart.smchzeitx"), C("upxtimechart.smchvaly"),
            [](T& e, int& v) { e.GetSpacing(0, v); }, [](T& e, int& v) { e.SetSpacing(0, v); },
            [](T& e, int& v) { e.GetSpacing(1, v); }, [](T& e, int& v) { e.SetSpacing(1, v); });
        b.Line();
        b.Check(C("upxtimechart.smchtimedate"), &T::GetUseTimeDate, &T::SetUseTimeDate,
                P("upxcontrols.spxshow"));
        b.Line();
        TEEListing& axes = AxesPage(b);
        b.SubLister(C("upxtimechart.smchachseinst"), axes);
        b.Line();
        TEEListing& control = ControlPage(b);
        b.SubLister(C("upxtimechart.smchsteuerkanal"), control);
        b.Line();
        b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
        b.Color(C("upxtimechart.smchcurvebackcol"), &T::GetCurveBackColor, &T::SetCurveBackColor);
        b.Color(P("upxcontrols.spxbackcol"), &T::GetBckGndColor, &T::SetBckGndColor);
        b.Color(
            P("upxcontrols.spxframecol"), [](T& e, uint32_t& v) { e.GetFrameColor(v); },
            [](T& e, uint32_t& v) { e.SetFrameColor(v); });
        b.Integer(P("upxcontrols.spxframewidth"), &TPXElement::GetFrameWidth, &TPXElement::SetFrameWidth);
        b.Line();
        b.Description(200, C("upxtimechart.smchdescr"));
        b.Line();
    });
    return listing;
}
