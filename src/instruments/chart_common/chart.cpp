/*
 * Holds what the chart kinds share: axes, curves, pausing, caption and property setters. Settings
 * live in the axes_ and curves_ arrays, and a setter stores its value, pushes it into the plot
 * through one of the Apply methods and asks for a redraw. Text on the control channel is turned
 * into a posted trigger, which Trigger then carries out. The constructor builds the axes, but the
 * curves come later through AddCurves, which must run before setters that touch a curve's
 * plottable.
 */
#include "instruments/chart_common/chart.h"

#include "instruments/chart_common/chart_curves.h"
#include "instruments/chart_common/chart_texts.h"
#include "instruments/common/output_common.h"
#include "panel/fl_font.h"
#include "panel/format_decimals.h"
#include "panel/plain_text.h"
#include "protocol/number_text.h"
#include "protocol/trace.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kMaxUnit = 10;
constexpr TColor kGridColor = 0x808080;

// Folds only the text and only ASCII letters, so the word must be given in lower case. "CLEAR all"
// matches "clear", while "cle" is too short to match.
bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// The control channel: a text input whose values the chart reacts to.
class TChartControl : public TAttachedPXElement {
public:
    TChartControl(QWidget* owner, const char* tag) : TAttachedPXElement(owner) {
        SetClassTag(tag);
        binding.ioKind = kIOTextIn;
        subElement = true;
        hide();
    }
};

QPixmap Dot(TColor color) {
    QPixmap p(2, 2);
    p.fill(ToQColor(color));
    return p;
}

// The scatter setter belongs to the graph and curve classes, not to their common base, hence the
// casts. Other kinds of plottable are left unchanged.
void SetScatter(QCPAbstractPlottable* p, const QCPScatterStyle& style) {
    if (auto* g = qobject_cast<QCPGraph*>(p))
        g->setScatterStyle(style);
    else if (auto* c = qobject_cast<QCPCurve*>(p))
        c->setScatterStyle(style);
}
} // namespace

// Curves are numbered from 1, so entry 0 is only a filler that keeps the index equal to the curve
// number.
const std::array<TColor, TPXChart::kCurves + 1> TPXChart::kDefaultColors = {
    0, 0x1C46F0, 0x926221, 0x0F8815, 0x4E34A7, 0x05CCFE, 0x000040, 0x6A6A6A, 0x8000FF, 0xFF8000, 0xFFFF00};

TPXChart::TPXChart(QWidget* owner, const TChartKind& kind)
    : TPXElement(owner), title_(NewPlainLabel(this)), plot_(new TChartPlot(this)),
      control_(new TChartControl(this, kind.controlTag)) {
    binding.ioKind = kIONumericIn;
    receiver = true;
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 1; i <= kCurves; ++i) {
        // When the kind asks for it, curve 1 is the chart element itself and shares its binding
        // and formula. The other curves get a child element with a numbered tag of its own.
        curves_[size_t(i)].element =
            i == 1 && kind.firstCurveIsChart
                ? static_cast<TPXElement*>(this)
                : new TSubElement(this, kind.curveTag + std::to_string(i), kIONumericIn);
        curves_[size_t(i)].color = kDefaultColors[size_t(i)];
    }
    // The receive thread only reads the text; the work waits for the GUI thread.
    control_->OnString = [this](TAttachedPXElement* e) {
        if (StartsWithNoCase(e->binding.currentText, "clear"))
            PostTrigger(kControlClear);
        if (StartsWithNoCase(e->binding.currentText, "reset"))
            PostTrigger(kControlReset);
        if (StartsWithNoCase(e->binding.currentText, "pause"))
            PostTrigger(kControlPause);
        if (StartsWithNoCase(e->binding.currentText, "resume"))
            PostTrigger(kControlResume);
    };
    BuildAxes();
    TPXElement::SetBackColor(0xF0F0F0);
    plot_->setBackground(ToQColor(0xF0F0F0));
    connect(plot_, &TChartPlot::FullViewRequested, this, [this] { FullView(); });
}

