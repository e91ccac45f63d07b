/*
 * Shows a number as a needle on a labelled scale and sends a number picked with a slider on the
 * same scale. An incoming value is turned into a fraction of the range min_ to max_ and handed to
 * the scale widget; the slider's fraction goes the opposite way, to text while it moves and to the
 * output element on release. Settings that alter captions go through UpdateCaption, which refills
 * the texts, rebuilds the scale labels and then lays everything out. That order matters, because
 * the layout reads the label sizes measured just before it.
 */
#include "instruments/analog_display/analog_display.h"

#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/fl_font.h"
#include "panel/format_decimals.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxanalogdisp.sanatitel", "Analoganzeige/-schieber"},
    {"upxanalogdisp.sananumval", "Numerischen Wert"},
    {"upxanalogdisp.sanashowmarks", "Skalenbeschriftung"},
    {"upxanalogdisp.sanadecimal", "Nachkommastellen"},
    {"upxanalogdisp.sanafixeddecim", "Feste Kommastellen"},
    {"upxanalogdisp.sanalimits", "Skalenbereich"},
    {"upxanalogdisp.sanaspacing", "Teilung"},
    {"upxanalogdisp.sanasubspacing", "Feinteilung"},
    {"upxanalogdisp.sanastaerke", "Skalenstärke"},
    {"upxanalogdisp.sanafein", "Fein"},
    {"upxanalogdisp.sanaslidersteps", "Schritte Schieber"},
    {"upxanalogdisp.sanazeigercol", "Zeigerfarbe"},
    {"upxanalogdisp.sanaskalencol", "Skalenfarbe"},
    {"upxanalogdisp.sanascalebackcol", "Skalenhintergrund"},
    {"upxanalogdisp.sanadescr",
     "Als Eingang zeigt der Zeiger den Wert der Eingangsformel auf der Skala. Als Ausgang stellt "
     "der Schieber einen Wert ein, der beim Loslassen der Maustaste als Zahl (\"F\") an den "
     "Ausgangskanal gesendet wird. Als Ein- und Ausgang zeigt die Skala beides. Beispiel: "
     "Eingang #5 und Befehl #5F12; stellen den Zeiger auf 12."},
    {"tmainform.menuitem_pxanalogdisp.caption", "Analoganzeige/-schieber"},
};

// While a project loads, the stored size is the one to keep.
bool Loading(const TPXElement& e) {
    // An element without a run page counts as not loading.
    return e.RunPage() && e.RunPage()->Loading();
}
} // namespace

QString AnalogText(std::string_view key) {
    return LookupText(kTexts, key);
}

TPXAnalogDisp::TPXAnalogDisp(QWidget* owner)
    : TPXElement(owner), scale_(new TAnalogScale(this)),
      out_(new TSubElement(this, "PXAnalogOut", kIOOutput)), inCaption_(NewScaleLabel(this, Qt::AlignLeft)),
      outCaption_(NewScaleLabel(this, Qt::AlignLeft)), inValue_(NewScaleLabel(this, Qt::AlignRight, "0")),
      outValue_(NewScaleLabel(this, Qt::AlignRight, "0")) {
    SetClassTag("PXAnalogDisp");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    receiver = true;
    binding.numeric = true;
    SetBackColor(0xF0F0F0);
    // The callbacks read the members at each call, so later changes of min_, max_ or the sent
    // value need no new callback.
    scale_->OnSlide = [this] { Slide(); };
    scale_->OnRelease = [this] { Send(); };
    scale_->SentFraction = [this] { return ScaleFraction(out_->binding.currentValue, min_, max_); };
    // PanelResize does nothing while there are no labels, so they are made first. UpdateCaption
    // comes last and lays everything out in the size set just before it.
    RebuildLabels();
    resize(200, 40);
    UpdateCaption();
}

