#pragma once
// The time chart: up to 10 curves sampled at a fixed cycle time while connected (sample and
// hold), drawn over a time window that pages forward by its width, with up to 6 value axes.
#include "codec/load_context.h"
#include "instruments/chart_common/chart.h"
#include "protocol/buffers.h"
#include "protocol/compare_timer.h"
#include <memory>

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the time chart ("upxtimechart.*", its menu caption).
QString TimeChartText(std::string_view key);

class TPXTimeChart : public TPXChart {
    Q_OBJECT
public:
    static constexpr int kRows = 100;
    static constexpr const char* kSection = "PXTIMECHART";
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXTimeChart(QWidget* owner);
    ~TPXTimeChart() override;
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void ResetValue() override;
    void StreamStart() override;
    void StreamStop() override;
    void LanguageChanged() override;
    TEEListing* GetListing() override; // time_chart_listing.cpp
    // The curves, the time reached and the window shown go over to the chart read in anew.
    std::unique_ptr<TRunData> TakeRunData() override;
    void GiveRunData(TRunData& data) override;
    QString BottomName() const override;
    QString BottomText(double x, bool delta) const override;
    std::string BottomData(double x) const override;
    bool HeldValues() const override { return true; }

    // ---- time base ----
    void GetScaleTMin(double& v) const { v = scaleTMin_; }
    void SetScaleTMin(double& v);
    void GetScaleTMax(double& v) const { v = scaleTMax_; }
    void SetScaleTMax(double& v);
    void GetDutyCycle(double& v) const { v = dutycycle_.load(); }
    void SetDutyCycle(double& v); // clamped to 0.01..60 s
    void GetUseTimeDate(bool& v) const { v = useTimeDate_.load(); }
    void SetUseTimeDate(bool& v);

    // ---- state, for the listing, the benchmark and tests ----
    double WindowMin() const { return windowMin_; }
    double WindowMax() const { return windowMax_; }
    double Elapsed() const { return elapsed_.load(); }
    double PendingShift() const { return pendingShift_; }
    double StartTime() const { return startTime_; } // seconds since the epoch
    QCPGraph* Graph(int i) const { return static_cast<QCPGraph*>(Curve(i)); }
    TChartDateTimeSource& DateMarks() const { return *dateMarks_; }
    TCompareTimer& SamplingTimer() { return *timer_; }
    TDoubleArrayBuffer& RowBuffer() { return buffer_; }
    // The sampling callback, as the sampling thread calls it each cycle.
    void Sample(int64_t elapsedMs);

protected:
    void ControlClear() override;
    void ControlReset() override;
    void ShowBottomRange() override { ShowWindow(windowMin_, windowMax_); }
    // The sampling thread reads the count; the row width follows under the buffer's lock.
    void CurveQtyChanged(int qty) override { buffer_.SetWidth(qty + 1); }
    void BottomSpacingChanged(int spacing) override { dateMarks_->setTickCount(spacing); }
    // The window the time has reached, with the pages turned during a zoom or pause.
    void ShowLive() override;

private:
    void SetTimeMarks();
    void ShowWindow(double a, double b);
    void RestartTimeBase();
    void Drain();
    void ClearData();
    void Page();

    double scaleTMin_ = 0, scaleTMax_ = 20;
    double windowMin_ = 0, windowMax_ = 20;
    double pendingShift_ = 0;
    std::atomic<double> elapsed_{0};
    std::atomic<double> dutycycle_{0.2};
    std::atomic<bool> useTimeDate_{false};
    double startTime_ = 0;
    QSharedPointer<TChartDateTimeSource> dateMarks_;
    TDoubleArrayBuffer buffer_{kRows, 2};
    // Last: the sampling thread ends before anything it reads goes away.
    std::unique_ptr<TCompareTimer> timer_;
};

// The class's section and insert-menu entry (time_chart_section.cpp).
extern const TInstrumentRegistration kTimeChartRegistration;
