/*
 * Shows a number as a bar of lit segments and lets the user set one by dragging. The bar control
 * knows only a level from 0 to 1; the instrument around it converts between that level and the
 * limits. An incoming value reaches the bar through UpdateDisplay, and a drag ends in Send, which
 * stores the value and sends it through the output sub-element. UpdateCaption measures the texts
 * and then calls PanelResize, which places the bar and labels from those measures, so a change of
 * text has to go through UpdateCaption.
 */
#include "instruments/bar_graph/bar_graph.h"

#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include "protocol/trace.h"
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxbargraph.sbartitel", "Balkenanzeige"},
    {"upxbargraph.sbarscalemarks", "Skalenbeschriftung"},
    {"upxbargraph.sbarscalelimits", "Skalenbereich"},
    {"upxbargraph.sbarsteps", "Anzahl Stufen"},
    {"upxbargraph.sbarstepclear", "Stufenabstand"},
    {"upxbargraph.sbarframeclear", "Randabstand"},
    {"upxbargraph.sbarlighteffect", "Leuchteffekt"},
    {"upxbargraph.sbarlightcol", "Leuchtfarbe"},
    {"upxbargraph.sbardarkcol", "Schattenfarbe"},
    {"upxbargraph.sbarbackgnd", "Balkenhintergrund"},
    {"upxbargraph.sbardescr",
     "Je nach Modus zeigt der Balken den Wert der Eingangsformel oder stellt mit der Maus einen "
     "Wert ein, der beim Loslassen der Maustaste gesendet wird. Die Werte sind Zahlen (\"F\")."},
    {"tmainform.menuitem_pxbargraph.caption", "Balkenanzeige"},
};
} // namespace

QString BarGraphText(std::string_view key) {
    return LookupText(kTexts, key);
}

// ---- the bar control ----

TBargraph::TBargraph(QWidget* parent) : QWidget(parent) {}

// NaN becomes 0 because clamp would pass it on, and the segment count could not be worked out from
// it. An unchanged level causes no repaint.
void TBargraph::SetLevel(double level) {
    level = std::isnan(level) ? 0 : std::clamp(level, 0.0, 1.0);
    if (level == level_)
        return;
    level_ = level;
    update();
}

// Example: 10 steps at level 0.37 give 3.7, so 4 segments are lit. The level itself is kept
// unrounded, so a later change of the step count starts from the exact value.
int TBargraph::LitSegments() const {
    const int s = std::max(1, stepQty);
    return std::clamp(int(RoundEven(s * level_)), 0, s);
}

// Measures within the margins, upwards from the bottom when vertical. With height 100, clearY 5
// and 10 steps, y = 30 gives 65 / 90 = 0.722, that is 7.22 steps, so 0.7. If the margins use up
// the whole side, the fraction stays 0 instead of dividing by zero.
double TBargraph::SnappedFraction(QPoint pos) const {
    double f = 0;
    if (vertical) {
        const int top = clearY, bottom = height() - clearY;
        if (bottom != top)
            f = double(bottom - pos.y()) / (bottom - top);
    } else if (width() != 2 * clearX) {
        f = double(pos.x() - clearX) / (width() - 2 * clearX);
    }
    f = std::clamp(f, 0.0, 1.0);
    const int s = std::max(1, stepQty);
    return RoundEven(s * f) / s;
}

// Only the direction across the bar counts. A point past either end of the bar is not beyond it
// and is clamped to empty or full.
bool TBargraph::Beyond(QPoint pos) const {
    return vertical ? pos.x() < 0 || pos.x() >= width() : pos.y() < 0 || pos.y() >= height();
}

namespace {
// Mixes colour into the pixel at x, y when it lies in the picture.
void Glow(QImage& img, int x, int y, TColor color, double share) {
    // Glow lines lie up to two pixels outside a block, so with small margins they can fall outside
    // the picture, where pixels must not be read or set.
    if (!img.rect().contains(x, y))
        return;
    const TColor under = FromQColor(img.pixelColor(x, y));
    img.setPixelColor(x, y, ToQColor(BlendColor(color, under, share)));
}
} // namespace

