/*
 * Records the current values of the curve inputs at a fixed period and draws them over a time
 * window that turns page by page. Sample, on the sampling thread, advances elapsed_ and adds a row
 * to buffer_; Drain later moves the rows into the graphs during the display pass, so sampling does
 * not touch the graphs. The window is kept in seconds from the start of the time base, and
 * ShowWindow adds startTime_ when the axis shows clock time. StreamStart and StreamStop run and
 * halt the timer.
 */
#include "instruments/time_chart/time_chart.h"

#include "instruments/chart_common/chart_curves.h"
#include "instruments/chart_common/chart_texts.h"
#include "instruments/chart_common/chart_tools.h"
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
// The property listing builds its keys from the prefix "upxtimechart.smch" and a short name, so
// "scalex" finds "upxtimechart.smchscalex"; renaming a key here breaks that lookup. In the
// schformat entries nn is minutes and mm is months, unlike the Qt patterns in BottomText.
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

// Seconds since the epoch with a millisecond fraction, the unit in which QCustomPlot's date axis
// expects its coordinates.
double NowSeconds() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}
} // namespace

QString TimeChartText(std::string_view key) {
    return LookupText(kTexts, key);
}

// The timer is created last because its callback reads the curves, the buffer and the time base,
// which must be set up by then. The default period of 0.2 s gives an interval of 200 ms.
TPXTimeChart::TPXTimeChart(QWidget* owner)
    : TPXChart(owner, {"PXTimeChrtCH", "PXTimeChCntrlCH", true}), dateMarks_(new TChartDateTimeSource) {
    SetClassTag("PXTimeChart");
    entrySet = entrySetOfClass;
    connectNotification = true;
    refreshEveryPass = true; // the time axis moves on without new values
    // Graph(i) casts each curve to QCPGraph without a check, so this factory must return a class
    // derived from it.
    AddCurves([](QCPAxis* key, QCPAxis* value) { return new TDecimatedGraph(key, value); });
    tools_ = new TChartTools(*this);
    axes_[0].marks->rangeMin = windowMin_;
    axes_[0].marks->rangeMax = windowMax_;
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
    // The members keep the window relative to the time base in both modes. With clock time, only
    // the axis range is moved by startTime_, so a window of 20 to 40 shows the stretch from 20 to
    // 40 s after the start.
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
    // Counts nominal periods: five cycles of 0.2 s add 1 s. Page compares this sum with the
    // window, while the points get their x from the timer or the clock.
    elapsed_.store(elapsed_.load() + dutycycle_.load());
    const int qty = curveQty_.load();
    std::array<double, kCurves + 1> row{};
    row[0] = useTimeDate_.load() ? NowSeconds() : double(elapsedMs) / 1000.0;
    {
        // The values are written by the receive threads under the decoder lock.
        TTerminal* t = Terminal();
        // Stays empty without a terminal; the values are then read unlocked. The block ends before
        // buffer_.Add, so the decoder lock is not held while the row is stored.
        std::unique_lock<TDecoderMutex> lock;
        if (t)
            lock = std::unique_lock(t->Lock());
        for (int i = 1; i <= qty; ++i)
            row[size_t(i)] = curves_[size_t(i)].element->binding.currentValue;
    }
    // Column 0 is the time and column i belongs to curve i, so two curves make a row of three
    // numbers.
    buffer_.Add(std::span<const double>(row.data(), size_t(qty) + 1));
}

// Collects the rows into one batch per curve, so that each graph is extended once per pass and not
// once per point. The true passed to add promises that the batch is in ascending time order, and
// the container then skips sorting it.
void TPXTimeChart::Drain() {
    const int qty = CurveQty();
    std::array<QVector<QCPGraphData>, kCurves + 1> rows;
    DrainRows(buffer_, qty, [&](int i, std::span<const double> r) {
        rows[size_t(i)].append(QCPGraphData(r[0], r[size_t(i)]));
    });
    for (int i = 1; i <= qty; ++i)
        if (!rows[size_t(i)].isEmpty())
            Graph(i)->data()->add(rows[size_t(i)], true);
}

