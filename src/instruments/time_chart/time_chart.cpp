#include "instruments/time_chart/time_chart.h"

#include "instruments/common/counted_entries.h"
#include "instruments/common/output_common.h"
#include "panel/fl_font.h"
#include "panel/format_decimals.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxtimechart.caption", "Zeitdiagramm"},
    {"upxtimechart.smchtitel", "Zeitdiagramm"},
    {"upxtimechart.smchanzkurven", "Anzahl Kurven"},
    {"upxtimechart.smchin", "Eingang Kurve"},
    {"upxtimechart.smchperiode", "Abtastperiode/Sek"},
    {"upxtimechart.smchscalex", "Zeitskala X"},
    {"upxtimechart.smchscaley", "Werteskala Y"},
    {"upxtimechart.smchspacing", "Skalenteilung"},
    {"upxtimechart.smchzeitx", "Zeit X"},
    {"upxtimechart.smchvaly", "Wert Y"},
    {"upxtimechart.smchtimedate", "Uhrzeit und Datum"},
    {"upxtimechart.smchachseinst", "Achseneinstellungen"},
    {"upxtimechart.smchsteuerkanal", "Steuerkanal"},
    {"upxtimechart.smchcurvebackcol", "Kurvenhintergrund"},
    {"upxtimechart.smchdescr",
     "Das Zeitdiagramm zeichnet die Werte seiner Eingänge im Takt der Abtastperiode auf, auch wenn "
     "zwischendurch kein neuer Wert empfangen wurde: dann wird der letzte Wert wiederholt. Es sind bis "
     "zu 10 Kurven und 6 Y-Achsen möglich. Ziehen mit der linken Maustaste vergrößert einen Ausschnitt, "
     "Ziehen nach links oben zeigt wieder alles; Strg+Mausrad zoomt, die rechte Maustaste verschiebt."},
    {"upxtimechart.smchkurveneinst", "Einstellungen Kurve"},
    {"upxtimechart.smchkuvenfarbe", "Kurvenfabe"},
    {"upxtimechart.smchkurvenstaerke", "Linienstärke"},
    {"upxtimechart.smchyachse", "Y-Achse"},
    {"upxtimechart.smchtachseinst", "Einstellungen Zeitachse"},
    {"upxtimechart.smchanzyachsen", "Anzahl Y-Achsen"},
    {"upxtimechart.smchyachseinst", "Einstellungen Y-Achse"},
    {"upxtimechart.smchachtitel", "Achsentitel"},
    {"upxtimechart.smchdecimal", "Nachkommastellen"},
    {"upxtimechart.smchfixeddecim", "Feste Kommastellen"},
    {"upxtimechart.smchachsfarbe", "Achsfarbe"},
    {"upxtimechart.smchskalenfont", "Skalenbeschriftung"},
    {"upxtimechart.smchtitelfont", "Titelschriftart"},
    {"upxtimechart.smchanordnung", "Anordnung"},
    {"upxtimechart.smchlinks", "linksseitig"},
    {"upxtimechart.smchsteuerkanaldescr",
     "Über den Steuerkanal kann das Gerät das Diagramm steuern: Clear löscht alle Kurven, die Zeit läuft "
     "weiter; Reset löscht die Kurven und setzt die Zeit auf null. Beispiel mit #7 als Steuerkanal: "
     "#7SReset;"},
    {"upxtimechart.schformatms", "s.zzz"},
    {"upxtimechart.schformatsec", "nn.ss"},
    {"upxtimechart.schformatmin", "hh:nn"},
    {"upxtimechart.schformathour", "dd. hh:00"},
    {"upxtimechart.schformatday", "dd.mm."},
    {"upxtimechart.schformatweek", "dd.mm."},
    {"upxtimechart.schformatmonth", "mm.yyyy"},
    {"upxtimechart.schformatyear", "yyyy"},
};

constexpr int kMaxUnit = 10;
constexpr TColor kGridColor = 0x808080;
constexpr int kControlClear = 1;
constexpr int kControlReset = 2;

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