// ---- chart set-up ----

void TPXChart::BuildAxes() {
    // Index 0 is the x axis, index 1 uses the plot's own pair of y axes, and higher indexes add
    // further pairs. Both sides of a pair exist from the start, so changing side later only
    // changes visibility.
    QCPAxisRect* rect = plot_->axisRect();
    plot_->legend->setVisible(false);
    for (int i = 0; i <= kYAxes; ++i) {
        TAxisSettings& a = axes_[size_t(i)];
        a.marks.reset(new TFixedIntervalChartSource);
        a.marks->rangeMin = a.min;
        a.marks->rangeMax = a.max;
        a.marks->OnGetMarkText = [this, i](double value, double ratio) { return MarkText(i, value, ratio); };
        if (i == 0) {
            a.leftAxis = plot_->xAxis;
            plot_->xAxis2->setVisible(false);
        } else if (i == 1) {
            a.leftAxis = plot_->yAxis;
            a.rightAxis = plot_->yAxis2;
        } else {
            a.leftAxis = rect->addAxis(QCPAxis::atLeft);
            a.rightAxis = rect->addAxis(QCPAxis::atRight);
        }
        for (QCPAxis* ax : {a.leftAxis, a.rightAxis}) {
            if (!ax)
                continue;
            // Left and right share one ticker, so a change to its range or count reaches whichever
            // side is shown.
            ax->setTicker(a.marks);
            // Outward ticks only, so hidden axes leave no gap between the shown ones.
            ax->setTickLength(0, 4);
            ax->setSubTicks(false);
            ax->grid()->setVisible(false);
            ax->grid()->setLayer("grid");
        }
        ApplyAxisLook(i);
    }
    const QPen grid(ToQColor(kGridColor), 0, Qt::SolidLine);
    // Of the y axes only the first carries a grid, because lines from several scales would
    // overlap. Both of its sides get one, since either may be the visible side.
    for (QCPAxis* ax : {plot_->xAxis, axes_[1].leftAxis, axes_[1].rightAxis}) {
        ax->grid()->setPen(grid);
        ax->grid()->setVisible(true);
    }
    plot_->axisRect()->setBackground(QBrush(ToQColor(curveBackColor_)));
    plot_->setNotAntialiasedElements(QCP::aePlottables | QCP::aeScatters);
    ApplyAxisVisibility();
}

// Creates every curve up front and hides those beyond the current count, so SetCurveQty only has
// to switch visibility. The factory gets the default axes, and ApplyTransformations then moves
// each curve to its configured one.
void TPXChart::AddCurves(const std::function<QCPAbstractPlottable*(QCPAxis*, QCPAxis*)>& make) {
    for (int i = 1; i <= kCurves; ++i) {
        QCPAbstractPlottable* p = make(plot_->xAxis, plot_->yAxis);
        p->setAntialiased(false);
        p->setAntialiasedFill(false);
        curves_[size_t(i)].plottable = p;
        ApplyCurveStyle(i);
        p->setVisible(i <= CurveQty());
    }
    ApplyTransformations();
}

void TPXChart::ApplyCurveStyle(int i) {
    TCurveSettings& c = curves_[size_t(i)];
    c.plottable->setPen(QPen(ToQColor(c.color), c.strength));
    SetScatter(c.plottable, QCPScatterStyle(Dot(c.color)));
}

void TPXChart::ApplyAxisLook(int i) {
    TAxisSettings& a = axes_[size_t(i)];
    const QColor color = ToQColor(a.color);
    const QFont scale = FLFontToQFont(a.scaleFont), title = FLFontToQFont(a.titleFont);
    // The x axis has no right-hand partner, so the null check is needed for index 0.
    for (QCPAxis* ax : {a.leftAxis, a.rightAxis}) {
        if (!ax)
            continue;
        ax->setBasePen(QPen(color));
        ax->setTickPen(QPen(color));
        ax->setTickLabelColor(color);
        ax->setTickLabelFont(scale);
        ax->setLabelFont(title);
        ax->setLabelColor(ToQColor(a.titleFont.color));
        ax->setLabel(a.showTitle ? QString::fromStdString(a.title) : QString());
    }
}

