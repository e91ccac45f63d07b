#include "instruments/common/lamp.h"

#include "panel/fl_font.h"
#include "protocol/terminal.h"
#include <algorithm>

namespace {
constexpr TColor kCaptionGrey = 0x808080;
} // namespace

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

TPXLampBase::TPXLampBase(QWidget* owner) : TPXElement(owner), caption_(new QLabel(this)) {
    caption_->setAlignment(Qt::AlignCenter);
    // Clicks reach the instrument (edit mode selects it), not the label.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    TFLFont font = WidgetFLFont(*caption_);
    font.color = kCaptionGrey;
    SetWidgetFLFont(*caption_, font);
    resize(50, 50);
}

void TPXLampBase::Fill(TColor color) {
    if (BackColor() != color)
        TPXElement::SetBackColor(color);
}

void TPXLampBase::UpdateCaption() {
    QString text;
    if (showName_)
        text = QString::fromStdString(Denom());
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
}

void TPXLampBase::SetFont(TFLFont& v) {
    SetWidgetFLFont(*caption_, v);
    emit SelectionFrameFollow();
}
