/*
 * Shows a number as a row of lamps, one per bit, with the lowest bit at the right. A delivery only
 * stores the value and posts a trigger; the trigger then copies the value under the terminal's
 * lock, reduces it to 32 bits and passes it to the row and the number label. The row widget holds
 * the bit count and the colours itself, and the element's setters change them there. Caption, font
 * and frame all affect the layout, so changes to the caption or font end in PanelResize.
 */
#include "instruments/multi_led/multi_led.h"

#include "instruments/common/lamp.h"
#include "panel/fl_font.h"
#include "panel/instrument_class.h"
#include "panel/plain_text.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxmultiled.smledtitel", "LED-Leiste"},
    {"upxmultiled.smlednumval", "Numerischen Wert"},
    {"upxmultiled.smledanzahl", "Bitbreite"},
    {"upxmultiled.smlednachtcol", "Nachtfarbe"},
    {"upxmultiled.smledleuchtcol", "Leuchtfarbe"},
    {"upxmultiled.smleddescr",
     "Die empfangene Zahl wird auf eine ganze Zahl gerundet und Bit für Bit binär angezeigt. Zahlen "
     "außerhalb des Bereichs werden innerhalb des Bereichs dargestellt. Die Bitbreite und damit die "
     "Anzahl der LEDs ist einstellbar. Beispiel: 5 lässt die 1. und 3. LED von rechts leuchten."},
    {"tmainform.menuitem_pxmultiled.caption", "LED-Leiste"},
};

// Rounded values from here on do not fit the 64-bit step of the reduction; they show as 0.
constexpr double kReducible = 9.2e18;

QLabel* MakeLabel(QWidget* parent, Qt::Alignment align) {
    auto* l = NewPlainLabel(parent);
    l->setAlignment(align);
    // Mouse events pass through the label to the element below it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

QString MultiLedText(std::string_view key) {
    return LookupText(kTexts, key);
}

// ---- LED row ----

TLEDBar::TLEDBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not clear the background for this widget, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLEDBar::SetValue(int32_t value) {
    value_ = value;
    // update() only schedules a repaint, so several values arriving before it are drawn once, with
    // the last one.
    update();
}

// The row is drawn into a pixmap and then copied in one step. The pixmap is replaced only when the
// size has changed.
void TLEDBar::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0)
        return;
    if (buffer_.size() != size())
        buffer_ = QPixmap(size());
    {
        QPainter p(&buffer_);
        // Background for a row too narrow for its gaps, where the columns do not reach the left.
        p.fillRect(rect(), ToQColor(gapColor));
        const int b = std::clamp(bits_, kMinBits, kMaxBits);
        // There is one gap fewer than there are lamps. If 190 pixels remain for 8 lamps, each gets
        // 23 and the 6 left over make the six rightmost lamps 24 wide, so the row fills the width
        // exactly.
        const int space = w - kGap * (b - 1);
        const int lamp = space / b;
        int rest = space % b;
        // x is the rightmost column not yet painted, so a strip of n columns starts at x - n + 1.
        int x = w - 1; // painting runs from the right edge to the left
        // Unsigned bits make the shifts and the test of the top bit well defined; a value of -1
        // lights every lamp.
        const auto uvalue = uint32_t(value_);
        uint32_t mask = 1;
        for (int i = 0; i < b; ++i) {
            const bool lit = (uvalue & mask) != 0;
            mask <<= 1;
            int columns = lamp;
            if (rest > 0) {
                ++columns; // the first lamps from the right take the remainder, one pixel each
                --rest;
            }
            if (columns > 0)
                p.fillRect(x - columns + 1, 0, columns, h, ToQColor(lit ? lightColor : darkColor));
            x -= columns;
            // No gap follows the last lamp, which ends at the left edge.
            if (i + 1 < b) {
                p.fillRect(x - kGap + 1, 0, kGap, h, ToQColor(gapColor));
                x -= kGap;
            }
        }
        // The bit-0 mark: a 4 x 4 square in the bottom right corner.
        p.fillRect(w - 4, h - 4, 4, 4, ToQColor(gapColor));
    }
    QPainter(this).drawPixmap(0, 0, buffer_);
}

// ---- multi-LED ----

