#include "instruments/chart_common/chart_curves.h"

#include <algorithm>
#include <cmath>

namespace {
// Far outside any plot, but small enough for the painter's integer arithmetic.
constexpr double kPixelLimit = 1e6;

// Pixel of a coordinate on a linear axis: offset + scale * coordinate.
struct TLinearMap {
    double offset = 0, scale = 0;
    explicit TLinearMap(const QCPAxis* axis) {
        if (!axis)
            return;
        const QCPRange r = axis->range();
        const double lo = axis->coordToPixel(r.lower), hi = axis->coordToPixel(r.upper);
        scale = r.size() != 0 ? (hi - lo) / r.size() : 0;
        offset = lo - scale * r.lower;
    }
    double operator()(double v) const { return std::clamp(offset + scale * v, -kPixelLimit, kPixelLimit); }
};

// The pixel mapping of a plottable's two axes; not valid (nothing to draw) without both axes.
struct TPixelMap {
    const QCPAxis* keyAxis;
    bool valid, horizontal;
    TLinearMap key, value;
    TPixelMap(const QCPAxis* k, const QCPAxis* v)
        : keyAxis(k), valid(k && v), horizontal(valid && k->orientation() == Qt::Horizontal),
          key(valid ? k : nullptr), value(valid ? v : nullptr) {}
    // A point in plot pixels from pixel positions along the key and the value axis.
    QPointF Point(double k, double v) const { return horizontal ? QPointF(k, v) : QPointF(v, k); }
};

void DrawPoints(QCPPainter* painter, const QPolygonF& points, const QPen& pen, bool line, bool markers) {
    if (points.isEmpty())
        return;
    if (line && pen.style() != Qt::NoPen) {
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(points);
    }
    if (markers) {
        // Along a drawn line a marker next to the one before adds no pixel the line does not
        // cover; without the line every point keeps its marker.
        const double gap = line ? 2 : 0;
        QVector<QRect> dots; // whole pixels: the painter fills these without path arithmetic
        dots.reserve(points.size());
        QPointF prev(-kPixelLimit, -kPixelLimit);
        for (const QPointF& p : points) {
            if (std::abs(p.x() - prev.x()) < gap && std::abs(p.y() - prev.y()) < gap)
                continue;
            prev = p;
            dots.append(QRect(int(std::floor(p.x())) - 1, int(std::floor(p.y())) - 1, 2, 2));
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(pen.color());
        painter->drawRects(dots);
    }
}
} // namespace

QPolygonF TDecimatedGraph::DrawnPoints() const {
    QPolygonF out;
    const TPixelMap m(mKeyAxis.data(), mValueAxis.data());
    if (!m.valid || mDataContainer->isEmpty())
        return out;
    const double upper = m.keyAxis->range().upper;
    const auto begin = mDataContainer->findBegin(m.keyAxis->range().lower);
    auto end =
        drawLimit_ < upper ? mDataContainer->findEnd(drawLimit_, false) : mDataContainer->findEnd(upper);
    if (end < begin)
        end = begin;
    bool open = false;
    double col = 0, first = 0, lo = 0, hi = 0, last = 0;
    const auto flush = [&] {
        if (!open)
            return;
        out << m.Point(col, first);
        if (lo != first && lo != last)
            out << m.Point(col, lo);
        if (hi != first && hi != last && hi != lo)
            out << m.Point(col, hi);
        if (last != first)
            out << m.Point(col, last);
    };
    for (auto it = begin; it != end; ++it) {
        if (std::isnan(it->value))
            continue;
        const double c = std::floor(m.key(it->key));
        const double v = m.value(it->value);
        if (!open || c != col) {
            flush();
            open = true;
            col = c;
            first = lo = hi = last = v;
        } else {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            last = v;
        }
    }
    flush();
    return out;
}

void TDecimatedGraph::draw(QCPPainter* painter) {
    DrawPoints(painter, DrawnPoints(), mPen, mLineStyle != lsNone, !mScatterStyle.isNone());
}

QPolygonF TDecimatedCurve::DrawnPoints() const {
    QPolygonF out;
    const TPixelMap m(mKeyAxis.data(), mValueAxis.data());
    if (!m.valid || mDataContainer->isEmpty())
        return out;
    double lastK = NAN, lastV = NAN;
    const auto end = std::isinf(drawLimit_) && drawLimit_ > 0 ? mDataContainer->constEnd()
                                                              : mDataContainer->findEnd(drawLimit_, false);
    for (auto it = mDataContainer->constBegin(); it != end; ++it) {
        if (std::isnan(it->key) || std::isnan(it->value))
            continue;
        const double k = std::floor(m.key(it->key)), v = std::floor(m.value(it->value));
        if (k == lastK && v == lastV)
            continue;
        lastK = k;
        lastV = v;
        out << m.Point(k, v);
    }
    return out;
}

void TDecimatedCurve::draw(QCPPainter* painter) {
    DrawPoints(painter, DrawnPoints(), mPen, mLineStyle != lsNone, !mScatterStyle.isNone());
}
