#pragma once
// The analog display's scale control, apart from the instrument (analog_display.h) that lays it
// out, owns the captions and labels and sends the released knob's value.
#include "instruments/common/scale.h"
#include <QImage>
#include <QWidget>
#include <functional>

// The scale drawn through an off-screen image, with the needle and the slider knob. The owner
// is told about slider moves and releases through the callbacks.
class TAnalogScale : public QWidget {
    Q_OBJECT
public:
    explicit TAnalogScale(QWidget* parent);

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