QImage TBargraph::Render() const {
    // Drawn upright; a horizontal bar is the upright picture turned clockwise, so the lit
    // segments come to lie on the left.
    const int across = std::max(1, vertical ? width() : height());
    const int along = std::max(1, vertical ? height() : width());
    const int ca = vertical ? clearX : clearY; // margin across the bar
    const int cl = vertical ? clearY : clearX; // margin along the bar
    QImage img(across, along, QImage::Format_RGB32);
    img.fill(ToQColor(scaleBackground));

    // The step count and gap come from the user or a file and may be far beyond the picture:
    // 64 bits, and only the segments that can touch the picture are drawn.
    const int64_t s = std::max(1, stepQty), g = stepClearance, n = LitSegments();
    const int64_t top = cl, bottom = along - cl;
    // Example: 100 pixels with margins of 5, 10 steps and gaps of 2 leave 90 - 18 = 72 pixels.
    // Each segment gets 7 and the remaining 2 go one each to the first two drawn, at the top. Gaps
    // larger than the bar leave 0 instead of a negative height.
    const int64_t total = std::max<int64_t>(0, bottom - top - g * (s - 1));
    const int64_t h = total / s;
    int64_t rest = total % s;
    const int x0 = ca, x1 = across - ca;
    // y and rest are shared by both calls of block below, so the second block goes on exactly
    // where the first one stopped.
    int64_t y = top;
    bool beyond = false; // y has passed the picture and its glow: nothing further can be seen
    // Draws count segments from y down in color, with the glow when asked.
    auto block = [&](int64_t count, TColor color, bool glow) {
        const int64_t first = y;
        for (int64_t i = 0; i < count; ++i) {
            // y never falls (h, g >= 0), so the rest of the bar lies below the picture; and the
            // segments left when none gets a pixel and there is no gap are empty and in place.
            beyond = y >= along + 2;
            if (beyond || (h == 0 && rest == 0 && g == 0))
                break;
            const int64_t height = h + (rest > 0 ? 1 : 0);
            if (rest > 0)
                --rest;
            // The painter lives only for this statement, so none is open on the picture when Glow
            // changes single pixels.
            QPainter(&img).fillRect(QRect(x0, int(y), x1 - x0, int(height)), ToQColor(color));
            for (int64_t row = y; glow && row < y + height; ++row) {
                Glow(img, x0 - 1, int(row), color, 0.5);
                Glow(img, x1, int(row), color, 0.5);
                Glow(img, x0 - 2, int(row), color, 0.2);
                Glow(img, x1 + 1, int(row), color, 0.2);
            }
            y += height + g;
        }
        if (!glow || count == 0)
            return;
        // The two ends of the block get the same two lines; an end below the picture (the
        // lower one, when the block was cut short there) is drawn at its edge, out of sight.
        const int blockTop = int(std::min<int64_t>(first, along + 2));
        // y already includes the gap after the last segment; taking g off gives the row just below
        // that segment.
        const int blockBottom = beyond ? along + 2 : int(y - g);
        for (int x = x0; x < x1; ++x) {
            Glow(img, x, blockTop - 1, color, 0.5);
            Glow(img, x, blockTop - 2, color, 0.2);
            Glow(img, x, blockBottom, color, 0.5);
            Glow(img, x, blockBottom + 1, color, 0.2);
        }
    };
    // Drawing runs from the top down, so the dark segments must come first for the lit ones to
    // stand at the bottom. The lit block's glow is then mixed over the dark block's.
    block(s - n, darkColor, effectB);
    block(n, lightColor, effectA);
    if (!vertical)
        img = img.transformed(QTransform().rotate(90));
    return img;
}

void TBargraph::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, Render());
    Trace("Bargraph:Paint");
}

// Set anew by each press: another button, or a mode without output, leaves dragging false, and the
// move and release handlers then do nothing.
void TBargraph::mousePressEvent(QMouseEvent* event) {
    dragging = event->button() == Qt::LeftButton && (mode == kScaleOut || mode == kScaleInOut);
    if (dragging)
        SetLevel(SnappedFraction(event->position().toPoint()));
}

void TBargraph::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging)
        return;
    const QPoint pos = event->position().toPoint();
    // Beside the bar the level of the current value is shown, which is where a release at that
    // point would leave it.
    SetLevel(Beyond(pos) && CurrentFraction ? CurrentFraction() : SnappedFraction(pos));
}

void TBargraph::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging)
        return;
    dragging = false;
    const QPoint pos = event->position().toPoint();
    // A release beside the bar cancels the drag: the bar returns to the current value and
    // OnRelease is not called, so nothing is sent.
    if (Beyond(pos)) {
        if (CurrentFraction)
            SetLevel(CurrentFraction());
        return;
    }
    SetLevel(SnappedFraction(pos));
    if (OnRelease)
        OnRelease();
}

// ---- the instrument ----

