#pragma once
// The property rows both charts share, built for chart class T: the curve page, the axis pages
// with the bottom axis and the Y axes, the control channel page and the rows around them. Each
// chart names its rows with its own texts: text(prefix + word), e.g. "upxtimechart.smch" +
// "achtitel".
#include "instruments/chart_common/chart.h"
#include "instruments/chart_common/chart_texts.h"
#include "panel/edit/ee_listing.h"
#include "panel/edit/property_texts.h"
#include <functional>
#include <string>

struct TChartTexts {
    QString (*text)(std::string_view key);
    const char* prefix;
    QString operator()(const char* word) const { return text(std::string(prefix) + word); }
};

namespace chart_listing {

inline QString P(std::string_view key) {
    return PropertyText(key);
}

template <class T> void AxisTitleRow(TEEBuilder<T>& b, const TChartTexts& c) {
    b.TextWithCheck(c("achtitel"), &T::GetAxisTitle, &T::SetAxisTitle, &T::GetShowAxisTitle,
                    &T::SetShowAxisTitle, P("upxcontrols.spxshow"));
}

template <class T> void AxisMarkRows(TEEBuilder<T>& b, const TChartTexts& c) {
    b.Integer(c("decimal"), &T::GetDecimal, &T::SetDecimal);
    b.Check(c("fixeddecim"), &T::GetFixDecimal, &T::SetFixDecimal);
    b.Line();
    b.Color(c("achsfarbe"), &T::GetAxisColor, &T::SetAxisColor);
    b.Font(c("skalenfont"), &T::GetScaleFont, &T::SetScaleFont);
    b.Font(c("titelfont"), &T::GetTitleFont, &T::SetTitleFont);
    b.Line();
}

// The page of one curve; descriptionHeight > 0 ends it with the curve description.
template <class T>
TEEListing& CurvePage(TEEBuilder<T>& b, const TChartTexts& c, int descriptionHeight = 0,
                      const QString& description = {}) {
    TEEBuilder<T> s = b.Sub();
    s.IndexTitle(c("kurveneinst"));
    s.Line();
    s.Input(&T::GetCurveSource, &T::SetCurveSource);
    s.Color(c("kuvenfarbe"), &T::GetCurveColor, &T::SetCurveColor);
    s.Integer(c("kurvenstaerke"), &T::GetCurveStrength, &T::SetCurveStrength);
    s.Line();
    s.Integer(c("yachse"), &T::GetCurveAxis, &T::SetCurveAxis);
    s.Line();
    if (descriptionHeight > 0) {
        s.Description(descriptionHeight, description);
        s.Line();
    }
    return s.Listing();
}

// The ten curve rows of the main page (caption and number), the first curveQty shown, each
// opening the curve page.
template <class T>
void CurveRows(TEEBuilder<T>& b, const TChartTexts& c, const QString& caption, int descriptionHeight = 0,
               const QString& description = {}) {
    TEEListing& curve = CurvePage(b, c, descriptionHeight, description);
    for (int i = 1; i <= TPXChart::kCurves; ++i)
        b.InputColorSub(caption, i, &T::GetCurveSource, &T::SetCurveSource, &T::GetCurveColor,
                        &T::SetCurveColor, curve)
            .ShownIf([](T& e, int index) { return index <= e.CurveQty(); });
}

// The range pair of Y axis 1 on the main page.
template <class T> void FirstAxisRangeRow(TEEBuilder<T>& b, const QString& caption) {
    b.RealPair(
         caption, "Min", "Max", [](T& e, double& v) { e.GetYMin(1, v); },
         [](T& e, double& v) { e.SetYMin(1, v); }, [](T& e, double& v) { e.GetYMax(1, v); },
         [](T& e, double& v) { e.SetYMax(1, v); })
        .Relayout();
}

// The spacing pair of the main page: the bottom axis and Y axis 1.
template <class T>
void SpacingRow(TEEBuilder<T>& b, const QString& caption, const QString& x, const QString& y) {
    b.IntPair(
        caption, x, y, [](T& e, int& v) { e.GetSpacing(0, v); }, [](T& e, int& v) { e.SetSpacing(0, v); },
        [](T& e, int& v) { e.GetSpacing(1, v); }, [](T& e, int& v) { e.SetSpacing(1, v); });
}

// The axis settings page: a link to the bottom axis page (titled bottomTitle, with its range
// row) and one page per Y axis, the first axisQty shown.
template <class T>
TEEListing& AxesPage(TEEBuilder<T>& b, const TChartTexts& c, const QString& bottomTitle,
                     const std::function<void(TEEBuilder<T>&)>& bottomRange) {
    TEEBuilder<T> s = b.Sub();
    s.Title(c("achseinst"));
    s.Line();
    {
        TEEBuilder<T> t = s.Sub();
        t.Title(bottomTitle);
        t.Line();
        AxisTitleRow(t, c);
        t.Line();
        bottomRange(t);
        t.Integer(c("spacing"), &T::GetSpacing, &T::SetSpacing);
        t.Line();
        AxisMarkRows(t, c);
        s.SubLister(bottomTitle, t.Listing(), 0);
    }
    s.Line();
    s.Integer(c("anzyachsen"), &T::GetAxisQty, &T::SetAxisQty).Relayout();
    TEEBuilder<T> y = s.Sub();
    y.IndexTitle(c("yachseinst"));
    y.Line();
    AxisTitleRow(y, c);
    y.Line();
    y.Check(c("anordnung"), &T::GetAxisLeft, &T::SetAxisLeft, c("links"));
    y.RealPair(c("scaley"), "Min", "Max", &T::GetYMin, &T::SetYMin, &T::GetYMax, &T::SetYMax)
        .Relayout(); // one end can move the other
    y.Integer(c("spacing"), &T::GetSpacing, &T::SetSpacing);
    y.Line();
    AxisMarkRows(y, c);
    for (int i = 1; i <= TPXChart::kYAxes; ++i)
        s.SubLister(c("yachseinst") + " " + QString::number(i), y.Listing(), i).ShownIf([i](T& e, int) {
            return i <= e.AxisQty();
        });
    s.Line();
    return s.Listing();
}

// The head of the main page: title and the name with its show flag.
template <class T> void HeadRows(TEEBuilder<T>& b, const TChartTexts& c) {
    b.Title(c("titel"));
    b.Line();
    b.TextWithCheck(P("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName, &T::GetShowName,
                    &T::SetShowName, P("upxcontrols.spxshow"));
    b.Line();
}

// The ranges of the main page: the bottom axis (bottomRange), Y axis 1 and the spacing of both.
template <class T>
void RangeRows(TEEBuilder<T>& b, const TChartTexts& c,
               const std::function<void(TEEBuilder<T>&)>& bottomRange) {
    bottomRange(b);
    FirstAxisRangeRow(b, c("scaley"));
    b.Line();
    SpacingRow(b, c("spacing"), c("zeitx"), c("valy"));
    b.Line();
}

// The main page's rows from the unit and the legend to the position and size.
template <class T> void CaptionRows(TEEBuilder<T>& b) {
    b.TextWithCheck(P("upxcontrols.spxunit"), &T::GetUnit, &T::SetUnit, &T::GetShowUnit, &T::SetShowUnit,
                    P("upxcontrols.spxshow"));
    b.Check(ChartToolText("upxcharttools.slegend"), &T::GetLegend, &T::SetLegend, P("upxcontrols.spxshow"));
    b.Line();
    b.IntPair(P("upxcontrols.spxpos"), "x =", "y =", &TPXElement::GetLeft, &TPXElement::SetLeft,
              &TPXElement::GetTop, &TPXElement::SetTop);
    b.IntPair(P("upxcontrols.spxsize"), P("upxcontrols.spxwidth"), P("upxcontrols.spxheight"),
              &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight, &TPXElement::SetHeight);
    b.Line();
}

// The main page from the axis settings link to the end: control channel, font, colours, frame
// and the description.
template <class T>
void TailRows(TEEBuilder<T>& b, const TChartTexts& c, TEEListing& axes, int descriptionHeight) {
    b.SubLister(c("achseinst"), axes);
    b.Line();
    {
        TEEBuilder<T> s = b.Sub();
        s.Title(c("steuerkanal"));
        s.Line();
        s.Input(&T::GetControlSource, &T::SetControlSource);
        s.Line();
        s.Description(160, c("steuerkanaldescr"));
        b.SubLister(c("steuerkanal"), s.Listing());
    }
    b.Line();
    b.Font(P("upxcontrols.spxfont"), &T::GetFont, &T::SetFont);
    b.Color(c("curvebackcol"), &T::GetCurveBackColor, &T::SetCurveBackColor);
    b.Color(P("upxcontrols.spxbackcol"), &T::GetBckGndColor, &T::SetBckGndColor);
    b.Color(
        P("upxcontrols.spxframecol"), [](T& e, uint32_t& v) { e.GetFrameColor(v); },
        [](T& e, uint32_t& v) { e.SetFrameColor(v); });
    b.Integer(P("upxcontrols.spxframewidth"), &TPXElement::GetFrameWidth, &TPXElement::SetFrameWidth);
    b.Line();
    b.Description(descriptionHeight, c("descr"));
    b.Line();
}

} // namespace chart_listing