TPXElement* TPXAnalogDisp::Factory(TSheet* sheet) {
    auto* e = new TPXAnalogDisp(sheet);
    // Qt leaves a child hidden when it is added to a parent already on screen, hence the explicit
    // show(). The sheet is the parent and deletes the element.
    e->show();
    return e;
}

TPXElement* TPXAnalogDisp::OutputElement() const {
    return out_;
}

void TPXAnalogDisp::UpdateDisplay() {
    if (!binding.numeric)
        return;
    scale_->SetInFraction(ScaleFraction(binding.currentValue, min_, max_));
    if (showNumeric_)
        inValue_->setText(ValueText(binding.currentValue, true));
}

void TPXAnalogDisp::ResetValue() {
    SetValue(0);
    UpdateDisplay();
}

// Common text form for captions, values and scale labels. The unit follows the number without a
// space, so "12.5" with unit "V" reads "12.5V"; scale labels pass false and stay bare numbers.
QString TPXAnalogDisp::ValueText(double value, bool withUnit) const {
    std::string text = FormatDecimals(FormatNumber(value), decimal_, fixedDecimal_,
                                      round_ ? TDecimalCut::Round : TDecimalCut::Truncate);
    if (withUnit && showUnit_)
        text += unit_;
    return QString::fromStdString(text);
}

int TPXAnalogDisp::TextHeight() const {
    // Measuring a fixed sample keeps the line height the same whatever the caption says, even when
    // it is empty.
    return inCaption_->fontMetrics().size(Qt::TextSingleLine, "Qg").height();
}

// Builds both caption lines from the display flags. With name "U", unit "V" and source "#5" the
// input line reads "U in V=#5". Once the numeric value is shown the unit moves behind the number:
// the caption becomes "U=#5=" and the value label beside it "12V".
void TPXAnalogDisp::UpdateCaption() {
    if (!outValue_)
        return;
    const int mode = scale_->mode;
    const bool unitPart = showUnit_ && !unit_.empty() && !showNumeric_;
    QString in, out;
    if (showName_)
        in += QString::fromStdString(Denom());
    if (unitPart)
        in += " in " + QString::fromStdString(unit_);
    if (showSource_)
        in += "=" + QString::fromStdString(Source());
    if (showNumeric_ && (showName_ || showSource_))
        in += "=";
    if (showOutName_)
        out += QString::fromStdString(out_->Denom());
    if (unitPart)
        out += " in " + QString::fromStdString(unit_);
    if (showOutSource_)
        out += "->" + QString::fromStdString(out_->Source());
    if (showNumeric_ && (showOutName_ || showOutSource_))
        out += "=";
    inCaption_->setText(in);
    outCaption_->setText(out);
    inValue_->setText(ValueText(binding.currentValue, true));
    outValue_->setText(ValueText(out_->binding.currentValue, true));

    // A line is shown if at least one of its parts is switched on. With both directions active the
    // unit alone opens only the input line, while in pure output mode it opens the output line.
    const bool inRule = showName_ || showUnit_ || showSource_ || showNumeric_;
    const bool showIn = mode != kScaleOut && inRule;
    const bool showOut = mode == kScaleOut     ? showOutName_ || showUnit_ || showOutSource_ || showNumeric_
                         : mode == kScaleInOut ? showOutName_ || showOutSource_ || showNumeric_
                                               : false;
    inCaption_->setVisible(showIn);
    outCaption_->setVisible(showOut);
    inValue_->setVisible(mode != kScaleOut && showNumeric_);
    outValue_->setVisible(mode != kScaleIn && showNumeric_);
    RebuildLabels();
    PanelResize(this);
}

void TPXAnalogDisp::SourceChanged() {
    UpdateCaption();
}