void TPXChart::ApplyAxisVisibility() {
    for (int i = 1; i <= kYAxes; ++i) {
        const TAxisSettings& a = axes_[size_t(i)];
        const bool shown = i <= axisQty_;
        a.leftAxis->setVisible(shown && a.left);
        // An axis in use shows exactly one of its two sides, and an axis beyond the count shows
        // neither.
        a.rightAxis->setVisible(shown && !a.left);
    }
}

QCPAxis* TPXChart::Axis(int i) const {
    const TAxisSettings& a = axes_[size_t(i)];
    return i == 0 || a.left ? a.leftAxis : a.rightAxis;
}

int TPXChart::EffectiveAxis(int i) const {
    // Falls back to axis 1 without changing the setting: with two axes in use, a curve set to 3 is
    // treated as being on 1.
    const int n = curves_[size_t(i)].axis;
    return n >= 1 && n <= axisQty_ ? n : 1;
}

void TPXChart::ApplyTransformations() {
    // Here the fallback is written into the setting, so a curve moved to axis 1 by a lower axis
    // count stays there when the count rises again.
    for (int i = 1; i <= kCurves; ++i) {
        if (curves_[size_t(i)].axis > axisQty_)
            curves_[size_t(i)].axis = 1;
        if (QCPAbstractPlottable* p = curves_[size_t(i)].plottable)
            p->setValueAxis(Axis(EffectiveAxis(i)));
    }
    // Setting the stored limits again also discards a zoomed or shifted y range, which FullView
    // relies on.
    for (int i = 1; i <= kYAxes; ++i) {
        const TAxisSettings& a = axes_[size_t(i)];
        a.leftAxis->setRange(a.min, a.max);
        a.rightAxis->setRange(a.min, a.max);
    }
    Replot();
}

void TPXChart::FullView() {
    plot_->SetZoomed(false);
    ShowBottomRange();
    ApplyTransformations();
}

void TPXChart::Replot() {
    // A queued replot waits for the event loop, so several setters called in a row cost one
    // drawing.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString TPXChart::MarkText(int axis, double value, double ratio) const {
    if (axis < 0 || axis > axisQty_)
        return QString();
    const TAxisSettings& a = axes_[size_t(axis)];
    // A positive magnitude of the ratio adds decimals: with 1 decimal set and a magnitude of 2 the
    // mark gets 3 places. A negative magnitude never removes any.
    return QString::fromStdString(
        FormatDecimals(FormatNumber(value), a.decimals + std::max(0, Magnitude(ratio)), a.fixed));
}

void TPXChart::Trigger(int argument) {
    // Both emptying commands first end a pause and lift the draw limits. Otherwise the chart would
    // still count as paused after its data is gone.
    if (argument == kControlClear || argument == kControlReset)
        Emptied();
    if (argument == kControlClear)
        ControlClear();
    else if (argument == kControlReset)
        ControlReset();
    else if (argument == kControlPause)
        Pause();
    else if (argument == kControlResume)
        Resume();
    Replot();
}

// ---- pause ----

void TPXChart::SetDrawLimits(double sortKey) {
    // Curves whose plottable has no draw limit are skipped. A limit of infinity means that
    // everything is drawn.
    for (int i = 1; i <= kCurves; ++i)
        if (auto* limit = dynamic_cast<TDrawLimit*>(curves_[size_t(i)].plottable))
            limit->SetDrawLimit(sortKey);
}

