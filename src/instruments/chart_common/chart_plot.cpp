/*
 * Computes axis marks and turns mouse input into changes of the plot's axis ranges. When an axis
 * asks for marks, the fixed-interval source derives a step from the visible share of its nominal
 * range and lists the marks, while the date-time source picks a calendar step and remembers it so
 * that the labels can use the matching format. The plot widget's press, move and release handlers
 * share the press position and two pan flags, which tell a right click from a pan. Zooming and
 * panning set the ranges of the visible axes, mark the view as zoomed and queue a replot.
 */
#include "instruments/chart_common/chart_plot.h"

#include <algorithm>
#include <cmath>

namespace {
// Bounds the refinement loops, so a zoom of zero or infinity, which no factor brings into the
// band, still ends.
constexpr int kMaxRounds = 1000;
constexpr double kZeroTolerance = 1e-12;

// Sums of steps can miss zero by a rounding error. Anything below a 1e-12 part of the step becomes
// exactly 0, so such a mark is not labelled as a tiny number.
double CleanZero(double v, double step) {
    return std::abs(v) < std::abs(step) * kZeroTolerance ? 0.0 : v;
}
} // namespace

// Counts the divisions or multiplications by ten that bring x to 1 or across it: 50 becomes 5,
// then 0.5, which gives 2. Zero never reaches 1, so the limit of 100 rounds ends the loop and the
// result is -100.
int Magnitude(double x) {
    x = std::abs(x);
    int n = 0;
    if (x > 1) {
        while (x > 1 && n < 100) {
            x /= 10;
            ++n;
        }
        return n;
    }
    while (x < 1 && n < 100) {
        x *= 10;
        ++n;
    }
    return -n;
}

// ---- fixed-interval marks ----

double TFixedIntervalChartSource::RefinedStep(double zoom, double step) const {
    // One counter serves both loops below, so their rounds are limited together.
    int rounds = 0;
    if (mode != 0) {
        // In this mode a zoom between 0.7 and 1.3 leaves the step alone. With zoom 0.5 and step 1
        // one round gives step 0.5 and zoom 1.
        while (zoom <= 0.7 && rounds++ < kMaxRounds) {
            step /= 2;
            zoom *= 2;
        }
        while (zoom >= 1.3 && rounds++ < kMaxRounds) {
            step *= 2;
            zoom /= 2;
        }
        return step;
    }
    // The first pass runs with factor 1 and so changes nothing but the choice of the next factor.
    // A zoom of 0.8 therefore leaves at once with the step as it was.
    double factor = 1;
    if (zoom < 1) {
        do {
            step /= factor;
            zoom *= factor;
            // The largest of 10, 5 and 2 that does not take the zoom past 0.7 is used, with 2 as
            // the last resort. Zoom 0.1 takes 5 (giving 0.5), then 2 (giving 1), so the step ends
            // at a tenth.
            factor = 10 * zoom <= 0.7 ? 10 : 5 * zoom <= 0.7 ? 5 : 2;
        } while (!(zoom > 0.7) && ++rounds < kMaxRounds);
    } else {
        do {
            step *= factor;
            zoom /= factor;
            // The mirror case for zooming out: zoom 20 takes 10, then 2, and the step ends twenty
            // times as large.
            factor = zoom / 10 >= 1.3 ? 10 : zoom / 5 >= 1.3 ? 5 : 2;
        } while (!(zoom < 1.3) && ++rounds < kMaxRounds);
    }
    return step;
}

std::vector<TFixedIntervalChartSource::TMark> TFixedIntervalChartSource::Marks(double p, double q) const {
    std::vector<TMark> marks;
    const double r = rangeMax - rangeMin;
    // Written as negated comparisons so that NaN limits are refused too. A count below 1 would
    // make the base step infinite or negative.
    if (!(p < q) || !(r > 0) || !(q - p > 0) || count < 1)
        return marks;
    const double baseStep = r / count;
    const double step = RefinedStep((q - p) / r, baseStep);
    // An extreme zoom can drive the step to zero or infinity within the allowed rounds, and
    // neither can place marks.
    if (!(step > 0) || !std::isfinite(step))
        return marks;
    // Marks lie on multiples of the step counted from rangeMin. The quotient is cut towards zero,
    // so with rangeMin 0 and step 1 a p of 1.5 starts at 1, just before the visible range, and a p
    // of -1.5 starts at -1, inside it.
    const double first = CleanZero(std::trunc((p - rangeMin) / step) * step + rangeMin, step);
    double n = std::trunc((q - first) / step) + 1;
    // The comparison also fails for NaN. Too many marks shrink to one instead of being cut off at
    // the limit, and the cast to int below stays in range.
    if (!(n <= kMaxMarks))
        n = 1;
    double value = first;
    // The test against q matters when the first mark already lies beyond q, which the count of at
    // least 1 does not rule out.
    for (int k = 0; k < int(n) && value <= q; ++k) {
        double v = CleanZero(value, step);
        // Rounds to twelve decimals to drop addition errors: 0.30000000000000004 becomes 0.3. The
        // next mark is built on the rounded value, so the errors do not pile up.
        v = std::round(v * 1e12) / 1e12;
        marks.push_back({v, baseStep / step});
        value = v + step;
    }
    return marks;
}