// One label per division plus one for the far end: with spacing 4 and a range of 0 to 100 the
// labels read 0, 25, 50, 75 and 100. Spacing is raised to at least 1 here, which keeps count - 1
// from being a zero divisor. Existing labels are reused, and each takes its font and palette from
// the input caption.
void TPXAnalogDisp::RebuildLabels() {
    const size_t count = size_t(std::max(1, scale_->spacing)) + 1;
    while (labels_.size() > count) {
        delete labels_.back();
        labels_.pop_back();
    }
    while (labels_.size() < count)
        labels_.push_back(NewScaleLabel(this, Qt::AlignHCenter));
    for (size_t k = 0; k < labels_.size(); ++k) {
        labels_[k]->setFont(inCaption_->font());
        labels_[k]->setPalette(inCaption_->palette());
        const double value = min_ + double(k) * (max_ - min_) / double(count - 1);
        labels_[k]->setText(ValueText(value, false));
    }
    // Both measures stay 0 while labelling is off, so the layout reserves no room for labels.
    labelHeight_ = scaleLabeling_ ? TextHeight() : 0;
    widestLabel_ = 0;
    if (scaleLabeling_)
        for (QLabel* l : labels_)
            widestLabel_ = std::max(widestLabel_, l->fontMetrics().horizontalAdvance(l->text()));
}

// Stacks the visible caption lines at the top and gives the scale the rest. It changes only the
// children's geometry, never the instrument's own size, so callers may run it again after each
// resize.
void TPXAnalogDisp::PanelResize(QObject*) {
    if (labels_.empty())
        return;
    const int f = FrameWidth(), w = width(), h = height(), th = TextHeight();
    const int maxCaption = std::max(0, w - 2 * f - 5);
    int top = f + 3;
    captionArea_ = 0;
    const struct {
        QLabel* caption;
        QLabel* value;
    } lines[] = {{inCaption_, inValue_}, {outCaption_, outValue_}};
    for (const auto& l : lines) {
        // isHidden() is true only for a label switched off itself. isVisible() would also be false
        // while the instrument is not yet on screen, and the line would lose its height.
        const int lh = l.caption->isHidden() ? 0 : th;
        // The value label fills what the caption leaves, up to 5 pixels before the frame. With
        // width 200, frame 2 and caption 60 it starts at 67, is 126 wide and ends at 193.
        const int cw = std::min(maxCaption, l.caption->fontMetrics().horizontalAdvance(l.caption->text()));
        l.caption->setGeometry(f + 5, top, cw, lh);
        l.value->setGeometry(f + 5 + cw, top, std::max(0, w - f - 5 - (f + 5 + cw)), lh);
        top += lh;
        captionArea_ += lh;
    }
    // Of the 5 extra pixels, 3 lie above the captions, as in the start value of top, and 2 below.
    // Without captions the scale begins right at the frame.
    const int scaleTop = captionArea_ > 0 ? f + captionArea_ + 5 : f;
    if (!scale_->vertical) {
        // An eighth stays free at each end, since the end labels are centred on the ends of the
        // scale and reach beyond them. A width of 160 gives a scale from 20 to 140.
        const int sw = std::max(0, w - 2 * f);
        scale_->scaleStart = sw / 8;
        scale_->scaleEnd = 7 * sw / 8;
        const int sh = std::max(0, h - scaleTop - f - (labelHeight_ >= 1 ? labelHeight_ : 0));
        scale_->setGeometry(f, scaleTop, sw, sh);
    } else {
        const int sh = std::max(0, h - scaleTop - f);
        scale_->scaleStart = sh / 8;
        scale_->scaleEnd = 7 * sh / 8;
        const int sw = std::max(0, w - 2 * f - (scaleLabeling_ ? widestLabel_ + 5 : 0));
        scale_->setGeometry(f, scaleTop, sw, sh);
    }
    PlaceLabels();
}