void TPXChart::Pause() {
    // A second pause must not run the code below, since it would move the limit on to points that
    // arrived after the first one.
    if (paused_)
        return;
    // What is drawn now stays: every point up to the last one any curve holds.
    double last = -std::numeric_limits<double>::infinity();
    // Data is kept sorted, so the last point of a curve has its highest key. With curves ending at
    // 12 and 14.5 the limit becomes 14.5. If no curve has data it stays at minus infinity, and
    // points added during the pause stay hidden until Resume.
    for (int i = 1; i <= kCurves; ++i) {
        QCPPlottableInterface1D* data = curves_[size_t(i)].plottable->interface1D();
        if (data && data->dataCount() > 0)
            last = std::max(last, data->dataSortKey(data->dataCount() - 1));
    }
    paused_ = true;
    SetDrawLimits(last);
    Replot();
}

void TPXChart::Resume() {
    if (!paused_)
        return;
    paused_ = false;
    SetDrawLimits(std::numeric_limits<double>::infinity());
    ShowLive();
    Replot();
}

void TPXChart::Emptied() {
    paused_ = false;
    SetDrawLimits(std::numeric_limits<double>::infinity());
    emit DataCleared();
}

void TPXChart::SetLegend(bool& v) {
    legend_ = v;
    Replot();
}

// ---- read-out texts ----

QString TPXChart::CurveName(int i) const {
    std::string source;
    GetCurveSource(i, source);
    QString name = QString::fromStdString(source).trimmed();
    // A formula that is empty or only blanks gives a numbered name, so the curve can still be told
    // apart in the read-out.
    if (name.isEmpty())
        return ChartToolText("upxcharttools.scurve") + " " + QString::number(i);
    // A formula from a project file is one line of plain text here.
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = ' ';
    return name;
}

QString TPXChart::ValueText(int i, double value) const {
    // Decimals come from the y axis the curve is really drawn on, so the read-out matches the
    // settings of that scale. The unit is common to all curves.
    const TAxisSettings& a = axes_[size_t(EffectiveAxis(i))];
    QString text = QString::fromStdString(FormatDecimals(FormatNumber(value), a.decimals, a.fixed));
    if (!unit_.empty())
        text += " " + QString::fromStdString(unit_);
    return text;
}

QString TPXChart::BottomText(double x, bool) const {
    const TAxisSettings& a = axes_[0];
    return QString::fromStdString(FormatDecimals(FormatNumber(x), a.decimals, a.fixed));
}

std::string TPXChart::BottomData(double x) const {
    return ChartDataNumber(x);
}

// ---- caption and layout ----

void TPXChart::UpdateCaption() {
    QString text;
    if (showName_ || showUnit_) {
        if (showName_)
            text = QString::fromStdString(Denom());
        if (showUnit_ && !unit_.empty())
            text += " in " + QString::fromStdString(unit_);
    }
    title_->setText(text);
    title_->setVisible(!text.isEmpty());
    // The layout must follow every text change, because an empty title gives its height to the
    // plot.
    PanelResize(this);
}

void TPXChart::PanelResize(QObject*) {
    if (!plot_)
        return;
    const int f = FrameWidth(), w = width(), h = height();
    // Measures fixed letters with an ascender and a descender, so the height depends on the font
    // and not on the caption.
    const int th =
        title_->text().isEmpty() ? 0 : title_->fontMetrics().size(Qt::TextSingleLine, "Qg").height();
    title_->setGeometry(f + 6, f + 3, std::max(0, w - 2 * f - 6), th);
    if (th == 0)
        plot_->setGeometry(f, f, std::max(0, w - 2 * f), std::max(0, h - 2 * f));
    else
        plot_->setGeometry(f, f + th + 5, std::max(0, w - 2 * f), std::max(0, h - 2 * f - th - 6));
}