TPXBargraph::TPXBargraph(QWidget* owner)
    : TPXElement(owner), bar_(new TBargraph(this)), out_(new TSubElement(this, "PXBarGraphOut", kIOOutput)),
      caption_(NewScaleLabel(this, Qt::AlignLeft)), minLabel_(NewScaleLabel(this, Qt::AlignLeft)),
      maxLabel_(NewScaleLabel(this, Qt::AlignLeft)) {
    SetClassTag("PXBarGraph");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    receiver = true;
    binding.numeric = true;
    SetBackColor(0xA6A6A6);
    // The bar is a child widget of this instrument and reports to it through these two callbacks.
    // CurrentFraction uses the limits at the time of the call, so later changes of min_ and max_
    // count without setting it again.
    bar_->OnRelease = [this] { Send(); };
    bar_->CurrentFraction = [this] { return ScaleFraction(binding.currentValue, min_, max_); };
    resize(50, 100);
    UpdateCaption();
}

TPXElement* TPXBargraph::Factory(TSheet* sheet) {
    auto* e = new TPXBargraph(sheet);
    e->show();
    return e;
}

TPXElement* TPXBargraph::OutputElement() const {
    return out_;
}

// While the binding is not numeric, the bar keeps its last level.
void TPXBargraph::UpdateDisplay() {
    if (binding.numeric)
        bar_->SetLevel(ScaleFraction(binding.currentValue, min_, max_));
}

// Zero is converted through the limits like any other value, so the bar is not necessarily empty
// after a reset.
void TPXBargraph::ResetValue() {
    SetValue(0);
    UpdateDisplay();
}

void TPXBargraph::ShowCompileState() {
    if (!subElement)
        SetPenColor(ScaleCompileColor(bar_->mode, *this, *out_));
}

void TPXBargraph::UpdateCaption() {
    if (!maxLabel_)
        return;
    QString text;
    if (showName_)
        text = QString::fromStdString(Denom());
    if (showSource_)
        text += " =" + QString::fromStdString(Source());
    caption_->setText(text);
    caption_->setVisible(showName_ || showSource_);
    const QString unit = showUnit_ ? QString::fromStdString(unit_) : QString();
    minLabel_->setText(QString::fromStdString(FormatNumber(min_)) + unit);
    maxLabel_->setText(QString::fromStdString(FormatNumber(max_)) + unit);
    minLabel_->setVisible(showMarks_);
    maxLabel_->setVisible(showMarks_);
    const QFontMetrics fm = caption_->fontMetrics();
    const int textHeight = fm.size(Qt::TextSingleLine, "Qg").height();
    // isHidden tests the caption's own flag. isVisible would also be false while the instrument
    // itself is not yet shown, and the caption would then get no height.
    captionHeight_ = caption_->isHidden() ? 0 : textHeight;
    // The wider of the two texts decides. Of the 6 extra pixels, 3 become the gap between bar and
    // labels in PanelResize: a text 20 wide gives 26, and a label 23 wide.
    markWidth_ =
        showMarks_
            ? std::max(fm.horizontalAdvance(minLabel_->text()), fm.horizontalAdvance(maxLabel_->text())) + 6
            : 0;
    markHeight_ = showMarks_ ? textHeight : 0;
    // Comes last because the placing uses the three measures just taken.
    PanelResize(this);
}