// Positions the labels and hides those that would crowd their neighbours. It relies on the scale
// geometry, scaleStart and scaleEnd that PanelResize has just set.
void TPXAnalogDisp::PlaceLabels() {
    for (QLabel* l : labels_)
        l->hide();
    if (!scaleLabeling_)
        return;
    // Offsets count from the min_ end. On a vertical scale they are subtracted from scaleEnd,
    // because y grows downwards and min_ belongs at the bottom.
    const bool vertical = scale_->vertical;
    const QRect s = scale_->geometry();
    const int start = scale_->scaleStart, end = scale_->scaleEnd, len = end - start;
    const int spaces = int(labels_.size()) - 1;
    // Centre of a label along the scale, in instrument coordinates.
    auto centreAt = [&](int offset) { return vertical ? s.top() + end - offset : s.left() + start + offset; };
    auto extent = [&](QLabel* l) {
        return vertical ? labelHeight_ : l->fontMetrics().horizontalAdvance(l->text());
    };
    auto place = [&](QLabel* l, int centre) {
        const int e = extent(l);
        if (vertical)
            l->setGeometry(s.width() + FrameWidth() + 2, centre - e / 2, widestLabel_, labelHeight_);
        else
            l->setGeometry(centre - e / 2, s.top() + s.height(), e, labelHeight_);
    };
    place(labels_[0], centreAt(0));
    labels_[0]->show();
    int last = 0, lastCentre = centreAt(0);
    // Distances are measured from the last label shown, not from the previous one. A label needs
    // more than 5 pixels of gap: two labels 30 long must have centres more than 35 apart. With
    // five spaces on 100 pixels this shows labels 0, 2 and 4; label 5 is only 20 away from 4, so
    // the step after the loop replaces 4 by 5.
    for (int k = 1; k <= spaces; ++k) {
        QLabel* l = labels_[size_t(k)];
        // Multiplying before dividing keeps rounding errors from adding up: 100 pixels in 3 spaces
        // give 33, 66 and 100, whereas 3 times 33 would end at 99.
        const int centre = centreAt((k * len) / spaces);
        place(l, centre);
        if ((extent(l) + extent(labels_[size_t(last)]) + 10) / 2.0 < std::abs(centre - lastCentre)) {
            l->show();
            last = k;
            lastCentre = centre;
        }
    }
    if (last != spaces) {
        // The end of the scale is always labelled: it takes the place of the last shown label.
        if (last != 0)
            labels_[size_t(last)]->hide();
        place(labels_[size_t(spaces)], centreAt(len));
        labels_[size_t(spaces)]->show();
    }
}

void TPXAnalogDisp::ShowCompileState() {
    if (!subElement)
        SetPenColor(ScaleCompileColor(scale_->mode, *this, *out_));
}

// Changes only the text. The output's currentValue keeps the last sent value until Send, and
// SentFraction goes on reporting that one.
void TPXAnalogDisp::Slide() {
    if (showNumeric_)
        outValue_->setText(ValueText(min_ + (max_ - min_) * scale_->OutFraction(), true));
}

// Maps the fraction back to the range, so 0.25 on a scale from 0 to 200 sends 50. The sent text
// comes from FormatNumber directly; the decimals and rounding settings affect only the value
// shown.
void TPXAnalogDisp::Send() {
    const double value = min_ + (max_ - min_) * scale_->OutFraction();
    out_->binding.currentValue = value;
    const std::string text = FormatNumber(value);
    Trace("LineOut.ResultValue:", text);
    if (showNumeric_)
        outValue_->setText(ValueText(value, true));
    TAnim::Start(this, SendOutput(*out_, "F" + text));
}

// Runs a change and then resizes the instrument so that the scale keeps its size. If a new caption
// takes 21 pixels from the scale, the instrument grows by 21. The change must redo the layout
// itself, as UpdateCaption does, or there is no difference to measure.
template <class F> void TPXAnalogDisp::KeepScaleSize(F change) {
    const QSize before = scale_->size();
    change();
    if (!Loading(*this)) {
        // Twice, since the layout depends on the size.
        for (int i = 0; i < 2; ++i) {
            const QSize now = scale_->size();
            resize(std::max(0, width() + before.width() - now.width()),
                   std::max(0, height() + before.height() - now.height()));
            PanelResize(this); // a hidden instrument gets no resize event yet
        }
    }
    emit SelectionFrameFollow();
}

