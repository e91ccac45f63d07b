#pragma once
// The chart parts both charts share: the fixed-interval marks source of the value and time
// axes, the date-time marks with their per-step formats, and the plot widget with its mouse
// tools (rectangle zoom, Ctrl+wheel zoom, right-drag pan).
#include <QStringList>
#include <functional>
#include <qcustomplot.h>
#include <vector>

// The decimal order of x: 1 gives 0, 10 gives 1, 50 gives 2, 0.5 gives -1.
int Magnitude(double x);

// Axis marks at a fixed count of intervals over a nominal range, refined by 10, 5 or 2 (mode 0)
// or by 2 (other modes) as the visible range shrinks or grows.
class TFixedIntervalChartSource : public QCPAxisTicker {
public:
    static constexpr int kMaxMarks = 1000;
    struct TMark {
        double value;
        double ratio; // base step / step: how far the marks are refined
    };
    // Formats a mark; without it the value is written with the axis's number format.
    using TMarkText = std::function<QString(double value, double ratio)>;

    int mode = 0;
    int count = 5;
    double rangeMin = 0, rangeMax = 5;
    TMarkText OnGetMarkText;

    // The marks over the visible range [p, q].
    std::vector<TMark> Marks(double p, double q) const;
    // The refined step for zoom = visible span / nominal span.
    double RefinedStep(double zoom, double baseStep) const;

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override;
};

// Wall-clock marks (keys are seconds since the epoch); each step size has its own format.
class TChartDateTimeSource : public QCPAxisTickerDateTime {
public:
    enum TStep { kMs, kSec, kMin, kHour, kDay, kWeek, kMonth, kYear, kSteps };
    // The formats per step, in the date syntax of the resource texts ("nn" minutes, "mm" months).
    void SetFormats(const QStringList& formats);
    // A resource date format in Qt's syntax.
    static QString ToQtFormat(const QString& format);
    static TStep StepOf(double seconds);
    // The mark step in seconds for a visible span and an interval count: the smallest of ten
    // seconds, minute, ten minutes, hour, day, week, month and year that gives at most count
    // intervals; whole years beyond.
    static double StepFor(double span, int count);

protected:
    double getTickStep(const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

private:
    QStringList formats_;
    double lastStep_ = 1;
};

// The plot widget. Left drag zooms into the rectangle (dragged towards the top left: back to
// the full view), Ctrl+wheel zooms at the mouse, right drag pans, Ctrl+right drag pans only
// horizontally. Every visible value axis follows the same fraction. A left click and a right
// click (a press that moves less than kClickSlop pixels) are the run-mode tools' (pin a reading,
// open the menu).
class TChartPlot : public QCustomPlot {
    Q_OBJECT
public:
    static constexpr int kClickSlop = 3;
    explicit TChartPlot(QWidget* parent);
    bool Zoomed() const { return zoomed_; }
    void SetZoomed(bool on) { zoomed_ = on; }
    // Zooms all axes into the pixel rectangle.
    void ZoomTo(const QRect& rect);
    // Moves all axes (or only the time axis) by a pixel distance.
    void PanBy(QPointF delta, bool horizontalOnly);
    // Zooms all axes by factor around pos (factor < 1 zooms in).
    void ZoomAt(QPointF pos, double factor);

signals:
    // The user asked for the full view (the chart sets its window and ranges again).
    void FullViewRequested();
    void Clicked(QPointF pos);
    void MenuRequested(QPoint pos);
    // The mouse over the plot (without a button only while mouse tracking is on), and leaving it.
    void PointerMoved(QPointF pos);
    void PointerLeft();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QCPAxis*> ShownAxes(bool horizontalOnly) const;
    void RectDone(const QRect& rect, QMouseEvent* event);

    bool zoomed_ = false;
    bool panning_ = false;    // right button held
    bool panStarted_ = false; // moved far enough to be a pan, not a click
    QPointF panLast_;
    QPoint pressPos_;
};
