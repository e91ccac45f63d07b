#pragma once
// The analog display: a needle on a linear scale for the input value and a slider knob that
// sends a number when released, on a horizontal or vertical scale with captions and labels.
#include "codec/entries.h"
#include "instruments/common/scale.h"
#include "panel/element.h"
#include "protocol/decoder_mutex.h"
#include <QLabel>
#include <QWidget>
#include <functional>
#include <vector>

class TSheet;
class TSubElement;
struct TInstrumentRegistration;

// Built-in texts of the analog display ("upxanalogdisp.*", its menu caption).
QString AnalogText(std::string_view key);

// The scale drawn through an off-screen image, with the needle and the slider knob. The owner
// is told about slider moves and releases through the callbacks.
class TAnalogDisp : public QWidget {
    Q_OBJECT
public:
    explicit TAnalogDisp(QWidget* parent);

    // The user moved the knob (value label update).
    std::function<void()> OnSlide;
    // The knob was released inside the control at the out fraction: send.
    std::function<void()> OnRelease;
    // Fraction of the last sent value, where the knob returns to.
    std::function<double()> SentFraction;

    void SetInFraction(double f);
    void SetOutFraction(double f);
    double InFraction() const { return inFraction_; }
    double OutFraction() const { return outFraction_; }
    // Position along the scale of a point in the control, clamped and snapped to the slider steps.
    double SnappedFraction(QPoint pos) const;
    // True when pos lies beyond the control across the scale.
    bool Beyond(QPoint pos) const;

    int mode = kScaleIn;
    bool vertical = false;
    int spacing = 4;
    int subspacing = 5;
    double thickness = 3.0;
    double subThickness = 2.0;
    int slideSpacing = 20;
    int scaleStart = 0;
    int scaleEnd = 0;
    TColor scaleBackground = 0xFFFFFF;
    TColor scaleColor = 0x000000;
    TColor needleColor = 0x0000FF;
    bool dragging = false;

    // The off-screen picture as it is copied to the screen.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Active() const { return mode == kScaleOut || mode == kScaleInOut; }
    double inFraction_ = 0;
    double outFraction_ = 0;
};

class TPXAnalogDisp : public TPXElement, public TScaleSettings {
    Q_OBJECT
public:
    static constexpr int kMaxDecimal = 99;
    static constexpr const char* kSection = "PXANALOGDISP";
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXAnalogDisp(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void ResetValue() override;
    void UpdateCaption() override;
    void SourceChanged() override;
    void PanelResize(QObject* sender) override;
    void ShowCompileState() override;
    TEEListing* GetListing() override; // analog_display_listing.cpp

    void GetOutName(std::string& v) const;
    void SetOutName(std::string& v);
    void GetOutSource(std::string& v) const;
    void SetOutSource(std::string& v);
    void SetUnit(std::string& v);
    void SetShowName(bool& v);
    void GetShowOutName(bool& v) const { v = showOutName_; }
    void SetShowOutName(bool& v);
    void SetShowSource(bool& v);
    void GetShowOutSource(bool& v) const { v = showOutSource_; }
    void SetShowOutSource(bool& v);
    void SetShowUnit(bool& v);
    void GetShowNumeric(bool& v) const { v = showNumeric_; }
    void SetShowNumeric(bool& v);
    void GetScaleLabeling(bool& v) const { v = scaleLabeling_; }
    void SetScaleLabeling(bool& v);
    void GetMode(int& v) const { v = scale_->mode; }
    void SetMode(int& v); // 0 in, 1 out, 2 inOut
    void GetVertical(int& v) const { v = scale_->vertical ? 1 : 0; }
    void SetVertical(int& v); // 0 horizontal, 1 vertical; swaps the instrument's proportions
    void GetDecimal(int& v) const { v = decimal_; }
    void SetDecimal(int& v); // kept within 0..99
    void GetFixedDecimal(bool& v) const { v = fixedDecimal_; }
    void SetFixedDecimal(bool& v);
    void SetMinScale(double& v);
    void SetMaxScale(double& v);
    void GetSpacing(int& v) const { v = scale_->spacing; }
    void SetSpacing(int& v); // at least 1
    void GetSubspacing(int& v) const { v = scale_->subspacing; }
    void SetSubspacing(int& v); // at least 1
    void GetThickness(double& v) const { v = scale_->thickness; }
    void SetThickness(double& v);
    void GetSubThickness(double& v) const { v = scale_->subThickness; }
    void SetSubThickness(double& v);
    void GetSlideSpacing(int& v) const { v = scale_->slideSpacing; }
    void SetSlideSpacing(int& v); // at least 1
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);
    void GetScaleBackColor(uint32_t& v) const { v = scale_->scaleBackground; }
    void SetScaleBackColor(uint32_t& v);
    void GetNeedleColor(uint32_t& v) const { v = scale_->needleColor; }
    void SetNeedleColor(uint32_t& v);
    void GetScaleColor(uint32_t& v) const { v = scale_->scaleColor; }
    void SetScaleColor(uint32_t& v);

    TAnalogDisp* Scale() const { return scale_; }
    TPXElement* OutputElement() const;
    int Mode() const { return scale_->mode; }
    QLabel* InCaption() const { return inCaption_; }
    QLabel* OutCaption() const { return outCaption_; }
    QLabel* InValue() const { return inValue_; }
    QLabel* OutValue() const { return outValue_; }
    const std::vector<QLabel*>& ScaleLabels() const { return labels_; }
    int CaptionArea() const { return captionArea_; }
    int LabelHeight() const { return labelHeight_; }
    int WidestLabel() const { return widestLabel_; }

private:
    // Runs change and resizes the instrument so that the scale keeps its size.
    template <class F> void KeepScaleSize(F change);
    void RebuildLabels();
    void PlaceLabels();
    QString ValueText(double value, bool withUnit) const;
    int TextHeight() const;
    void Slide();
    void Send();
    void Relayout();
    // The setters that only differ in what they set: a caption flag (which keeps the scale's
    // size), an end of the scale range, a drawing setting of the scale.
    void SetCaptionFlag(bool& flag, bool v);
    void SetScaleEnd(double& end, double v);
    template <class V> void SetDrawing(V TAnalogDisp::*setting, V v);

    TAnalogDisp* scale_;
    TSubElement* out_;
    bool showOutName_ = false;
    bool showOutSource_ = false;
    bool showNumeric_ = false;
    bool scaleLabeling_ = false;
    int decimal_ = 2;
    bool fixedDecimal_ = false;
    QLabel* inCaption_;
    QLabel* outCaption_;
    QLabel* inValue_;
    QLabel* outValue_;
    std::vector<QLabel*> labels_;
    int captionArea_ = 0;
    int labelHeight_ = 0;
    int widestLabel_ = 0;
};

// The class's section and insert-menu entry (analog_display_section.cpp).
extern const TInstrumentRegistration kAnalogDisplayRegistration;
