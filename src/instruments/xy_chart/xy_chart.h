#pragma once
// The XY chart: every value of the X input adds one point to each active curve, at the last
// values of the curves' Y inputs (a device sends the Y values first, then X). Fixed X range,
// up to 10 curves and 6 value axes, lines between the points or points only.
#include "codec/load_context.h"
#include "instruments/chart_common/chart.h"
#include "protocol/buffers.h"

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the XY chart ("upxxychart.*", its menu caption).
QString XYChartText(std::string_view key);

class TPXXYChart : public TPXChart {
    Q_OBJECT
public:
    static constexpr int kRows = 100;
    static constexpr const char* kSection = "PXXYCHART";
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXXYChart(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void SetValue(double value) override; // receive thread, under the decoder lock
    void UpdateDisplay() override;
    void ResetValue() override;
    TEEListing* GetListing() override; // xy_chart_listing.cpp
    // The curves go over to the chart read in anew.
    std::unique_ptr<TRunData> TakeRunData() override;
    void GiveRunData(TRunData& data) override;
    QString BottomName() const override;
    QString BottomText(double x, bool delta) const override;

    void GetScaleXMin(double& v) const { v = scaleXMin_; }
    void SetScaleXMin(double& v);
    void GetScaleXMax(double& v) const { v = scaleXMax_; }
    void SetScaleXMax(double& v);
    void GetLineVisible(bool& v) const;
    void SetLineVisible(bool& v);

    // ---- state, for benchmarks and tests ----
    QCPCurve* XYCurve(int i) const { return static_cast<QCPCurve*>(Curve(i)); }
    TRealArrayExtendBuffer& RowBuffer() { return buffer_; }

protected:
    void ControlClear() override { ClearData(); }
    void ControlReset() override;
    void ShowBottomRange() override;
    // Rows are written under the decoder lock, so the width changes under it too.
    void CurveQtyChanged(int qty) override;

private:
    void Drain();
    void ClearData();

    double scaleXMin_ = 0, scaleXMax_ = 20;
    // Running index of the points: the curves keep them in the order received.
    double nextIndex_ = 0;
    // Grows instead of dropping rows: a device may send far more than 100 X values in one
    // refresh period.
    TRealArrayExtendBuffer buffer_{kRows, 2};
};

// The class's section and insert-menu entry (xy_chart_section.cpp).
extern const TInstrumentRegistration kXYChartRegistration;