void TPXChart::ShowCompileState() {
    // An empty formula counts as valid, so unused curves do not spoil the result. Silver needs the
    // chart and all curves in use to be empty, and one bad formula is enough for the invalid
    // colour. Curves beyond the count are not looked at.
    bool allEmpty = binding.formulaEmpty, allValid = binding.formulaValid || binding.formulaEmpty;
    for (int i = 1; i <= CurveQty(); ++i) {
        const TPXElement* e = curves_[size_t(i)].element;
        allEmpty = allEmpty && e->binding.formulaEmpty;
        allValid = allValid && (e->binding.formulaValid || e->binding.formulaEmpty);
    }
    SetPenColor(allEmpty   ? px_color::kSilver
                : allValid ? px_color::kCompileValid
                           : px_color::kCompileInvalid);
}

// ---- setters ----

void TPXChart::GetCurveQty(int& v) const {
    v = CurveQty();
}

void TPXChart::SetCurveQty(int& v) {
    v = std::clamp(v, 1, kCurves);
    if (v == CurveQty())
        return;
    // The new count is stored before the hook runs, so code called from there already sees it
    // through CurveQty.
    curveQty_.store(v);
    CurveQtyChanged(v);
    for (int i = 1; i <= kCurves; ++i)
        curves_[size_t(i)].plottable->setVisible(i <= v);
    Replot();
}

void TPXChart::GetCurveSource(int i, std::string& v) const {
    curves_[size_t(i)].element->GetSource(v);
}

void TPXChart::SetCurveSource(int i, std::string& v) {
    // The cut is made in the caller's string, so the caller sees the shortened formula that was
    // really set.
    CutToChars(v, kMaxSource);
    curves_[size_t(i)].element->SetSource(v);
    SourceChanged();
}

void TPXChart::SetCurveColor(int i, uint32_t& v) {
    v &= 0xFFFFFF;
    curves_[size_t(i)].color = v;
    ApplyCurveStyle(i);
    Replot();
}

void TPXChart::SetCurveStrength(int i, int& v) {
    v = std::clamp(v, 1, 50);
    curves_[size_t(i)].strength = v;
    ApplyCurveStyle(i);
    Replot();
}

void TPXChart::GetCurveAxis(int i, int& v) const {
    v = curves_[size_t(i)].axis;
    if (TraceEnabled())
        Trace("T" + std::string(ClassTag()) + ".GetCurveAxis:Curve:" + std::to_string(i) +
              " Axis:" + std::to_string(v));
}

void TPXChart::SetCurveAxis(int i, int& v) {
    // A number above the axes in use goes to axis 1, not to the highest one: with two axes, 3
    // becomes 1. The axis count therefore has to be set before the curve axes. The clamp then
    // lifts 0 and negative numbers to 1.
    if (v > axisQty_)
        v = 1;
    curves_[size_t(i)].axis = std::clamp(v, 1, kYAxes);
    v = curves_[size_t(i)].axis;
    ApplyTransformations();
}

void TPXChart::GetAxisQty(int& v) const {
    v = axisQty_;
}

void TPXChart::SetAxisQty(int& v) {
    v = std::clamp(v, 1, kYAxes);
    if (v == axisQty_)
        return;
    axisQty_ = v;
    // Visibility comes first, then the curves are moved off axes that are no longer in use.
    ApplyAxisVisibility();
    ApplyTransformations();
}

void TPXChart::SetYMin(int i, double& v) {
    TAxisSettings& a = axes_[size_t(i)];
    // Keeps the range from turning empty or reversed by moving the maximum along with the old
    // span: for 0 to 10, a new minimum of 20 gives 20 to 30. This must happen before a.min is
    // overwritten, as the span is taken from it.
    if (v >= a.max)
        a.max = v + (a.max - a.min);
    a.min = v;
    a.marks->rangeMin = a.min;
    a.marks->rangeMax = a.max;
    ApplyTransformations();
}

void TPXChart::SetYMax(int i, double& v) {
    TAxisSettings& a = axes_[size_t(i)];
    // The mirror case: for 0 to 10, a new maximum of -5 gives -15 to -5.
    if (v <= a.min)
        a.min = v - (a.max - a.min);
    a.max = v;
    a.marks->rangeMin = a.min;
    a.marks->rangeMax = a.max;
    ApplyTransformations();
}