// Counterpart to KeepScaleSize: the instrument keeps its size and the scale gives up or gains the
// room.
void TPXAnalogDisp::Relayout() {
    RebuildLabels();
    PanelResize(this);
}

void TPXAnalogDisp::GetOutName(std::string& v) const {
    out_->GetName(v);
}

void TPXAnalogDisp::SetOutName(std::string& v) {
    KeepScaleSize([&] {
        out_->SetName(v);
        UpdateCaption();
    });
}

void TPXAnalogDisp::GetOutSource(std::string& v) const {
    out_->GetSource(v);
}

void TPXAnalogDisp::SetOutSource(std::string& v) {
    KeepScaleSize([&] {
        out_->SetSource(v);
        UpdateCaption();
    });
}

void TPXAnalogDisp::SetUnit(std::string& v) {
    unit_ = v;
    CutToChars(unit_, kMaxUnit);
    KeepScaleSize([this] { UpdateCaption(); });
}

// The flag is a reference to one of the show members, so the caption setters can share this one
// path.
void TPXAnalogDisp::SetCaptionFlag(bool& flag, bool v) {
    KeepScaleSize([&] {
        flag = v;
        UpdateCaption();
    });
}

void TPXAnalogDisp::SetShowName(bool& v) {
    SetCaptionFlag(showName_, v);
}

void TPXAnalogDisp::SetShowOutName(bool& v) {
    SetCaptionFlag(showOutName_, v);
}

void TPXAnalogDisp::SetShowSource(bool& v) {
    SetCaptionFlag(showSource_, v);
}

void TPXAnalogDisp::SetShowOutSource(bool& v) {
    SetCaptionFlag(showOutSource_, v);
}

void TPXAnalogDisp::SetShowUnit(bool& v) {
    SetCaptionFlag(showUnit_, v);
}

void TPXAnalogDisp::SetShowNumeric(bool& v) {
    SetCaptionFlag(showNumeric_, v);
}

void TPXAnalogDisp::SetScaleLabeling(bool& v) {
    scaleLabeling_ = v;
    Relayout();
    emit SelectionFrameFollow();
}

void TPXAnalogDisp::SetMode(int& v) {
    // The clamped value is written back, so the caller sees the mode really in use.
    v = std::clamp(v, int(kScaleIn), int(kScaleInOut));
    KeepScaleSize([&] {
        scale_->mode = v;
        // A drag begun in the old mode must not go on in the new one.
        scale_->dragging = false;
        scale_->update();
        UpdateCaption();
    });
}

// Turns the instrument by swapping the sides of the scale. With frame 2 and neither captions nor
// labels, a scale of 196 by 36 in a 200 by 40 instrument becomes 36 by 196 in 40 by 200. The early
// return matters, since setting the same direction again would otherwise swap the sides once more.
void TPXAnalogDisp::SetVertical(int& v) {
    const bool vertical = v != 0;
    v = vertical ? 1 : 0;
    if (vertical == scale_->vertical)
        return;
    // Must be read before the direction changes, because a later layout overwrites it.
    const QSize old = scale_->size();
    scale_->vertical = vertical;
    // Needed before the resize, which adds the label width or height measured here.
    RebuildLabels();
    if (!Loading(*this)) {
        const int f = FrameWidth();
        if (vertical)
            resize(2 * f + old.height() + (scaleLabeling_ ? widestLabel_ + 5 : 0),
                   2 * f + captionArea_ + (captionArea_ > 0 ? 5 : 0) + old.width());
        else
            resize(2 * f + old.height(),
                   2 * f + captionArea_ + (captionArea_ > 0 ? 5 : 0) + old.width() + labelHeight_);
    }
    PanelResize(this);
    scale_->update();
    emit SelectionFrameFollow();
    emit EditMarksChanged();
}

