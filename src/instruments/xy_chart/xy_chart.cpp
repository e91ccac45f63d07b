/*
 * Incoming X values become curve points in two stages. SetValue, on the receive thread, puts a row
 * of X and the current Y values into buffer_; Drain later spreads the rows over the curves, and
 * UpdateDisplay trims and repaints. In a row, slot 0 is X and slot i belongs to curve i, so the
 * buffer width must follow the curve count. Points are sorted by a running index instead of by X,
 * which lets a line run backwards or cross itself.
 */
#include "instruments/xy_chart/xy_chart.h"

#include "instruments/chart_common/chart_curves.h"
#include "instruments/chart_common/chart_tools.h"
#include "instruments/common/output_common.h"
#include "instruments/common/scale.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include <array>

namespace {
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxxychart.caption", "XY-Diagramm"},
    {"upxxychart.sxychtitel", "XY-Diagramm"},
    {"upxxychart.sxychanzkurven", "Anzahl Kurven"},
    {"upxxychart.sxychscalex", "X-Achse"},
    {"upxxychart.sxychscaley", "Y-Achse"},
    {"upxxychart.sxychspacing", "Skalenteilung"},
    {"upxxychart.sxychzeitx", "X"},
    {"upxxychart.sxychvaly", "Y"},
    {"upxxychart.sxychkurvenlinie", "Kurvenlinie"},
    {"upxxychart.sxychachseinst", "Achseneinstellungen"},
    {"upxxychart.sxychsteuerkanal", "Steuerkanal"},
    {"upxxychart.sxychcurvebackcol", "Kurvenhintergrund"},
    {"upxxychart.sxychdescr",
     "Das XY-Diagramm zeichnet einen Punkt je Kurve, sobald der X-Eingang einen Wert empfängt. Die "
     "Y-Eingänge sind passiv und behalten ihren letzten Wert: das Gerät muss die Y-Werte vor dem X-Wert "
     "senden. Es sind bis zu 10 Kurven und 6 Y-Achsen möglich. Ziehen mit der linken Maustaste vergrößert "
     "einen Ausschnitt, Ziehen nach links oben zeigt wieder alles; Strg+Mausrad zoomt, die rechte "
     "Maustaste verschiebt."},
    {"upxxychart.sxychkurveneinst", "Einstellungen Kurve"},
    {"upxxychart.sxychkuvenfarbe", "Kurvenfarbe"},
    {"upxxychart.sxychkurvenstaerke", "Linienstärke"},
    {"upxxychart.sxychyachse", "Y-Achse"},
    {"upxxychart.sxychcurvesettingdescr",
     "Das Feld Y-Achse ordnet die Kurve einer von bis zu 6 Y-Achsen zu; die Anzahl der Y-Achsen wird in "
     "den Achseneinstellungen gewählt."},
    {"upxxychart.sxychxachseinst", "Einstellungen X-Achse"},
    {"upxxychart.sxychanzyachsen", "Anzahl Y-Achsen"},
    {"upxxychart.sxychyachseinst", "Einstellungen Y-Achse"},
    {"upxxychart.sxychachtitel", "Achsentitel"},
    {"upxxychart.sxychdecimal", "Nachkommastellen"},
    {"upxxychart.sxychfixeddecim", "Feste Kommastellen"},
    {"upxxychart.sxychachsfarbe", "Achsfarbe"},
    {"upxxychart.sxychskalenfont", "Skalenbeschriftung"},
    {"upxxychart.sxychtitelfont", "Titelschriftart"},
    {"upxxychart.sxychanordnung", "Anordnung"},
    {"upxxychart.sxychlinks", "linksseitig"},
    {"upxxychart.sxychsteuerkanaldescr",
     "Über den Steuerkanal kann das Gerät das Diagramm steuern: Clear und Reset löschen beide alle Werte; "
     "Reset zeigt außerdem wieder den eingestellten X-Bereich. Beispiel mit #7 als Steuerkanal: "
     "#7SReset;"},
};
} // namespace

QString XYChartText(std::string_view key) {
    return LookupText(kTexts, key);
}

TPXXYChart::TPXXYChart(QWidget* owner) : TPXChart(owner, {"PXXYChrtCH", "PXXYChControlCH", false}) {
    SetClassTag("PXXYChart");
    entrySet = entrySetOfClass;
    AddCurves([](QCPAxis* key, QCPAxis* value) { return new TDecimatedCurve(key, value); });
    tools_ = new TChartTools(*this);
    // Called here because a virtual call in the base constructor cannot reach this override; it
    // applies the default range 0 to 20.
    ShowBottomRange();
    resize(300, 200);
    UpdateCaption();
}

TPXElement* TPXXYChart::Factory(TSheet* sheet) {
    auto* e = new TPXXYChart(sheet);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it has to
    // be shown explicitly.
    e->show();
    return e;
}

// ---- points ----

void TPXXYChart::SetValue(double value) {
    TPXElement::SetValue(value);
    // The decoder lock is held: the Y inputs' values and the count cannot change meanwhile.
    const int qty = CurveQty();
    // Sized for the highest curve count, so no allocation is needed per value. With three curves,
    // slots 0 to 3 hold X, Y1, Y2 and Y3, and just those four are passed on.
    std::array<double, kCurves + 1> row{};
    row[0] = value;
    for (int i = 1; i <= qty; ++i)
        row[size_t(i)] = curves_[size_t(i)].element->binding.currentValue;
    buffer_.Add(std::span<const double>(row.data(), size_t(qty) + 1));
}

