/*
 * Draws the shared face of the lamps and picks caption colours that stay legible on it. Fill
 * changes the background and then has ShowCaptionColor weigh the chosen caption colour against it;
 * SetFont runs the same check after a new choice. The chosen colour stays in captionColor_ while
 * the label's palette holds the one shown, so a caption turned black on a bright lamp gets its own
 * colour back when the lamp darkens.
 */
#include "instruments/common/lamp.h"

#include "instruments/common/elided_label.h"
#include "panel/colors.h"
#include "panel/fl_font.h"
#include "protocol/terminal.h"
#include <algorithm>
#include <cmath>

namespace {
// Below this contrast ratio a caption is hard to read on the lamp (grey on bright green).
constexpr double kMinContrast = 3.0;

// Relative luminance from 0 (black) to 1 (white): each channel is made linear before weighting, so
// 0x808080 gives about 0.22, not 0.5.
double Luminance(TColor c) {
    auto channel = [c](int shift) {
        const double v = double((c >> shift) & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16); // $BBGGRR
}

// Ratio from 1 (equal) to 21 (black on white); the order of the arguments does not matter.
double Contrast(TColor a, TColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

TColor ReadableOn(TColor text, TColor back) {
    if (Contrast(text, back) >= kMinContrast)
        return text;
    // Grey 0x808080 on green 0x00FF00 reaches only about 2.9, so the choice falls here: black
    // gives about 15.3, white about 1.4, and black wins.
    return Contrast(0x000000, back) >= Contrast(0xFFFFFF, back) ? 0x000000 : 0xFFFFFF;
}

TColor ScaleColor(TColor color, double factor) {
    TColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = double((color >> shift) & 0xFF) * factor;
        out |= TColor(std::clamp(int(channel), 0, 255)) << shift;
    }
    return out;
}

bool TPXLampBase::Delivering(const TPXElement& e) {
    return e.Terminal() && e.Terminal()->Connected();
}

// ---- lamp base ----

TPXLampBase::TPXLampBase(QWidget* owner) : TPXElement(owner), caption_(new TElidedLabel(this)) {
    caption_->setAlignment(Qt::AlignCenter);
    // Clicks reach the instrument (edit mode selects it), not the label.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    TFLFont font = WidgetFLFont(*caption_);
    font.color = kCaptionGrey;
    SetWidgetFLFont(*caption_, font);
    resize(50, 50);
}

void TPXLampBase::Fill(TColor color) {
    // The qualified call reaches the base setter even if a lamp class declares its own
    // SetBackColor.
    if (BackColor() != color)
        TPXElement::SetBackColor(color);
    ShowCaptionColor();
}

void TPXLampBase::ShowCaptionColor() {
    const QColor shown = ToQColor(ReadableOn(captionColor_, BackColor()));
    if (caption_->palette().color(QPalette::WindowText) == shown)
        return;
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::WindowText, shown);
    caption_->setPalette(pal);
}

void TPXLampBase::UpdateCaption() {
    QString text;
    if (showName_)
        text = QString::fromStdString(Denom());
    // With the name switched off the text still starts with the equals sign, as in "=a".
    if (showSource_)
        text += "=" + QString::fromStdString(Source());
    caption_->setText(text);
}

void TPXLampBase::PanelResize(QObject*) {
    if (caption_)
        caption_->setGeometry(InnerRect());
}

void TPXLampBase::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXLampBase::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXLampBase::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*caption_);
    v.color = captionColor_; // the chosen colour, not the one shown for contrast
}

void TPXLampBase::SetFont(TFLFont& v) {
    // Stored before ShowCaptionColor runs, since that reads captionColor_ to decide what to show.
    captionColor_ = v.color;
    SetWidgetFLFont(*caption_, v);
    ShowCaptionColor();
    emit SelectionFrameFollow();
}