void TPXBargraph::PanelResize(QObject*) {
    if (!maxLabel_)
        return;
    const int f = FrameWidth(), w = width(), h = height();
    // The 5 pixels added to a caption's height are counted in SetVertical as well; both places
    // must agree or the bar will not swap its sides exactly.
    const int top = captionHeight_ > 0 ? f + captionHeight_ + 5 : f;
    caption_->setGeometry(f + 6, f + 3, std::max(0, w - 2 * f - 6), captionHeight_);
    const int lh = markHeight_;
    if (bar_->vertical) {
        const int bw = std::max(0, w - 2 * f - markWidth_), bh = std::max(0, h - top - f);
        bar_->setGeometry(f, top, bw, bh);
        const int left = f + bw + 3;
        // Half the text height is taken off so that each label is centred on its end of the
        // segments, not on the edge of the bar control.
        maxLabel_->setGeometry(left, top + bar_->clearY - lh / 2, std::max(0, markWidth_ - 3), lh);
        minLabel_->setGeometry(left, top + bh - bar_->clearY - lh / 2, std::max(0, markWidth_ - 3), lh);
    } else {
        const int bw = std::max(0, w - 2 * f), bh = std::max(0, h - top - f - markHeight_);
        bar_->setGeometry(f, top, bw, bh);
        const int half = std::max(0, bw / 2);
        // Each label gets one half of the bar less the margin: with bw = 100 and clearX = 5, the
        // minimum covers 5 to 50 and the maximum 50 to 95. The maximum is right-aligned so that it
        // ends where the segments do.
        minLabel_->setGeometry(f + bar_->clearX, top + bh, half - bar_->clearX, lh);
        maxLabel_->setGeometry(f + half, top + bh, half - bar_->clearX, lh);
        maxLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return;
    }
    maxLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TPXBargraph::Send() {
    // Example: limits -10 and 10 with level 0.7 give -10 + 20 * 0.7 = 4.
    const double value = min_ + (max_ - min_) * bar_->Level();
    const std::string text = FormatNumber(value);
    {
        // The receive thread writes the current value under the decoder lock.
        auto lock = DecoderLock(*this);
        if (TraceEnabled())
            Trace(" OutVal:" + text + " InVal:" + FormatNumber(binding.currentValue));
        // Storing the value here makes it the one the bar returns to when a later drag is
        // cancelled. The lock is released before sending, so the receive thread is not held up by
        // the output.
        binding.currentValue = value;
        binding.numeric = true;
    }
    TAnim::Start(this, SendOutput(*out_, "F" + text));
    if (TraceEnabled())
        Trace("ShowValue:" + FormatNumber(bar_->Level()));
}

void TPXBargraph::GetOutSource(std::string& v) const {
    out_->GetSource(v);
}

void TPXBargraph::SetOutSource(std::string& v) {
    out_->SetSource(v);
}

// The unit is part of both limit texts, so the labels have to be measured and placed again.
void TPXBargraph::SetUnit(std::string& v) {
    unit_ = v;
    CutToChars(unit_, kMaxUnit);
    UpdateCaption();
}

void TPXBargraph::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXBargraph::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXBargraph::SetShowUnit(bool& v) {
    showUnit_ = v;
    UpdateCaption();
}

void TPXBargraph::SetShowMarks(bool& v) {
    showMarks_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

// The clamped mode is written back through v. A drag in progress is ended, so releasing the button
// after a mode change sends nothing.
void TPXBargraph::SetMode(int& v) {
    v = std::clamp(v, int(kScaleIn), int(kScaleInOut));
    bar_->mode = v;
    bar_->dragging = false;
}

// Any value other than 0 means vertical, and v is set to 0 or 1 to match. An unchanged orientation
// returns early, since another resize would be wrong.
void TPXBargraph::SetVertical(int& v) {
    const bool vertical = v != 0;
    v = vertical ? 1 : 0;
    if (vertical == bar_->vertical)
        return;
    // The bar's size is swapped, not the instrument's, because the limit labels take width beside
    // a vertical bar but height below a horizontal one. With no frame, caption or labels, a bar of
    // 40 by 90 becomes 90 by 40. While the page is loading the size is left alone.
    const QSize old = bar_->size();
    bar_->vertical = vertical;
    if (!(RunPage() && RunPage()->Loading())) {
        // The gap under a caption counts too, so the bar exactly swaps its sides.
        const int f = FrameWidth(), head = captionHeight_ > 0 ? captionHeight_ + 5 : 0;
        if (vertical)
            resize(2 * f + old.height() + markWidth_, 2 * f + head + old.width());
        else
            resize(2 * f + old.height(), 2 * f + head + old.width() + markHeight_);
    }
    // Called directly because the bar and labels must move even when no resize took place.
    PanelResize(this);
    Redraw();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

// The new limit changes the label text and possibly its width, and the same value now stands at
// another fraction of the range, so both updates are needed.
void TPXBargraph::SetMinScale(double& v) {
    min_ = v;
    UpdateCaption();
    UpdateDisplay();
}

void TPXBargraph::SetMaxScale(double& v) {
    max_ = v;
    UpdateCaption();
    UpdateDisplay();
}

void TPXBargraph::SetStepQty(int& v) {
    v = std::max(1, v);
    bar_->stepQty = v;
    Redraw();
}

// Render relies on a gap of at least 0: its drawing position must never move back up.
void TPXBargraph::SetStepClearance(int& v) {
    v = std::max(0, v);
    bar_->stepClearance = v;
    Redraw();
}

// The margin is also used to place the limit labels, so a redraw alone would leave them at the old
// position.
void TPXBargraph::SetClearX(int& v) {
    v = std::max(0, v);
    bar_->clearX = v;
    PanelResize(this);
    Redraw();
}

void TPXBargraph::SetClearY(int& v) {
    v = std::max(0, v);
    bar_->clearY = v;
    PanelResize(this);
    Redraw();
}

void TPXBargraph::SetEffectA(bool& v) {
    bar_->effectA = v;
    Redraw();
}

void TPXBargraph::SetEffectB(bool& v) {
    bar_->effectB = v;
    Redraw();
}

void TPXBargraph::SetScaleBackColor(uint32_t& v) {
    bar_->scaleBackground = v;
    Redraw();
}

void TPXBargraph::SetLightColor(uint32_t& v) {
    bar_->lightColor = v;
    Redraw();
}

void TPXBargraph::SetDarkColor(uint32_t& v) {
    bar_->darkColor = v;
    Redraw();
}