double NowSeconds() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The control channel: a text input whose values the chart reacts to.
class TChartControl : public TAttachedPXElement {
public:
    explicit TChartControl(QWidget* owner) : TAttachedPXElement(owner) {
        SetClassTag("PXTimeChCntrlCH");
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
} // namespace

QString TimeChartText(std::string_view key) {
    return LookupText(kTexts, key);
}

const std::array<TColor, TPXTimeChart::kCurves + 1> TPXTimeChart::kDefaultColors = {
    0, 0x1C46F0, 0x926221, 0x0F8815, 0x4E34A7, 0x05CCFE, 0x000040, 0x6A6A6A, 0x8000FF, 0xFF8000, 0xFFFF00};

TPXTimeChart::TPXTimeChart(QWidget* owner)
    : TPXElement(owner), title_(new QLabel(this)), plot_(new TChartPlot(this)),
      dateMarks_(new TChartDateTimeSource), control_(new TChartControl(this)) {
    SetClassTag("PXTimeChart");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    receiver = true;
    connectNotification = true;
    binding.changed = true;
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    curves_[1].element = this;
    for (int i = 2; i <= kCurves; ++i) {
        auto* sub = new TSubElement(this, "PXTimeChrtCH" + std::to_string(i), kIONumericIn);
        curves_[size_t(i)].element = sub;
    }
    for (int i = 1; i <= kCurves; ++i)
        curves_[size_t(i)].color = kDefaultColors[size_t(i)];
    // The receive thread only reads the text; the work waits for the GUI thread.
    control_->OnString = [this](TAttachedPXElement* e) {
        if (StartsWithNoCase(e->binding.currentText, "clear"))
            PostTrigger(kControlClear);
        if (StartsWithNoCase(e->binding.currentText, "reset"))
            PostTrigger(kControlReset);
    };
    BuildPlot();
    TPXElement::SetBackColor(0xF0F0F0);
    plot_->setBackground(ToQColor(0xF0F0F0));
    LanguageChanged();
    RestartTimeBase();
    resize(300, 200);
    UpdateCaption();
    timer_ = std::make_unique<TCompareTimer>([this](int64_t ms) { Sample(ms); },
                                             int(std::lround(1000 * dutycycle_.load())));
}

TPXTimeChart::~TPXTimeChart() {
    timer_.reset();
}

TPXElement* TPXTimeChart::Factory(TSheet* sheet) {
    auto* e = new TPXTimeChart(sheet);
    e->show();
    return e;
}

TPXElement* TPXTimeChart::Duplicate() {
    return DuplicateInstrument(*this, &Factory);
}

// ---- chart set-up ----

void TPXTimeChart::BuildPlot() {
    QCPAxisRect* rect = plot_->axisRect();
    plot_->legend->setVisible(false);
    for (int i = 0; i <= kYAxes; ++i) {
        TAxisSettings& a = axes_[size_t(i)];
        a.marks.reset(new TFixedIntervalChartSource);
        a.marks->rangeMin = 0;
        a.marks->rangeMax = 10;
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
            ax->setTicker(a.marks);
            // Outward ticks only, so hidden axes leave no gap between the shown ones.
            ax->setTickLength(0, 4);
            ax->setSubTicks(false);
            ax->grid()->setVisible(false);
            ax->grid()->setLayer("grid");
        }
        if (i > 0) {
            a.marks->rangeMin = a.min;
            a.marks->rangeMax = a.max;
        }
        ApplyAxisLook(i);
    }
    const QPen grid(ToQColor(kGridColor), 0, Qt::SolidLine);
    plot_->xAxis->grid()->setPen(grid);
    plot_->xAxis->grid()->setVisible(true);
    for (QCPAxis* ax : {axes_[1].leftAxis, axes_[1].rightAxis}) {
        ax->grid()->setPen(grid);
        ax->grid()->setVisible(true);
    }
    for (int i = 1; i <= kCurves; ++i) {
        QCPGraph* g = plot_->addGraph(plot_->xAxis, plot_->yAxis);
        g->setAdaptiveSampling(true);
        g->setAntialiased(false);
        g->setAntialiasedScatters(false);
        curves_[size_t(i)].graph = g;
        ApplyCurveStyle(i);
        g->setVisible(i <= CurveQty());
    }
    plot_->axisRect()->setBackground(QBrush(ToQColor(curveBackColor_)));
    plot_->setNotAntialiasedElements(QCP::aePlottables | QCP::aeScatters);
    axes_[0].marks->rangeMin = windowMin_;
    axes_[0].marks->rangeMax = windowMax_;
    ApplyAxisVisibility();
    ApplyTransformations();
    connect(plot_, &TChartPlot::FullViewRequested, this, [this] {
        FullView();
        Replot();
    });
}