void TFixedIntervalChartSource::generate(const QCPRange& range, const QLocale& locale, QChar formatChar,
                                         int precision, QVector<double>& ticks, QVector<double>* subTicks,
                                         QVector<QString>* tickLabels) {
    // The base class is not called, so the old contents must be cleared here. Sub-ticks stay
    // empty, and labels are added in step with the ticks so that both lists have the same length.
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    for (const TMark& m : Marks(range.lower, range.upper)) {
        ticks.append(m.value);
        if (tickLabels)
            tickLabels->append(OnGetMarkText ? OnGetMarkText(m.value, m.ratio)
                                             : locale.toString(m.value, formatChar.toLatin1(), precision));
    }
}

// ---- date-time marks ----

QString TChartDateTimeSource::ToQtFormat(const QString& format) {
    // Works character by character: "dd.mm.yyyy hh:nn" becomes "dd.MM.yyyy hh:mm". Each character
    // is mapped once, so an n turned into m is not turned into M afterwards.
    QString out;
    for (QChar c : format)
        out += c == 'm' ? QChar('M') : c == 'n' ? QChar('m') : c;
    return out;
}

void TChartDateTimeSource::SetFormats(const QStringList& formats) {
    // The position in the list is the TStep value, so the order of the formats must follow that
    // enum. A shorter list is allowed.
    formats_.clear();
    for (const QString& f : formats)
        formats_ << ToQtFormat(f);
}

namespace {
// A month as the chart library counts it when it steps by whole months.
constexpr double kMonthSeconds = 30 * 86400.0;
// 360 days, not a calendar year, so that twelve month steps make exactly one year step.
constexpr double kYearSeconds = 12 * kMonthSeconds;
} // namespace

TChartDateTimeSource::TStep TChartDateTimeSource::StepOf(double s) {
    // Each limit belongs to the next larger unit: 10 gives kSec, 60 and 600 give kMin, 3600 gives
    // kHour.
    return s < 1               ? kMs
           : s < 60            ? kSec
           : s < 3600          ? kMin
           : s < 86400         ? kHour
           : s < 7 * 86400     ? kDay
           : s < kMonthSeconds ? kWeek
           : s < kYearSeconds  ? kMonth
                               : kYear;
}

double TChartDateTimeSource::StepFor(double span, int count) {
    // The steps the time axis knows: ten seconds, minute, ten minutes, hour, day, week, month,
    // year; beyond that whole years.
    static constexpr double kStepList[] = {10, 60, 600, 3600, 86400, 7 * 86400, kMonthSeconds, kYearSeconds};
    // Half an hour at 5 intervals wants 360 seconds and gets the 600 second step, so 3 intervals.
    // A count below 1 is taken as 1.
    const double wanted = span / std::max(1, count);
    for (double step : kStepList)
        if (step >= wanted)
            return step;
    // A wanted step of 1.5 years becomes 2 years.
    return std::ceil(wanted / kYearSeconds) * kYearSeconds;
}

double TChartDateTimeSource::getTickStep(const QCPRange& range) {
    // The ticker asks for the step before it asks for labels, and getTickLabel relies on the value
    // kept here.
    lastStep_ = StepFor(range.size(), tickCount());
    // Days and weeks keep the time of day, months and years the day of the month.
    mDateStrategy = lastStep_ >= kMonthSeconds ? dsUniformDayInMonth
                    : lastStep_ >= 86400       ? dsUniformTimeInDay
                                               : dsNone;
    return lastStep_;
}

QString TChartDateTimeSource::getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                                           int precision) {
    // A step without a format of its own keeps the format set last.
    const int step = StepOf(lastStep_);
    if (step < formats_.size())
        setDateTimeFormat(formats_[step]);
    return QCPAxisTickerDateTime::getTickLabel(tick, locale, formatChar, precision);
}

// ---- plot widget ----

TChartPlot::TChartPlot(QWidget* parent) : QCustomPlot(parent) {
    // In custom mode the rectangle only reports its result. RectDone then decides between zooming
    // and the full view.
    setSelectionRectMode(QCP::srmCustom);
    QPen pen(Qt::black, 2);
    selectionRect()->setPen(pen);
    connect(selectionRect(), &QCPSelectionRect::accepted, this, &TChartPlot::RectDone);
}

std::vector<QCPAxis*> TChartPlot::ShownAxes(bool horizontalOnly) const {
    std::vector<QCPAxis*> out;
    for (QCPAxis* a : axisRect()->axes())
        if (a->visible() && (!horizontalOnly || a->orientation() == Qt::Horizontal))
            out.push_back(a);
    return out;
}