void TPXChart::SetSpacing(int i, int& v) {
    // A count of 0 or less is raised to 1.
    v = std::max(v, 1);
    axes_[size_t(i)].spacing = v;
    if (i == 0)
        BottomSpacingChanged(v);
    if (i <= axisQty_)
        axes_[size_t(i)].marks->count = v;
    Replot();
}

void TPXChart::SetDecimal(int i, int& v) {
    v = std::clamp(v, 0, 20);
    axes_[size_t(i)].decimals = v;
    Replot();
}

void TPXChart::SetFixDecimal(int i, bool& v) {
    axes_[size_t(i)].fixed = v;
    Replot();
}

void TPXChart::SetAxisTitle(int i, std::string& v) {
    axes_[size_t(i)].title = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXChart::SetShowAxisTitle(int i, bool& v) {
    axes_[size_t(i)].showTitle = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXChart::SetAxisLeft(int i, bool& v) {
    // The x axis has no other side to move to.
    if (i == 0)
        return;
    axes_[size_t(i)].left = v;
    ApplyAxisVisibility();
    // Moves the curves over to the side that is now visible, as they would otherwise stay attached
    // to the hidden axis.
    ApplyTransformations();
}

void TPXChart::SetAxisColor(int i, uint32_t& v) {
    v &= 0xFFFFFF;
    axes_[size_t(i)].color = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXChart::SetScaleFont(int i, TFLFont& v) {
    axes_[size_t(i)].scaleFont = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXChart::SetTitleFont(int i, TFLFont& v) {
    axes_[size_t(i)].titleFont = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXChart::SetUnit(std::string& v) {
    CutToChars(v, kMaxUnit);
    unit_ = v;
    UpdateCaption();
}

void TPXChart::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
}

void TPXChart::SetShowUnit(bool& v) {
    showUnit_ = v;
    UpdateCaption();
}

void TPXChart::TakeNewDefaults() {
    // Goes through the setters so that the plot is updated too. They take references and may
    // change their argument, so each gets a local copy. A font that already has a size keeps it.
    for (int i = 0; i <= kYAxes; ++i) {
        int places = kNewDecimals;
        SetDecimal(i, places);
        for (bool title : {false, true}) {
            TFLFont font = title ? axes_[size_t(i)].titleFont : axes_[size_t(i)].scaleFont;
            if (font.size <= 0)
                font.size = kNewFontSize;
            title ? SetTitleFont(i, font) : SetScaleFont(i, font);
        }
    }
}

void TPXChart::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*title_);
}

void TPXChart::SetFont(TFLFont& v) {
    SetWidgetFLFont(*title_, v);
    // The marks fonts are settings of their own, so the change is kept with them and saved.
    for (int i : {0, 1}) {
        axes_[size_t(i)].scaleFont = v;
        ApplyAxisLook(i);
    }
    // The title height depends on the font, so the layout is computed again.
    UpdateCaption();
    Replot();
    emit SelectionFrameFollow();
}

void TPXChart::SetBackColor(TColor color) {
    TPXElement::SetBackColor(color);
    // The plot paints its own background, so it needs the colour besides the element itself.
    plot_->setBackground(ToQColor(color));
    Replot();
}

void TPXChart::SetCurveBackColor(uint32_t& v) {
    v &= 0xFFFFFF;
    curveBackColor_ = v;
    // Colours only the area inside the axes. The surroundings belong to SetBackColor.
    plot_->axisRect()->setBackground(QBrush(ToQColor(v)));
    Replot();
}

void TPXChart::GetControlSource(std::string& v) const {
    control_->GetSource(v);
}

void TPXChart::SetControlSource(std::string& v) {
    // The formula is held by the hidden control element, and the chart keeps no copy.
    control_->SetSource(v);
}
