/*
 * Draws a scale with a needle and a knob and turns mouse positions into knob positions. Both
 * positions are fractions from 0 to 1 whose setters ask for a repaint, and painting copies the
 * picture made by Render. A left press starts a drag, moves follow it and the release ends it,
 * with the owner told through callbacks. Render works out the ends of the scale from the size,
 * while the mouse code uses scaleStart and scaleEnd, so the owner must keep these in step with the
 * size.
 */
#include "instruments/analog_display/analog_scale.h"

#include "panel/colors.h"
#include "protocol/trace.h"
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

TAnalogScale::TAnalogScale(QWidget* parent) : QWidget(parent) {}

// NaN is replaced first because clamp would let it through; it would then differ from itself on
// each call and could not be converted to a pixel.
void TAnalogScale::SetInFraction(double f) {
    f = std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
    if (f == inFraction_)
        return;
    inFraction_ = f;
    update();
}

void TAnalogScale::SetOutFraction(double f) {
    f = std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
    if (f == outFraction_)
        return;
    outFraction_ = f;
    update();
}

// Example: with scaleStart 10, scaleEnd 90 and 20 steps, x = 33 gives 23 / 80 = 0.2875, that is
// 5.75 steps, rounded to 6, so 0.3. A vertical scale counts upwards from scaleEnd.
double TAnalogScale::SnappedFraction(QPoint pos) const {
    const int len = scaleEnd - scaleStart;
    double f = 0;
    if (len != 0)
        f = vertical ? double(scaleEnd - pos.y()) / len : double(pos.x() - scaleStart) / len;
    f = std::clamp(f, 0.0, 1.0);
    const int steps = std::max(1, slideSpacing);
    return RoundEven(steps * f) / steps;
}

bool TAnalogScale::Beyond(QPoint pos) const {
    return vertical ? pos.x() < 0 || pos.x() >= width() : pos.y() < 0 || pos.y() >= height();
}

QImage TAnalogScale::Render() const {
    const int w = std::max(1, width()), h = std::max(1, height());
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQColor(scaleBackground));
    QPainter p(&img);
    // Along the scale the horizontal drawing runs left to right, the vertical one bottom to top;
    // across it spans the control's height (or width).
    const int length = vertical ? h : w;
    const int across = vertical ? w : h;
    // A length of 200 gives a0 = 25, a1 = 175 and len = 150.
    const int a0 = length / 8, a1 = 7 * length / 8, len = a1 - a0;
    auto at = [&](int offset) { return vertical ? a1 - offset : a0 + offset; };
    auto line = [&](int along, int c0, int c1) {
        if (vertical)
            p.drawLine(c0, along, c1, along);
        else
            p.drawLine(along, c0, along, c1);
    };
    auto pen = [&](TColor c, int width) { p.setPen(QPen(ToQColor(c), width, Qt::SolidLine, Qt::FlatCap)); };

    const int spaces = std::max(1, spacing);
    const int main = int(RoundEven(thickness)), fine = int(RoundEven(subThickness));
    for (int k = 0; k < spaces; ++k) {
        // Multiplying before dividing keeps rounding errors from adding up: 150 pixels in 4 spaces
        // give 0, 37, 75 and 112.
        const int offset = (len * k) / spaces;
        pen(scaleColor, main);
        line(at(offset), 4, across - 4);
        pen(scaleColor, fine);
        // Starts at 1 because the main mark stands at 0; a subspacing of 5 gives four fine marks.
        for (int j = 1; j < subspacing; ++j)
            line(at(offset + ((len * j) / spaces) / subspacing), 6, across - 6);
    }
    pen(scaleColor, main);
    line(at(len), 4, across - 4);

    if (mode == kScaleIn || mode == kScaleInOut) {
        const int pos = at(int(RoundEven(len * inFraction_)));
        // A main mark 3 wide gives 2 lines on each side, so the needle is 5 wide and shows around
        // the mark.
        const int half = (main + 2) / 2;
        pen(needleColor, 1);
        for (int d = 1; d <= half; ++d) {
            line(pos - d, 0, across);
            line(pos + d, 0, across);
        }
        line(pos, 0, 4);
        line(pos, across, across - 4);
        // The centre line is still undrawn here, so this pixel holds the scale's own colour to
        // blend with.
        const QPoint mid = vertical ? QPoint(across / 2, pos) : QPoint(pos, across / 2);
        TColor under = 0;
        if (img.rect().contains(mid))
            under = TColor(FromQColor(img.pixelColor(mid)));
        pen(BlendColor(needleColor, under, 0.4), 1);
        line(pos, 4, across - 3);
    }
    if (mode == kScaleOut || mode == kScaleInOut) {
        const int pos = at(int(RoundEven(len * outFraction_)));
        const struct {
            int d;
            TColor c;
        } knob[] = {{-4, 0xC3C3C3}, {-3, 0xB4B4B4}, {-2, 0xA4A4A4}, {-1, 0xA4A4A4}, {0, 0xA4A4A4},
                    {1, 0xA4A4A4},  {2, 0xA4A4A4},  {3, 0x8C8C8C},  {4, 0x818181}};
        for (const auto& k : knob) {
            pen(k.c, 1);
            line(pos + k.d, 1, across - 1);
        }
        pen(0x606060, 1);
        line(pos, 4, across - 4);
        pen(0x8C8C8C, 1);
        line(pos, 3, 3);
        line(pos, across - 4, across - 4);
    }
    return img;
}

void TAnalogScale::paintEvent(QPaintEvent*) {
    // One copy of the finished picture, so a moving needle does not flicker.
    QPainter(this).drawImage(0, 0, Render());
    Trace("AnalogDisp:Paint");
}

// A press of another button during a drag also ends it, and nothing is sent.
void TAnalogScale::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Active()) {
        dragging = false;
        return;
    }
    dragging = true;
    SetOutFraction(SnappedFraction(event->position().toPoint()));
    if (OnSlide)
        OnSlide();
}

void TAnalogScale::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging)
        return;
    const QPoint pos = event->position().toPoint();
    SetOutFraction(Beyond(pos) && SentFraction ? SentFraction() : SnappedFraction(pos));
    if (OnSlide)
        OnSlide();
}

void TAnalogScale::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging)
        return;
    dragging = false;
    const QPoint pos = event->position().toPoint();
    // Released beside the control, the knob goes back to the last sent value; OnSlide updates the
    // owner, and OnRelease is skipped so nothing is sent.
    if (Beyond(pos)) {
        if (SentFraction)
            SetOutFraction(SentFraction());
        if (OnSlide)
            OnSlide();
        return;
    }
    SetOutFraction(SnappedFraction(pos));
    if (OnRelease)
        OnRelease();
}