// The queued refresh policy redraws the buffers at once but leaves the widget update to the event
// loop. An immediate repaint from inside a paint event would recurse.
void TChartPlot::paintEvent(QPaintEvent* event) {
    // Settings only queue a redraw. A paint that comes first, such as the edit mode's image of
    // the chart taken right after a project is read, would show the plot as it was before.
    if (mReplotQueued && !mReplotting)
        replot(rpQueuedRefresh);
    QCustomPlot::paintEvent(event);
}

void TChartPlot::ZoomTo(const QRect& rect) {
    for (QCPAxis* a : ShownAxes(false)) {
        const bool h = a->orientation() == Qt::Horizontal;
        // Pixel rows count downwards, so the bottom edge gives the lower limit of a vertical axis.
        const double lo = a->pixelToCoord(h ? rect.left() : rect.bottom());
        const double hi = a->pixelToCoord(h ? rect.right() : rect.top());
        a->setRange(QCPRange(lo, hi));
    }
    zoomed_ = true;
    replot(rpQueuedReplot);
}

void TChartPlot::PanBy(QPointF delta, bool horizontalOnly) {
    for (QCPAxis* a : ShownAxes(horizontalOnly)) {
        const bool h = a->orientation() == Qt::Horizontal;
        const double d = h ? delta.x() : delta.y();
        // The range moves against the drag so that the curve follows the mouse. On an axis showing
        // 0 to 100 over 500 pixels, 50 pixels to the right give -10 to 90.
        const double from = a->pixelToCoord(0), to = a->pixelToCoord(d);
        a->moveRange(from - to);
    }
    zoomed_ = true;
    replot(rpQueuedReplot);
}

void TChartPlot::ZoomAt(QPointF pos, double factor) {
    for (QCPAxis* a : ShownAxes(false)) {
        const bool h = a->orientation() == Qt::Horizontal;
        // The value under pos stays where it is: a range of 0 to 10 scaled by 0.5 around 2 becomes
        // 1 to 6.
        a->scaleRange(factor, a->pixelToCoord(h ? pos.x() : pos.y()));
    }
    zoomed_ = true;
    replot(rpQueuedReplot);
}

void TChartPlot::RectDone(const QRect& rect, QMouseEvent*) {
    // Dragged towards the top left: back to the full view.
    if (rect.width() < 0 || rect.height() < 0) {
        emit FullViewRequested();
        return;
    }
    // Too small to be meant as a zoom, such as the rectangle a plain click leaves.
    if (rect.width() < 3 || rect.height() < 3)
        return;
    ZoomTo(rect.normalized());
}

void TChartPlot::mousePressEvent(QMouseEvent* event) {
    // Kept for whichever button is pressed, because the move and release handlers measure the
    // click distance from here.
    pressPos_ = event->pos();
    if (event->button() == Qt::RightButton) {
        panning_ = true;
        panStarted_ = false;
        panLast_ = event->position();
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        QCustomPlot::mousePressEvent(event);
}

void TChartPlot::mouseMoveEvent(QMouseEvent* event) {
    if (panning_) {
        // A right click that shakes a little opens the menu instead of moving the view.
        if (!panStarted_ && (event->pos() - pressPos_).manhattanLength() < kClickSlop)
            return;
        // Stays set until the button is released, so a pan that returns to its start does not open
        // the menu.
        panStarted_ = true;
        // On the first step panLast_ is still the press position, so the pixels held back by the
        // click distance are made up for. Ctrl is read on each move and can change during a drag.
        PanBy(event->position() - panLast_, event->modifiers() & Qt::ControlModifier);
        panLast_ = event->position();
        event->accept();
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
    emit PointerMoved(event->position());
}

void TChartPlot::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = (event->pos() - pressPos_).manhattanLength() < kClickSlop;
    if (event->button() == Qt::RightButton) {
        // Read before the flags are reset below.
        const bool menu = panning_ && !panStarted_;
        panning_ = false;
        panStarted_ = false;
        event->accept();
        if (menu)
            emit MenuRequested(event->pos());
        return;
    }
    // The base class finishes the selection rectangle first, so a listener to Clicked runs after
    // RectDone.
    QCustomPlot::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && click)
        emit Clicked(event->position());
}

void TChartPlot::leaveEvent(QEvent* event) {
    QCustomPlot::leaveEvent(event);
    emit PointerLeft();
}

void TChartPlot::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // An ignored wheel event goes on to the parent widget, which can scroll with it.
        event->ignore();
        return;
    }
    // A usual wheel notch is 120 units, and finer devices give fractions. Two notches forward give
    // 0.85 squared, about 0.72, and the same way back restores the range.
    const double steps = event->angleDelta().y() / 120.0;
    ZoomAt(event->position(), std::pow(0.85, steps));
    event->accept();
}