void TPXXYChart::Drain() {
    const int qty = CurveQty();
    std::array<QVector<QCPCurveData>, kCurves + 1> points;
    double index = nextIndex_;
    // The index advances at curve 1, so the points of one row share it; this relies on curve 1
    // being visited first in each row. From nextIndex_ 5, two rows get 6 and 7.
    DrainRows(buffer_, qty, [&](int i, std::span<const double> r) {
        if (i == 1)
            index += 1;
        points[size_t(i)].append(QCPCurveData(index, r[0], r[size_t(i)]));
    });
    nextIndex_ = index;
    // The true flag tells the container that the points are already sorted, which holds because
    // the index only grows here.
    for (int i = 1; i <= qty; ++i)
        if (!points[size_t(i)].isEmpty())
            XYCurve(i)->data()->add(points[size_t(i)], true);
}

namespace {
// Shares ownership of the point containers, so they outlive the chart they came from.
struct TXYChartRun : TRunData {
    std::array<QSharedPointer<QCPCurveDataContainer>, TPXChart::kCurves + 1> curves;
    double nextIndex = 0;
};
} // namespace

std::unique_ptr<TRunData> TPXXYChart::TakeRunData() {
    // Rows still waiting in the buffer would otherwise stay behind with the old chart.
    Drain();
    auto run = std::make_unique<TXYChartRun>();
    for (int i = 1; i <= kCurves; ++i)
        run->curves[size_t(i)] = XYCurve(i)->data();
    run->nextIndex = nextIndex_;
    return run;
}

void TPXXYChart::GiveRunData(TRunData& data) {
    // Run data of another type gives null here and leaves the chart as it is.
    auto* run = dynamic_cast<TXYChartRun*>(&data);
    if (!run)
        return;
    for (int i = 1; i <= kCurves; ++i)
        XYCurve(i)->setData(run->curves[size_t(i)]);
    // Without the old index, new points would start at 1 again and be sorted in among the ones
    // taken over.
    nextIndex_ = run->nextIndex;
    Replot();
}

// Covers the inactive curves too. nextIndex_ runs on, so later points still come in ascending
// order.
void TPXXYChart::ClearData() {
    for (int i = 1; i <= kCurves; ++i)
        XYCurve(i)->data()->clear();
}

// Draining and trimming go on while paused; only the repaint is held back, so the buffer does not
// pile up.
void TPXXYChart::UpdateDisplay() {
    Drain();
    // A long run would otherwise grow without bound; the oldest points go as in the time chart.
    for (int i = 1; i <= kCurves; ++i)
        TrimPoints(*XYCurve(i)->data());
    if (!Paused())
        Replot();
}

void TPXXYChart::ResetValue() {
    TPXElement::ResetValue();
    Emptied();
    // Moves the waiting rows into the curves first, so that the clear below removes them too;
    // otherwise they would reappear at the next refresh.
    UpdateDisplay();
    ClearData();
    Replot();
}

void TPXXYChart::ControlReset() {
    FullView();
    // This drain hands older rows to the clear; the one after it picks up rows that have arrived
    // since.
    Drain();
    ClearData();
    Drain();
}

void TPXXYChart::ShowBottomRange() {
    plot_->xAxis->setRange(scaleXMin_, scaleXMax_);
    // The marks keep their own copy of the range and must change together with the plot axis.
    axes_[0].marks->rangeMin = scaleXMin_;
    axes_[0].marks->rangeMax = scaleXMax_;
    Replot();
}

void TPXXYChart::CurveQtyChanged(int qty) {
    auto lock = DecoderLock(*this);
    buffer_.SetWidth(qty + 1);
}

// ---- read-out ----

QString TPXXYChart::BottomName() const {
    return XYChartText("upxxychart.sxychzeitx");
}

QString TPXXYChart::BottomText(double x, bool delta) const {
    return delta ? TPXChart::BottomText(x, true) : BottomName() + " = " + TPXChart::BottomText(x, false);
}

// ---- setters ----

void TPXXYChart::SetScaleXMin(double& v) {
    // A minimum at or above the maximum pushes the maximum up and keeps the span: with 0 to 20,
    // setting 25 gives 25 to 45. The maximum is computed first, as it needs the old minimum.
    if (v >= scaleXMax_)
        scaleXMax_ = v + (scaleXMax_ - scaleXMin_);
    scaleXMin_ = v;
    ShowBottomRange();
}

void TPXXYChart::SetScaleXMax(double& v) {
    // The mirror case: with 0 to 20, a maximum of -5 gives -25 to -5.
    if (v <= scaleXMin_)
        scaleXMin_ = v - (scaleXMax_ - scaleXMin_);
    scaleXMax_ = v;
    ShowBottomRange();
}

void TPXXYChart::GetLineVisible(bool& v) const {
    // Curve 1 can answer for the others because the setter gives every curve the same style.
    v = XYCurve(1)->lineStyle() != QCPCurve::lsNone;
}

void TPXXYChart::SetLineVisible(bool& v) {
    for (int i = 1; i <= kCurves; ++i)
        XYCurve(i)->setLineStyle(v ? QCPCurve::lsLine : QCPCurve::lsNone);
    Replot();
}
