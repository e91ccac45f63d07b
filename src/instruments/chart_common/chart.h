#pragma once
// What the time chart and the XY chart share: up to 10 curves with colour, line width and Y
// axis; axis 0 along the bottom and up to 6 value axes, each shown over its own range; the
// caption and layout; fonts and colours; the control channel; the plot with its mouse tools.
// A chart class adds how points are produced and what the bottom axis shows.
#include "codec/entries.h"
#include "instruments/chart_common/chart_plot.h"
#include "panel/element.h"
#include <QLabel>
#include <array>
#include <atomic>
#include <span>
#include <string>

class TChartTools;

// How one chart class names its parts.
struct TChartKind {
    const char* curveTag;   // class tag of a curve's input, followed by the curve number
    const char* controlTag; // class tag of the control channel
    bool firstCurveIsChart; // curve 1 reads the chart's own formula
};

class TPXChart : public TPXElement {
    Q_OBJECT
public:
    static constexpr int kCurves = 10;
    static constexpr int kYAxes = 6;
    static constexpr int kMaxPoints = 100000;
    static constexpr int kTrimPoints = 5000;
    static const std::array<TColor, kCurves + 1> kDefaultColors;

    TPXChart(QWidget* owner, const TChartKind& kind);

    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    void ShowCompileState() override;
    void Trigger(int argument) override; // control commands on the GUI thread
    void SetBackColor(TColor color) override;

    // ---- curves (index 1..10) ----
    void GetCurveQty(int& v) const; // also switches the save flags of the curve entries
    void SetCurveQty(int& v);       // clamped to 1..10
    void GetCurveSource(int i, std::string& v) const;
    void SetCurveSource(int i, std::string& v);
    void GetCurveColor(int i, uint32_t& v) const { v = curves_[size_t(i)].color; }
    void SetCurveColor(int i, uint32_t& v);
    void GetCurveStrength(int i, int& v) const { v = curves_[size_t(i)].strength; }
    void SetCurveStrength(int i, int& v); // clamped to 1..50
    void GetCurveAxis(int i, int& v) const;
    void SetCurveAxis(int i, int& v);

    // ---- axes: index 0 is the bottom axis, 1..6 the value axes ----
    void GetAxisQty(int& v) const; // also switches the save flags of the axis entries
    void SetAxisQty(int& v);       // clamped to 1..6
    void GetYMin(int i, double& v) const { v = axes_[size_t(i)].min; }
    void SetYMin(int i, double& v);
    void GetYMax(int i, double& v) const { v = axes_[size_t(i)].max; }
    void SetYMax(int i, double& v);
    void GetSpacing(int i, int& v) const { v = axes_[size_t(i)].spacing; }
    void SetSpacing(int i, int& v); // at least 1
    void GetDecimal(int i, int& v) const { v = axes_[size_t(i)].decimals; }
    void SetDecimal(int i, int& v); // clamped to 0..20
    void GetFixDecimal(int i, bool& v) const { v = axes_[size_t(i)].fixed; }
    void SetFixDecimal(int i, bool& v);
    void GetAxisTitle(int i, std::string& v) const { v = axes_[size_t(i)].title; }
    void SetAxisTitle(int i, std::string& v);
    void GetShowAxisTitle(int i, bool& v) const { v = axes_[size_t(i)].showTitle; }
    void SetShowAxisTitle(int i, bool& v);
    void GetAxisLeft(int i, bool& v) const { v = axes_[size_t(i)].left; }
    void SetAxisLeft(int i, bool& v);
    void GetAxisColor(int i, uint32_t& v) const { v = axes_[size_t(i)].color; }
    void SetAxisColor(int i, uint32_t& v);
    void GetScaleFont(int i, TFLFont& v) const { v = axes_[size_t(i)].scaleFont; }
    void SetScaleFont(int i, TFLFont& v);
    void GetTitleFont(int i, TFLFont& v) const { v = axes_[size_t(i)].titleFont; }
    void SetTitleFont(int i, TFLFont& v);
    // A chart the user adds: its axes start with 2 places and a stated font size (a file
    // without those keys keeps 20 places and the program's size, shown as 0).
    static constexpr int kNewDecimals = 2;
    static constexpr int kNewFontSize = 9;
    void TakeNewDefaults() override;

    // ---- caption, colours, font, control channel ----
    void GetUnit(std::string& v) const { v = unit_; }
    void SetUnit(std::string& v); // cut to 10 characters
    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowUnit(bool& v) const { v = showUnit_; }
    void SetShowUnit(bool& v);
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v); // the caption and the marks of the bottom axis and of axis 1
    void GetCurveBackColor(uint32_t& v) const { v = curveBackColor_; }
    void SetCurveBackColor(uint32_t& v);
    void GetBckGndColor(uint32_t& v) const { v = BackColor(); }
    void SetBckGndColor(uint32_t& v) { SetBackColor(v & 0xFFFFFF); }
    void GetControlSource(std::string& v) const;
    void SetControlSource(std::string& v);
    // The curves' names and colours in a box on the plot.
    void GetLegend(bool& v) const { v = legend_; }
    void SetLegend(bool& v);
    bool Legend() const { return legend_; }

    // ---- pause: the view stands still while the data keeps coming ----
    bool Paused() const { return paused_; }
    void Pause();
    // Back to the live view (ends a zoom as well).
    void Resume();

    // ---- what the read-out, the legend and the exports show ----
    // Curve i's name: its formula, or "Curve i" without one; one line of plain text.
    QString CurveName(int i) const;
    // A value of curve i with the decimals of its axis and the unit.
    QString ValueText(int i, double value) const;
    // The bottom axis' quantity, as a column heading.
    virtual QString BottomName() const = 0;
    // A position along the bottom axis (delta: a distance between two positions) for the read-out.
    virtual QString BottomText(double x, bool delta) const;
    // A position along the bottom axis in a data file.
    virtual std::string BottomData(double x) const;
    // The time chart's curves hold their value from one sample to the next; an XY chart's points
    // stand alone.
    virtual bool HeldValues() const { return false; }
    // The reading cursors, the menu and the exports of run mode (made by the chart class).
    TChartTools* Tools() const { return tools_; }