TPXMultiLED::TPXMultiLED(QWidget* owner)
    : TPXElement(owner), caption_(MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter)),
      valueLabel_(MakeLabel(this, Qt::AlignRight | Qt::AlignVCenter)), bar_(new TLEDBar(this)) {
    SetClassTag("PXMultiLed");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    bar_->gapColor = FrameColor();
    bar_->lightColor = kLight;
    // The dark colour starts as the light colour scaled by 0.4, the same rule SetLightColor
    // applies.
    bar_->darkColor = ScaleColor(kLight, 0.4);
    bar_->SetBits(8);
    TPXElement::SetBackColor(px_color::kSilver);
    resize(200, 40);
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXMultiLED::Factory(TSheet* sheet) {
    auto* e = new TPXMultiLED(sheet);
    e->show();
    return e;
}

int32_t TPXMultiLED::Reduce(double value) {
    // In the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value); // halves to the even neighbour
    // Written as a negation so that NaN, for which the comparison is false, also ends up as 0.
    if (!(std::abs(r) < kReducible))
        return 0;
    // Going through unsigned types keeps the low 32 bits: 4294967301, which is 2^32 + 5, becomes
    // 5, and -1 stays -1.
    return int32_t(uint32_t(uint64_t(int64_t(r))));
}

void TPXMultiLED::SetValue(double value) {
    TPXElement::SetValue(value);
    // No widget is touched here, because a receive thread may be the caller; the display work is
    // left to Trigger.
    PostTrigger(0);
}

void TPXMultiLED::Trigger(int) {
    double value;
    if (TTerminal* t = Terminal()) {
        // A receive thread may be writing the value right now.
        std::lock_guard lock(t->Lock());
        value = binding.currentValue;
    } else {
        value = binding.currentValue;
    }
    const int32_t n = Reduce(value);
    bar_->SetValue(n);
    valueLabel_->setText(showValue_ ? QString::number(n) : QString());
}

// With name "Tank", source "A1" and all three flags on, the caption reads "Tank=A1=" and the
// number follows in its own label. With the value alone there is no equals sign.
void TPXMultiLED::UpdateCaption() {
    QString text;
    if (showName_)
        text = QString::fromStdString(Denom());
    if (showSource_)
        text += "=" + QString::fromStdString(Source());
    if (showValue_ && (showName_ || showSource_))
        text += "=";
    caption_->setText(text);
    QString value;
    if (showValue_) {
        // Converting to a 64-bit integer prints whole numbers in plain digits. Beyond the limit,
        // or for NaN, that conversion would be undefined, so FormatNumber takes over.
        const double r = std::nearbyint(binding.currentValue);
        value =
            std::abs(r) < kReducible ? QString::number(int64_t(r)) : QString::fromStdString(FormatNumber(r));
    }
    valueLabel_->setText(value);
    // The number label starts where the caption ends, so a new caption text needs a new layout.
    PanelResize(this);
}

int TPXMultiLED::LabelHeight() const {
    // Measured on fixed text with a capital and a descender, so the height does not depend on the
    // caption and is valid even when it is empty.
    return caption_->fontMetrics().size(Qt::TextSingleLine, "Qg").height();
}

void TPXMultiLED::PanelResize(QObject*) {
    if (!bar_)
        return;
    const int f = FrameWidth(), w = width(), h = height(), lh = LabelHeight();
    // With a height of 40, a frame of 4 and a text height of 16, the row starts at 20 and is 40 -
    // 20 - 4 = 16 high. Without a caption it starts right at the frame.
    const int top = AnyCaption() ? lh + f : f;
    bar_->setGeometry(f, top, std::max(0, w - 2 * f), std::max(0, h - top - f));
    const int t =
        caption_->text().isEmpty() ? 0 : caption_->fontMetrics().horizontalAdvance(caption_->text());
    caption_->setGeometry(f, f, t, lh);
    // The label ends 3 pixels short of the right frame, which keeps the right-aligned number off
    // the edge.
    valueLabel_->setGeometry(f + t, f, std::max(0, w - t - 2 * f - 3), lh);
}

// The row's position still shows the old layout, which tells whether the height already includes a
// caption line. The first flag switched on adds that line, a second adds nothing, and switching
// off the last one removes it, so the lamps keep their height. The position must therefore be read
// before anything lays the panel out again.
void TPXMultiLED::SetShowFlag(bool& flag, bool on) {
    flag = on;
    const int f = FrameWidth();
    int h = height();
    if (AnyCaption() && bar_->y() == f)
        h += LabelHeight();
    else if (!AnyCaption() && bar_->y() > f)
        h -= LabelHeight();
    SetHeight(h); // moves the marks and the selection frame, grows the sheet
    UpdateCaption();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

void TPXMultiLED::SetBits(int& v) {
    // The caller's variable receives the clamped count.
    v = std::clamp(v, int(TLEDBar::kMinBits), int(TLEDBar::kMaxBits));
    if (v != bar_->Bits()) {
        bar_->SetBits(v);
        bar_->update();
    }
    emit SelectionFrameFollow();
}

void TPXMultiLED::SetLightColor(uint32_t& v) {
    bar_->lightColor = v & 0xFFFFFF;
    // A new light colour also replaces the dark one, so a dark colour of one's own has to be set
    // after the light colour.
    bar_->darkColor = ScaleColor(bar_->lightColor, 0.4);
    bar_->update();
    emit SelectionFrameFollow();
}

void TPXMultiLED::SetDarkColor(uint32_t& v) {
    bar_->darkColor = v & 0xFFFFFF;
    SetValue(binding.currentValue); // the posted trigger repaints the row
    emit SelectionFrameFollow();
}

void TPXMultiLED::SetFrameColor(TColor color) {
    TPXElement::SetFrameColor(color);
    // The gaps between the lamps take the frame colour; the row is repainted only if that changes.
    if (bar_->gapColor != color) {
        bar_->gapColor = color;
        bar_->update();
    }
}

void TPXMultiLED::GetFont(TFLFont& v) const {
    // The caption's font stands for both labels, since SetFont gives them the same one.
    v = WidgetFLFont(*caption_);
}

void TPXMultiLED::SetFont(TFLFont& v) {
    SetWidgetFLFont(*caption_, v);
    SetWidgetFLFont(*valueLabel_, v);
    // Text height and caption width depend on the font, so the row and both labels have to be
    // placed again.
    PanelResize(this);
    emit SelectionFrameFollow();
}
