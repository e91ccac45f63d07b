#pragma once
// The plottables of the charts, drawn decimated to the pixels they cover: a curve of 100000
// points on a plot a few hundred pixels wide draws a few thousand line points, so ten such
// curves fit in a frame at 60 per second. What shows is the same as drawing every point with a
// 1-pixel pen: the time chart's graph keeps the first, lowest, highest and last value of every
// pixel column; the XY chart's curve leaves out a point that falls on the pixel of the point
// before. Every drawn point carries the curve's 2 by 2 pixel marker in the pen colour.
#include <limits>
#include <qcustomplot.h>

// Points whose sort key (time, or the XY chart's running index) lies beyond the limit stay in
// the data but are not drawn: a paused chart keeps collecting and shows what it had.
class TDrawLimit {
public:
    void SetDrawLimit(double sortKey) { drawLimit_ = sortKey; }
    double DrawLimit() const { return drawLimit_; }

protected:
    ~TDrawLimit() = default;
    double drawLimit_ = std::numeric_limits<double>::infinity();
};

// A time chart curve: points sorted by time.
class TDecimatedGraph : public QCPGraph, public TDrawLimit {
    Q_OBJECT
public:
    TDecimatedGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}
    // The points this curve draws now, in pixels (for tests).
    QPolygonF DrawnPoints() const;

protected:
    void draw(QCPPainter* painter) override;
};

// An XY chart curve: points in the order received.
class TDecimatedCurve : public QCPCurve, public TDrawLimit {
    Q_OBJECT
public:
    TDecimatedCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPCurve(keyAxis, valueAxis) {}
    QPolygonF DrawnPoints() const;

protected:
    void draw(QCPPainter* painter) override;
};