signals:
    // Clear, Reset or "Clear values" emptied the curves.
    void DataCleared();

public:
    // ---- state, for the listing, benchmarks and tests ----
    int CurveQty() const { return curveQty_.load(); }
    int AxisQty() const { return axisQty_; }
    // The Y axis (1..6) curve i is drawn against.
    int EffectiveAxis(int i) const;
    TChartPlot* Plot() const { return plot_; }
    QCPAbstractPlottable* Curve(int i) const { return curves_[size_t(i)].plottable; }
    // The axis widget Y axis i (1..6) is drawn with now (left or right side); 0: the bottom axis.
    QCPAxis* Axis(int i) const;
    TFixedIntervalChartSource& Marks(int i) const { return *axes_[size_t(i)].marks; }
    TPXElement* CurveElement(int i) const { return curves_[size_t(i)].element; }
    TAttachedPXElement* ControlElement() const { return control_; }
    QLabel* TitleLabel() const { return title_; }
    // The text of a mark of axis i (0 the bottom axis) at value with the zoom ratio.
    QString MarkText(int axis, double value, double ratio) const;

protected:
    static constexpr int kControlClear = 1;
    static constexpr int kControlReset = 2;
    static constexpr int kControlPause = 3;
    static constexpr int kControlResume = 4;

    // Creates the plottables of the ten curves (a chart class's constructor calls it once).
    void AddCurves(const std::function<QCPAbstractPlottable*(QCPAxis* key, QCPAxis* value)>& make);
    // Points the curves at their axes and shows every Y axis over its own range.
    void ApplyTransformations();
    // Back to the configured view: ends a zoom, shows the bottom range and the Y ranges.
    void FullView();
    void Replot();

    // The chart class's part of the control commands and of the full view.
    virtual void ControlClear() = 0;
    virtual void ControlReset() = 0;
    virtual void ShowBottomRange() = 0;
    // The curve count changed (before the curves are shown or hidden).
    virtual void CurveQtyChanged(int qty) = 0;
    virtual void BottomSpacingChanged(int) {}
    // The live view after a pause.
    virtual void ShowLive() { FullView(); }
    // The curves are emptied: a pause ends without moving the view, the pinned reading goes.
    void Emptied();

    struct TCurveSettings {
        TPXElement* element = nullptr;
        QCPAbstractPlottable* plottable = nullptr;
        TColor color = 0;
        int strength = 1;
        int axis = 1;
    };
    struct TAxisSettings {
        QCPAxis* leftAxis = nullptr; // the bottom axis keeps its widget here
        QCPAxis* rightAxis = nullptr;
        QSharedPointer<TFixedIntervalChartSource> marks;
        double min = 0, max = 10;
        int decimals = 20;
        bool fixed = false;
        int spacing = 5;
        std::string title;
        bool showTitle = false;
        bool left = true;
        TColor color = px_color::kBlack;
        TFLFont scaleFont, titleFont;
    };

    std::array<TCurveSettings, kCurves + 1> curves_;
    std::array<TAxisSettings, kYAxes + 1> axes_;
    std::atomic<int> curveQty_{1};
    int axisQty_ = 1;
    QLabel* title_;
    TChartPlot* plot_;
    TAttachedPXElement* control_;
    TChartTools* tools_ = nullptr;

private:
    void SetDrawLimits(double sortKey);

    void BuildAxes();
    void ApplyCurveStyle(int i);
    void ApplyAxisLook(int i);
    void ApplyAxisVisibility();

    std::string unit_;
    bool showName_ = false;
    bool showUnit_ = false;
    TColor curveBackColor_ = px_color::kWhite;
    bool legend_ = false;
    bool paused_ = false;
};

// Moves the rows a row buffer holds into the curves: for every row, in order, and every curve
// i = 1..qty, add(i, row). Either double buffer of rows will do.
template <class Buffer, class Add> void DrainRows(Buffer& buffer, int qty, Add add) {
    bool ok;
    buffer.BeginRead(ok);
    if (!ok)
        return;
    while (buffer.Next()) {
        const std::span<const double> r = buffer.Get();
        for (int i = 1; i <= qty && size_t(i) < r.size(); ++i)
            add(i, r);
    }
}

// Caps a curve's points: above kMaxPoints the oldest kTrimPoints go in one update.
template <class Data> void TrimPoints(Data& data) {
    if (data.size() > TPXChart::kMaxPoints && data.size() >= TPXChart::kTrimPoints)
        data.removeBefore((data.constBegin() + TPXChart::kTrimPoints)->sortKey());
}
