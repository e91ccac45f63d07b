#pragma once
// The bar graph: a value shown as a row of lit segments; in the output modes the user sets the
// bar with the mouse and the value is sent when the button is released.
#include "instruments/common/scale.h"
#include "panel/element.h"
#include <QLabel>
#include <QWidget>
#include <functional>

class TSheet;
class TSubElement;
struct TInstrumentRegistration;

// Built-in texts of the bar graph ("upxbargraph.*", its menu caption).
QString BarGraphText(std::string_view key);

// The segmented bar drawn through an off-screen image. One level serves input and output.
class TBargraph : public QWidget {
    Q_OBJECT
public:
    explicit TBargraph(QWidget* parent);

    // The bar was released inside the control at the level: send.
    std::function<void()> OnRelease;
    // Fraction of the instrument's current value, where the bar returns to.
    std::function<double()> CurrentFraction;

    void SetLevel(double level);
    double Level() const { return level_; }
    // Segments lit at the level (halves to even).
    int LitSegments() const;
    // Position along the bar of a point in the control, clamped and snapped to the steps.
    double SnappedFraction(QPoint pos) const;
    // True when pos lies beyond the control across the bar.
    bool Beyond(QPoint pos) const;
    // The off-screen picture as it is copied to the screen.
    QImage Render() const;

    int mode = kScaleInOut;
    bool vertical = true;
    int stepQty = 10;
    int stepClearance = 2;
    int clearX = 5;
    int clearY = 5;
    TColor scaleBackground = 0x707070;
    TColor lightColor = 0x0080FF;
    TColor darkColor = 0xE9E9E9;
    bool effectA = true;
    bool effectB = false;
    bool dragging = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double level_ = 0.5;
};

class TPXBargraph : public TPXElement, public TScaleSettings {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXBarGraph";
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXBargraph(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);

    void UpdateDisplay() override;
    void ResetValue() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    void ShowCompileState() override;
    TEEListing* GetListing() override; // bar_graph_listing.cpp

    void GetOutSource(std::string& v) const;
    void SetOutSource(std::string& v);
    void SetUnit(std::string& v);
    void SetShowName(bool& v);
    void SetShowSource(bool& v);
    void SetShowUnit(bool& v);
    void GetShowMarks(bool& v) const { v = showMarks_; }
    void SetShowMarks(bool& v);
    void GetMode(int& v) const { v = bar_->mode; }
    void SetMode(int& v);
    void GetVertical(int& v) const { v = bar_->vertical ? 1 : 0; }
    void SetVertical(int& v); // swaps the instrument's proportions
    void SetMinScale(double& v);
    void SetMaxScale(double& v);
    void GetStepQty(int& v) const { v = bar_->stepQty; }
    void SetStepQty(int& v); // at least 1
    void GetStepClearance(int& v) const { v = bar_->stepClearance; }
    void SetStepClearance(int& v);
    void GetClearX(int& v) const { v = bar_->clearX; }
    void SetClearX(int& v);
    void GetClearY(int& v) const { v = bar_->clearY; }
    void SetClearY(int& v);
    void GetEffectA(bool& v) const { v = bar_->effectA; }
    void SetEffectA(bool& v);
    void GetEffectB(bool& v) const { v = bar_->effectB; }
    void SetEffectB(bool& v);
    void GetScaleBackColor(uint32_t& v) const { v = bar_->scaleBackground; }
    void SetScaleBackColor(uint32_t& v);
    void GetLightColor(uint32_t& v) const { v = bar_->lightColor; }
    void SetLightColor(uint32_t& v);
    void GetDarkColor(uint32_t& v) const { v = bar_->darkColor; }
    void SetDarkColor(uint32_t& v);

    TBargraph* Bar() const { return bar_; }
    TPXElement* OutputElement() const;
    QLabel* Caption() const { return caption_; }
    QLabel* MinLabel() const { return minLabel_; }
    QLabel* MaxLabel() const { return maxLabel_; }
    int CaptionHeight() const { return captionHeight_; }
    int MarkLabelWidth() const { return markWidth_; }
    int MarkLabelHeight() const { return markHeight_; }

private:
    void Send();
    // Redraws the bar after a drawing setting changed.
    void Redraw() { bar_->update(); }

    TBargraph* bar_;
    TSubElement* out_;
    bool showMarks_ = false;
    QLabel* caption_;
    QLabel* minLabel_;
    QLabel* maxLabel_;
    int captionHeight_ = 0;
    int markWidth_ = 0;
    int markHeight_ = 0;
};

// The class's section and insert-menu entry (bar_graph_section.cpp).
extern const TInstrumentRegistration kBarGraphRegistration;