// Covers curves beyond the current quantity as well, so that raising the count later does not
// bring old points back.
void TPXTimeChart::ClearData() {
    for (int i = 1; i <= kCurves; ++i)
        Graph(i)->data()->clear();
}

// Turns the window by its own width once the elapsed time has passed its right edge. With a scale
// of 0 to 20, an elapsed time of 20.2 gives a shift of 20 and the window 20 to 40.
void TPXTimeChart::Page() {
    const double span = scaleTMax_ - scaleTMin_;
    const double elapsed = elapsed_.load();
    // A zoomed or paused view stays; the pages it missed are turned when it goes live again.
    if (plot_->Zoomed() || Paused()) {
        // While the view is held, the window stays and the missed pages add up: from 0 to 20, the
        // shift becomes 20 after 20 s and 40 after 40 s. Going live at 45 s then shows 40 to 60 in
        // one step.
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

// Draining and trimming go on during a pause, so the buffer keeps being emptied and no samples
// wait for the pause to end; only the redraw is held back.
void TPXTimeChart::UpdateDisplay() {
    Drain();
    for (int i = 1; i <= kCurves; ++i)
        TrimPoints(*Graph(i)->data());
    Page();
    if (!Paused())
        Replot();
}

// Page turns nothing while the plot is zoomed, so the full view has to be restored first.
void TPXTimeChart::ShowLive() {
    FullView();
    Page();
}

void TPXTimeChart::ResetValue() {
    TPXElement::ResetValue();
    Emptied();
    timer_->Reset();
    // Rows still waiting in the buffer go into the graphs first, so that ClearData removes them
    // too; otherwise they would reappear at the next display pass.
    Drain();
    ClearData();
    elapsed_.store(0);
    // A restart ends a zoom too, or paging would stay suspended until the user zooms out.
    plot_->SetZoomed(false);
    // Pages left over from the old time base would push the restarted window forward.
    pendingShift_ = 0;
    RestartTimeBase();
    ApplyTransformations();
}

namespace {
struct TTimeChartRun : TRunData {
    std::array<QSharedPointer<QCPGraphDataContainer>, TPXChart::kCurves + 1> curves;
    double elapsed = 0, windowMin = 0, windowMax = 0, startTime = 0;
    int64_t timerElapsed = 0;
};
} // namespace

// Waiting rows are drained first so that they travel with the curves. The run data shares the
// graphs' data containers through the shared pointers and copies no points.
std::unique_ptr<TRunData> TPXTimeChart::TakeRunData() {
    // Disconnected (the project is read in anew only then): the sampling thread is still.
    Drain();
    auto run = std::make_unique<TTimeChartRun>();
    for (int i = 1; i <= kCurves; ++i)
        run->curves[size_t(i)] = Graph(i)->data();
    run->elapsed = elapsed_.load();
    run->windowMin = windowMin_;
    run->windowMax = windowMax_;
    run->startTime = startTime_;
    run->timerElapsed = timer_->StoppedElapsed();
    return run;
}

void TPXTimeChart::GiveRunData(TRunData& data) {
    auto* run = dynamic_cast<TTimeChartRun*>(&data);
    if (!run)
        return;
    for (int i = 1; i <= kCurves; ++i)
        Graph(i)->setData(run->curves[size_t(i)]);
    elapsed_.store(run->elapsed);
    // Must be set before ShowWindow, which adds it to the range when the axis shows clock time.
    startTime_ = run->startTime;
    timer_->SetStoppedElapsed(run->timerElapsed);
    ShowWindow(run->windowMin, run->windowMax);
}

// Clock time has moved on while disconnected, so the window must start again at the present. In
// seconds mode the time base is kept and the recording continues where it stopped.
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

void TPXTimeChart::ControlClear() {
    ClearData();
}

void TPXTimeChart::ControlReset() {
    timer_->Reset();
    plot_->SetZoomed(false);
    pendingShift_ = 0;
    RestartTimeBase();
    // The first Drain brings the old rows into the graphs for ClearData to remove; the second
    // takes in what was sampled in between.
    Drain();
    ClearData();
    Drain();
    ApplyTransformations();
}

void TPXTimeChart::LanguageChanged() {
    static constexpr const char* kKeys[] = {"upxtimechart.schformatms",    "upxtimechart.schformatsec",
                                            "upxtimechart.schformatmin",   "upxtimechart.schformathour",
                                            "upxtimechart.schformatday",   "upxtimechart.schformatweek",
                                            "upxtimechart.schformatmonth", "upxtimechart.schformatyear"};
    // The formats are handed over by position, from the finest step to the coarsest, so the order
    // of kKeys matters.
    QStringList formats;
    for (const char* k : kKeys)
        formats << TimeChartText(k);
    dateMarks_->SetFormats(formats);
    Replot();
}

// ---- read-out and data files ----

QString TPXTimeChart::BottomName() const {
    const QString time = ChartToolText("upxcharttools.stime");
    return useTimeDate_.load() ? time : time + " (" + ChartToolText("upxcharttools.sseconds") + ")";
}

// A difference is not a point in time: 90 s formatted as a date would land near 1 January 1970.
// Differences therefore appear as seconds even with clock time.
QString TPXTimeChart::BottomText(double x, bool delta) const {
    if (useTimeDate_.load() && !delta)
        return QDateTime::fromMSecsSinceEpoch(std::llround(x * 1000)).toString("yyyy-MM-dd hh:mm:ss.zzz");
    return TPXChart::BottomText(x, delta) + " " + ChartToolText("upxcharttools.sseconds");
}

std::string TPXTimeChart::BottomData(double x) const {
    if (useTimeDate_.load())
        return QDateTime::fromMSecsSinceEpoch(std::llround(x * 1000))
            .toString(Qt::ISODateWithMs)
            .toStdString();
    return TPXChart::BottomData(x);
}

// ---- setters ----

void TPXTimeChart::SetScaleTMin(double& v) {
    // Keeps the minimum below the maximum by moving the maximum along with the old width: at 0 to
    // 20, a new minimum of 30 gives 30 to 50. The width must be taken before scaleTMin_ is
    // overwritten.
    if (v >= scaleTMax_)
        scaleTMax_ = v + (scaleTMax_ - scaleTMin_);
    scaleTMin_ = v;
    if (useTimeDate_.load())
        RestartTimeBase();
    else
        ShowWindow(scaleTMin_, scaleTMax_);
}

void TPXTimeChart::SetScaleTMax(double& v) {
    // The mirror case: at 0 to 20, a new maximum of -5 gives -25 to -5.
    if (v <= scaleTMin_)
        scaleTMin_ = v - (scaleTMax_ - scaleTMin_);
    scaleTMax_ = v;
    if (useTimeDate_.load())
        RestartTimeBase();
    else
        ShowWindow(scaleTMin_, scaleTMax_);
}

void TPXTimeChart::SetDutyCycle(double& v) {
    // The clamped value is written back through the reference, so the caller sees the period in
    // force.
    v = std::clamp(v, 0.01, 60.0);
    dutycycle_.store(v);
}

void TPXTimeChart::SetUseTimeDate(bool& v) {
    // Setting the same value again must not erase the recorded curves.
    if (v == useTimeDate_.load())
        return;
    // The x values change between seconds of the timer and seconds since the epoch, so old points
    // would not fit the new axis. The flag is stored before the next two calls because both read
    // it.
    ClearData();
    timer_->Reset();
    useTimeDate_.store(v);
    SetTimeMarks();
    RestartTimeBase();
}
