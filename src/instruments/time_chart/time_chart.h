#pragma once
// The time chart: up to 10 curves sampled at a fixed cycle time while connected (sample and
// hold), drawn over a time window that pages forward by its width, with up to 6 value axes.
#include "codec/entries.h"
#include "codec/load_context.h"
#include "instruments/time_chart/time_chart_plot.h"
#include "panel/element.h"
#include "protocol/buffers.h"
#include "protocol/compare_timer.h"
#include <QLabel>
#include <array>
#include <atomic>
#include <memory>

class TSheet;
struct TInstrumentRegistration;
class TSubElement;

// Built-in texts of the time chart ("upxtimechart.*", its menu caption).
QString TimeChartText(std::string_view key);

class TPXTimeChart : public TPXElement {
    Q_OBJECT
public:
    static constexpr int kCurves = 10;
    static constexpr int kYAxes = 6;
    static constexpr int kMaxPoints = 100000;
    static constexpr int kTrimPoints = 5000;
    static constexpr int kRows = 100;
    static constexpr const char* kSection = "PXTIMECHART";
    static inline TFLSet* entrySetOfClass = nullptr;
    // Save-flag switching of the numbered groups: the four entries of each curve (formula,
    // colour, strength, axis) and the eleven of each Y axis. Index 0 unused.
    static inline std::array<std::array<TFLEintrag*, 4>, kCurves + 1> curveEntries{};
    static inline std::array<std::array<TFLEintrag*, 11>, kYAxes + 1> axisEntries{};
    static const std::array<TColor, kCurves + 1> kDefaultColors;

    explicit TPXTimeChart(QWidget* owner);
    ~TPXTimeChart() override;
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void ResetValue() override;
    void StreamStart() override;
    void StreamStop() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    void LanguageChanged() override;
    void ShowCompileState() override;
    void Trigger(int argument) override; // control commands on the GUI thread
    void SetBackColor(TColor color) override;
    TPXElement* Duplicate() override;
    TEEListing* GetListing() override; // time_chart_listing.cpp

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

    // ---- axes: index 0 is the time axis, 1..6 the value axes ----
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

    // ---- time base ----
    void GetScaleTMin(double& v) const { v = scaleTMin_; }
    void SetScaleTMin(double& v);
    void GetScaleTMax(double& v) const { v = scaleTMax_; }
    void SetScaleTMax(double& v);
    void GetDutyCycle(double& v) const { v = dutycycle_.load(); }
    void SetDutyCycle(double& v); // clamped to 0.01..60 s
    void GetUseTimeDate(bool& v) const { v = useTimeDate_.load(); }
    void SetUseTimeDate(bool& v);

    // ---- caption, colours, font, control channel ----
    void GetUnit(std::string& v) const { v = unit_; }
    void SetUnit(std::string& v); // cut to 10 characters
    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowUnit(bool& v) const { v = showUnit_; }
    void SetShowUnit(bool& v);
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);
    void GetCurveBackColor(uint32_t& v) const { v = curveBackColor_; }
    void SetCurveBackColor(uint32_t& v);
    void GetBckGndColor(uint32_t& v) const { v = BackColor(); }
    void SetBckGndColor(uint32_t& v) { SetBackColor(v & 0xFFFFFF); }
    void GetControlSource(std::string& v) const;
    void SetControlSource(std::string& v);

    // ---- state, for the listing, the benchmark and tests ----
    int CurveQty() const { return curveQty_.load(); }
    int AxisQty() const { return axisQty_; }
    // The Y axis (1..6) curve i is drawn against.
    int EffectiveAxis(int i) const;
    double WindowMin() const { return windowMin_; }
    double WindowMax() const { return windowMax_; }
    double Elapsed() const { return elapsed_.load(); }
    double PendingShift() const { return pendingShift_; }
    double StartTime() const { return startTime_; } // seconds since the epoch
    TChartPlot* Plot() const { return plot_; }
    QCPGraph* Graph(int i) const { return curves_[size_t(i)].graph; }
    // The axis widget Y axis i (1..6) is drawn with now (left or right side); 0: the time axis.
    QCPAxis* Axis(int i) const;
    TFixedIntervalChartSource& Marks(int i) const { return *axes_[size_t(i)].marks; }
    TPXElement* CurveElement(int i) const { return curves_[size_t(i)].element; }
    TAttachedPXElement* ControlElement() const { return control_; }
    QLabel* TitleLabel() const { return title_; }
    TCompareTimer& SamplingTimer() { return *timer_; }
    TDoubleArrayBuffer& RowBuffer() { return buffer_; }
    // The sampling callback, as the sampling thread calls it each cycle.
    void Sample(int64_t elapsedMs);
    // The text of a mark of axis i (0 time axis) at value with the zoom ratio.
    QString MarkText(int axis, double value, double ratio) const;

private:
    struct TCurve {
        TPXElement* element = nullptr; // the chart itself for curve 1
        QCPGraph* graph = nullptr;
        TColor color = 0;
        int strength = 1;
        int axis = 1;
    };
    struct TAxisSettings {
        QCPAxis* leftAxis = nullptr; // the time axis keeps its widget here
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

    void BuildPlot();
    void ApplyCurveStyle(int i);
    void ApplyAxisLook(int i);
    void ApplyAxisVisibility();
    void SwitchCurveEntries() const;
    void SwitchAxisEntries() const;
    // Points the curves at their axes and shows every Y axis over its own range.
    void ApplyTransformations();
    void SetTimeMarks();
    void ShowWindow(double a, double b);
    void RestartTimeBase();
    void Drain();
    void ClearData();
    void Trim();
    void Page();
    void Control(const std::string& text);
    void FullView();
    void Replot();

    std::array<TCurve, kCurves + 1> curves_;
    std::array<TAxisSettings, kYAxes + 1> axes_;
    std::atomic<int> curveQty_{1};
    int axisQty_ = 1;
    double scaleTMin_ = 0, scaleTMax_ = 20;
    double windowMin_ = 0, windowMax_ = 20;
    double pendingShift_ = 0;
    std::atomic<double> elapsed_{0};
    std::atomic<double> dutycycle_{0.2};
    std::atomic<bool> useTimeDate_{false};
    double startTime_ = 0;
    std::string unit_;
    bool showName_ = false;
    bool showUnit_ = false;
    TColor curveBackColor_ = px_color::kWhite;
    QLabel* title_;
    TChartPlot* plot_;
    QSharedPointer<TChartDateTimeSource> dateMarks_;
    TAttachedPXElement* control_;
    TDoubleArrayBuffer buffer_{kRows, 2};
    // Last: the sampling thread ends before anything it reads goes away.
    std::unique_ptr<TCompareTimer> timer_;
};

// The class's section and insert-menu entry (time_chart_section.cpp).
extern const TInstrumentRegistration kTimeChartRegistration;
