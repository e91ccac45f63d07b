#pragma once
// The analog display: a needle on a linear scale for the input value and a slider knob that
// sends a number when released, on a horizontal or vertical scale with captions and labels. The
// scale control itself is in analog_scale.h.
#include "codec/entries.h"
#include "instruments/analog_display/analog_scale.h"
#include "instruments/common/scale.h"
#include "panel/element.h"
#include "protocol/decoder_mutex.h"
#include <QLabel>
#include <vector>

class TSheet;
class TSubElement;
struct TInstrumentRegistration;

// Built-in texts of the analog display ("upxanalogdisp.*", its menu caption).
QString AnalogText(std::string_view key);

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
    void TakeNewDefaults() override;   // a new display rounds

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
    // Round the last decimal of values and scale labels (half away from zero) instead of cutting.
    void GetRound(bool& v) const { v = round_; }
    void SetRound(bool& v);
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

    TAnalogScale* Scale() const { return scale_; }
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
    template <class V> void SetDrawing(V TAnalogScale::*setting, V v);

    TAnalogScale* scale_;
    TSubElement* out_;
    bool showOutName_ = false;
    bool showOutSource_ = false;
    bool showNumeric_ = false;
    bool scaleLabeling_ = false;
    int decimal_ = 2;
    bool fixedDecimal_ = false;
    bool round_ = false; // what a file without the key means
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