// The decimals also change the scale labels, and on a vertical scale their widest text takes room
// from the scale; hence KeepScaleSize.
void TPXAnalogDisp::SetDecimal(int& v) {
    v = std::clamp(v, 0, kMaxDecimal);
    decimal_ = v;
    KeepScaleSize([this] { UpdateCaption(); });
}

void TPXAnalogDisp::SetFixedDecimal(bool& v) {
    fixedDecimal_ = v;
    KeepScaleSize([this] { UpdateCaption(); });
}

void TPXAnalogDisp::SetRound(bool& v) {
    round_ = v;
    KeepScaleSize([this] { UpdateCaption(); });
}

void TPXAnalogDisp::TakeNewDefaults() {
    // SetRound takes a non-const reference, so it needs a variable and not a literal.
    bool on = true;
    SetRound(on);
}

// The end parameter refers to min_ or max_. The scale holds the needle as a fraction, which goes
// stale when the range changes: 50 lies at 0.5 on 0 to 100 but at 0.25 on 0 to 200.
void TPXAnalogDisp::SetScaleEnd(double& end, double v) {
    end = v;
    Relayout();
    // The current value is re-applied, so the needle takes its place on the new scale.
    auto lock = DecoderLock(*this);
    SetValue(binding.currentValue);
    UpdateDisplay();
}

void TPXAnalogDisp::SetMinScale(double& v) {
    SetScaleEnd(min_, v);
}

void TPXAnalogDisp::SetMaxScale(double& v) {
    SetScaleEnd(max_, v);
}

// The number of labels depends on the spacing, so a repaint alone is not enough here. The fine
// divisions in SetSubspacing carry no labels and need only the repaint.
void TPXAnalogDisp::SetSpacing(int& v) {
    v = std::max(1, v);
    scale_->spacing = v;
    Relayout();
    scale_->update();
}

void TPXAnalogDisp::SetSubspacing(int& v) {
    v = std::max(1, v);
    scale_->subspacing = v;
    scale_->update();
}

// For settings that affect painting only: the member pointer selects the field, and neither labels
// nor layout are touched.
template <class V> void TPXAnalogDisp::SetDrawing(V TAnalogScale::*setting, V v) {
    scale_->*setting = v;
    scale_->update();
}

void TPXAnalogDisp::SetThickness(double& v) {
    SetDrawing(&TAnalogScale::thickness, v);
}

void TPXAnalogDisp::SetSubThickness(double& v) {
    SetDrawing(&TAnalogScale::subThickness, v);
}

void TPXAnalogDisp::SetSlideSpacing(int& v) {
    v = std::max(1, v);
    scale_->slideSpacing = v;
    scale_->update();
}

// The input caption can answer for all texts, because SetFont gives the four caption and value
// labels the same font and RebuildLabels copies it to the scale labels.
void TPXAnalogDisp::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*inCaption_);
}

void TPXAnalogDisp::SetFont(TFLFont& v) {
    for (QLabel* l : {inCaption_, outCaption_, inValue_, outValue_})
        SetWidgetFLFont(*l, v);
    // Line height and label widths are measured from the new font, so this must follow the loop
    // above.
    Relayout();
    emit SelectionFrameFollow();
}

void TPXAnalogDisp::SetScaleBackColor(uint32_t& v) {
    SetDrawing(&TAnalogScale::scaleBackground, v);
}

void TPXAnalogDisp::SetNeedleColor(uint32_t& v) {
    SetDrawing(&TAnalogScale::needleColor, v);
}

void TPXAnalogDisp::SetScaleColor(uint32_t& v) {
    SetDrawing(&TAnalogScale::scaleColor, v);
}