void TPXTimeChart::ApplyCurveStyle(int i) {
    TCurve& c = curves_[size_t(i)];
    c.graph->setPen(QPen(ToQColor(c.color), c.strength));
    c.graph->setScatterStyle(QCPScatterStyle(Dot(c.color)));
}

void TPXTimeChart::ApplyAxisLook(int i) {
    TAxisSettings& a = axes_[size_t(i)];
    const QColor color = ToQColor(a.color);
    const QFont scale = FLFontToQFont(a.scaleFont), title = FLFontToQFont(a.titleFont);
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

void TPXTimeChart::ApplyAxisVisibility() {
    for (int i = 1; i <= kYAxes; ++i) {
        const TAxisSettings& a = axes_[size_t(i)];
        const bool shown = i <= axisQty_;
        a.leftAxis->setVisible(shown && a.left);
        a.rightAxis->setVisible(shown && !a.left);
    }
}

QCPAxis* TPXTimeChart::Axis(int i) const {
    const TAxisSettings& a = axes_[size_t(i)];
    return i == 0 || a.left ? a.leftAxis : a.rightAxis;
}

int TPXTimeChart::EffectiveAxis(int i) const {
    const int n = curves_[size_t(i)].axis;
    return n >= 1 && n <= axisQty_ ? n : 1;
}

void TPXTimeChart::ApplyTransformations() {
    for (int i = 1; i <= kCurves; ++i) {
        if (curves_[size_t(i)].axis > axisQty_)
            curves_[size_t(i)].axis = 1;
        curves_[size_t(i)].graph->setValueAxis(Axis(EffectiveAxis(i)));
    }
    for (int i = 1; i <= kYAxes; ++i) {
        const TAxisSettings& a = axes_[size_t(i)];
        a.leftAxis->setRange(a.min, a.max);
        a.rightAxis->setRange(a.min, a.max);
    }
    Replot();
}

void TPXTimeChart::FullView() {
    plot_->SetZoomed(false);
    ShowWindow(windowMin_, windowMax_);
    ApplyTransformations();
}

void TPXTimeChart::Replot() {
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

QString TPXTimeChart::MarkText(int axis, double value, double ratio) const {
    if (axis < 0 || axis > axisQty_)
        return QString();
    const TAxisSettings& a = axes_[size_t(axis)];
    return QString::fromStdString(
        FormatDecimals(FormatNumber(value), a.decimals + std::max(0, Magnitude(ratio)), a.fixed));
}

void TPXTimeChart::SetTimeMarks() {
    if (useTimeDate_.load()) {
        dateMarks_->setTickCount(std::max(1, axes_[0].spacing));
        plot_->xAxis->setTicker(dateMarks_);
    } else {
        plot_->xAxis->setTicker(axes_[0].marks);
    }
}

// ---- time base ----

void TPXTimeChart::ShowWindow(double a, double b) {
    windowMin_ = a;
    windowMax_ = b;
    if (useTimeDate_.load()) {
        plot_->xAxis->setRange(startTime_ + std::nearbyint(a), startTime_ + std::nearbyint(b));
    } else {
        plot_->xAxis->setRange(a, b);
        axes_[0].marks->rangeMin = a;
        axes_[0].marks->rangeMax = b;
    }
    Replot();
}

void TPXTimeChart::RestartTimeBase() {
    startTime_ = NowSeconds();
    elapsed_.store(0);
    ShowWindow(scaleTMin_, scaleTMax_);
}

// ---- sampling and draining ----

void TPXTimeChart::Sample(int64_t elapsedMs) {
    elapsed_.store(elapsed_.load() + dutycycle_.load());
    const int qty = curveQty_.load();
    std::array<double, kCurves + 1> row{};
    row[0] = useTimeDate_.load() ? NowSeconds() : double(elapsedMs) / 1000.0;
    {
        // The values are written by the receive threads under the decoder lock.
        TTerminal* t = Terminal();
        std::unique_lock<TDecoderMutex> lock;
        if (t)
            lock = std::unique_lock(t->Lock());
        for (int i = 1; i <= qty; ++i)
            row[size_t(i)] = curves_[size_t(i)].element->binding.currentValue;
    }
    buffer_.Add(std::span<const double>(row.data(), size_t(qty) + 1));
}

void TPXTimeChart::Drain() {
    bool ok;
    buffer_.BeginRead(ok);
    if (!ok)
        return;
    const int qty = CurveQty();
    std::array<QVector<QCPGraphData>, kCurves + 1> rows;
    while (buffer_.Next()) {
        const std::span<const double> r = buffer_.Get();
        for (int i = 1; i <= qty && size_t(i) < r.size(); ++i)
            rows[size_t(i)].append(QCPGraphData(r[0], r[size_t(i)]));
    }
    for (int i = 1; i <= qty; ++i)
        if (!rows[size_t(i)].isEmpty())
            curves_[size_t(i)].graph->data()->add(rows[size_t(i)], true);
}

void TPXTimeChart::Trim() {
    for (int i = 1; i <= kCurves; ++i) {
        auto data = curves_[size_t(i)].graph->data();
        if (data->size() > kMaxPoints && data->size() >= kTrimPoints)
            data->removeBefore((data->constBegin() + kTrimPoints)->key);
    }
}

void TPXTimeChart::ClearData() {
    for (int i = 1; i <= kCurves; ++i)
        curves_[size_t(i)].graph->data()->clear();
}

void TPXTimeChart::Page() {
    const double span = scaleTMax_ - scaleTMin_;
    const double elapsed = elapsed_.load();
    if (plot_->Zoomed()) {
        if (elapsed > pendingShift_ + windowMax_)
            pendingShift_ += span;
        return;
    }
    double shift = pendingShift_;
    pendingShift_ = 0;
    if (elapsed > shift + windowMax_)
        shift += span;
    if (shift > 0)
        ShowWindow(windowMin_ + shift, windowMax_ + shift);
}

void TPXTimeChart::UpdateDisplay() {
    // The changed flag stays set: the chart drains at every refresh pass.
    Drain();
    Trim();
    Page();
    Replot();
}

void TPXTimeChart::ResetValue() {
    TPXElement::ResetValue();
    timer_->Reset();
    Drain();
    ClearData();
    elapsed_.store(0);
    RestartTimeBase();
    ApplyTransformations();
}

void TPXTimeChart::StreamStart() {
    Trace("StreamStart");
    timer_->SetInterval(int(std::lround(1000 * dutycycle_.load())));
    timer_->SetRunning(true);
    if (useTimeDate_.load())
        RestartTimeBase();
}

void TPXTimeChart::StreamStop() {
    Trace("StreamStop");
    timer_->SetRunning(false);
}

void TPXTimeChart::Trigger(int argument) {
    if (argument == kControlClear) {
        ClearData();
    } else if (argument == kControlReset) {
        timer_->Reset();
        RestartTimeBase();
        Drain();
        ClearData();
        Drain();
    }
    Replot();
}

// ---- caption and layout ----

void TPXTimeChart::UpdateCaption() {
    QString text;
    if (showName_ || showUnit_) {
        if (showName_)
            text = QString::fromStdString(Denom());
        if (showUnit_ && !unit_.empty())
            text += " in " + QString::fromStdString(unit_);
    }
    title_->setText(text);
    title_->setVisible(!text.isEmpty());
    PanelResize(this);
}

void TPXTimeChart::PanelResize(QObject*) {
    if (!plot_)
        return;
    const int f = FrameWidth(), w = width(), h = height();
    const int th =
        title_->text().isEmpty() ? 0 : title_->fontMetrics().size(Qt::TextSingleLine, "Qg").height();
    title_->setGeometry(f + 6, f + 3, std::max(0, w - 2 * f - 6), th);
    if (th == 0)
        plot_->setGeometry(f, f, std::max(0, w - 2 * f), std::max(0, h - 2 * f));
    else
        plot_->setGeometry(f, f + th + 5, std::max(0, w - 2 * f), std::max(0, h - 2 * f - th - 6));
}

void TPXTimeChart::LanguageChanged() {
    static constexpr const char* kKeys[] = {"upxtimechart.schformatms",    "upxtimechart.schformatsec",
                                            "upxtimechart.schformatmin",   "upxtimechart.schformathour",
                                            "upxtimechart.schformatday",   "upxtimechart.schformatweek",
                                            "upxtimechart.schformatmonth", "upxtimechart.schformatyear"};
    QStringList formats;
    for (const char* k : kKeys)
        formats << TimeChartText(k);
    dateMarks_->SetFormats(formats);
    Replot();
}

void TPXTimeChart::ShowCompileState() {
    bool allEmpty = binding.formulaEmpty, allValid = binding.formulaValid || binding.formulaEmpty;
    for (int i = 2; i <= CurveQty(); ++i) {
        const TPXElement* e = curves_[size_t(i)].element;
        allEmpty = allEmpty && e->binding.formulaEmpty;
        allValid = allValid && (e->binding.formulaValid || e->binding.formulaEmpty);
    }
    SetPenColor(allEmpty   ? px_color::kSilver
                : allValid ? px_color::kCompileValid
                           : px_color::kCompileInvalid);
}

// ---- setters ----

void TPXTimeChart::SwitchCurveEntries() const {
    SaveEntriesUpTo(curveEntries, CurveQty());
}

void TPXTimeChart::SwitchAxisEntries() const {
    SaveEntriesUpTo(axisEntries, axisQty_);
}

void TPXTimeChart::GetCurveQty(int& v) const {
    v = CurveQty();
    SwitchCurveEntries();
}

void TPXTimeChart::SetCurveQty(int& v) {
    v = std::clamp(v, 1, kCurves);
    if (v == CurveQty())
        return;
    {
        // The sampling thread reads the count; the row width follows under the buffer's lock.
        curveQty_.store(v);
        buffer_.SetWidth(v + 1);
    }
    for (int i = 1; i <= kCurves; ++i)
        curves_[size_t(i)].graph->setVisible(i <= v);
    SwitchCurveEntries();
    Replot();
}

void TPXTimeChart::GetCurveSource(int i, std::string& v) const {
    curves_[size_t(i)].element->GetSource(v);
}

void TPXTimeChart::SetCurveSource(int i, std::string& v) {
    CutToChars(v, kMaxSource);
    curves_[size_t(i)].element->SetSource(v);
    SourceChanged();
}

void TPXTimeChart::SetCurveColor(int i, uint32_t& v) {
    v &= 0xFFFFFF;
    curves_[size_t(i)].color = v;
    ApplyCurveStyle(i);
    Replot();
}

void TPXTimeChart::SetCurveStrength(int i, int& v) {
    v = std::clamp(v, 1, 50);
    curves_[size_t(i)].strength = v;
    ApplyCurveStyle(i);
    Replot();
}

void TPXTimeChart::GetCurveAxis(int i, int& v) const {
    v = curves_[size_t(i)].axis;
    if (TraceEnabled())
        Trace("TPXTimeChart.GetCurveAxis:Curve:" + std::to_string(i) + " Axis:" + std::to_string(v));
}

void TPXTimeChart::SetCurveAxis(int i, int& v) {
    if (v > axisQty_)
        v = 1;
    curves_[size_t(i)].axis = std::clamp(v, 1, kYAxes);
    v = curves_[size_t(i)].axis;
    ApplyTransformations();
}

void TPXTimeChart::GetAxisQty(int& v) const {
    v = axisQty_;
    SwitchAxisEntries();
}

void TPXTimeChart::SetAxisQty(int& v) {
    v = std::clamp(v, 1, kYAxes);
    if (v == axisQty_)
        return;
    axisQty_ = v;
    ApplyAxisVisibility();
    SwitchAxisEntries();
    ApplyTransformations();
}

void TPXTimeChart::SetYMin(int i, double& v) {
    TAxisSettings& a = axes_[size_t(i)];
    if (v >= a.max)
        a.max = v + (a.max - a.min);
    a.min = v;
    a.marks->rangeMin = a.min;
    a.marks->rangeMax = a.max;
    ApplyTransformations();
}

void TPXTimeChart::SetYMax(int i, double& v) {
    TAxisSettings& a = axes_[size_t(i)];
    if (v <= a.min)
        a.min = v - (a.max - a.min);
    a.max = v;
    a.marks->rangeMin = a.min;
    a.marks->rangeMax = a.max;
    ApplyTransformations();
}

void TPXTimeChart::SetSpacing(int i, int& v) {
    v = std::max(v, 1);
    axes_[size_t(i)].spacing = v;
    if (i == 0)
        dateMarks_->setTickCount(v);
    if (i <= axisQty_)
        axes_[size_t(i)].marks->count = v;
    Replot();
}

void TPXTimeChart::SetDecimal(int i, int& v) {
    v = std::clamp(v, 0, 20);
    axes_[size_t(i)].decimals = v;
    Replot();
}

void TPXTimeChart::SetFixDecimal(int i, bool& v) {
    axes_[size_t(i)].fixed = v;
    Replot();
}

void TPXTimeChart::SetAxisTitle(int i, std::string& v) {
    axes_[size_t(i)].title = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXTimeChart::SetShowAxisTitle(int i, bool& v) {
    axes_[size_t(i)].showTitle = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXTimeChart::SetAxisLeft(int i, bool& v) {
    if (i == 0)
        return;
    axes_[size_t(i)].left = v;
    ApplyAxisVisibility();
    ApplyTransformations();
}

void TPXTimeChart::SetAxisColor(int i, uint32_t& v) {
    v &= 0xFFFFFF;
    axes_[size_t(i)].color = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXTimeChart::SetScaleFont(int i, TFLFont& v) {
    axes_[size_t(i)].scaleFont = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXTimeChart::SetTitleFont(int i, TFLFont& v) {
    axes_[size_t(i)].titleFont = v;
    ApplyAxisLook(i);
    Replot();
}

void TPXTimeChart::SetScaleTMin(double& v) {
    if (v >= scaleTMax_)
        scaleTMax_ = v + (scaleTMax_ - scaleTMin_);
    scaleTMin_ = v;
    if (useTimeDate_.load())
        RestartTimeBase();
    else
        ShowWindow(scaleTMin_, scaleTMax_);
}

void TPXTimeChart::SetScaleTMax(double& v) {
    if (v <= scaleTMin_)
        scaleTMin_ = v - (scaleTMax_ - scaleTMin_);
    scaleTMax_ = v;
    if (useTimeDate_.load())
        RestartTimeBase();
    else
        ShowWindow(scaleTMin_, scaleTMax_);
}

void TPXTimeChart::SetDutyCycle(double& v) {
    v = std::clamp(v, 0.01, 60.0);
    dutycycle_.store(v);
}

void TPXTimeChart::SetUseTimeDate(bool& v) {
    if (v == useTimeDate_.load())
        return;
    ClearData();
    timer_->Reset();
    useTimeDate_.store(v);
    SetTimeMarks();
    RestartTimeBase();
}

void TPXTimeChart::SetUnit(std::string& v) {
    CutToChars(v, kMaxUnit);
    unit_ = v;
    UpdateCaption();
}

void TPXTimeChart::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
}

void TPXTimeChart::SetShowUnit(bool& v) {
    showUnit_ = v;
    UpdateCaption();
}

void TPXTimeChart::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*title_);
}

void TPXTimeChart::SetFont(TFLFont& v) {
    SetWidgetFLFont(*title_, v);
    const QFont f = FLFontToQFont(v);
    plot_->xAxis->setTickLabelFont(f);
    axes_[1].leftAxis->setTickLabelFont(f);
    axes_[1].rightAxis->setTickLabelFont(f);
    UpdateCaption();
    Replot();
    emit SelectionFrameFollow();
}

void TPXTimeChart::SetBackColor(TColor color) {
    TPXElement::SetBackColor(color);
    plot_->setBackground(ToQColor(color));
    Replot();
}

void TPXTimeChart::SetCurveBackColor(uint32_t& v) {
    v &= 0xFFFFFF;
    curveBackColor_ = v;
    plot_->axisRect()->setBackground(QBrush(ToQColor(v)));
    Replot();
}

void TPXTimeChart::GetControlSource(std::string& v) const {
    control_->GetSource(v);
}

void TPXTimeChart::SetControlSource(std::string& v) {
    control_->SetSource(v);
}
