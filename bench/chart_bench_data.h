// The data of the chart frame benchmarks (10 curves of 100000 points) and the baselines they are
// measured against: the same data drawn with a bare QPainter into an image of the plot's size,
// decimated the plain way (time chart: min and max per pixel column; XY chart: consecutive points
// on the same pixel drawn once).
#pragma once

#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace chart_bench {
constexpr int kCurves = 10;
constexpr int kPoints = 100000;
constexpr int kWidth = 900, kHeight = 400;

struct TSeries {
    std::vector<double> x, y;
};

// Time chart data: keys every 0.01 s over 0..1000 s, values 1..9.
inline std::vector<TSeries> TimeData() {
    std::vector<TSeries> s(kCurves);
    for (int c = 0; c < kCurves; ++c)
        for (int k = 0; k < kPoints; ++k) {
            s[size_t(c)].x.push_back(k * 0.01);
            s[size_t(c)].y.push_back(5 + 4 * std::sin(k * 0.001 * (c + 1)) + (k % 7) * 0.05);
        }
    return s;
}

// XY chart data: closed figures over 0..20 x 0..10 that the points run round many times.
inline std::vector<TSeries> XYData() {
    std::vector<TSeries> s(kCurves);
    for (int c = 0; c < kCurves; ++c)
        for (int k = 0; k < kPoints; ++k) {
            s[size_t(c)].x.push_back(10 + 9 * std::sin(k * 0.003 * (1 + 0.1 * c)));
            s[size_t(c)].y.push_back(5 + 4 * std::cos(k * 0.002 * (1 + 0.05 * c)) + (k % 5) * 0.02);
        }
    return s;
}

inline double Px(double v, double lo, double hi, double pixels) {
    return (v - lo) / (hi - lo) * pixels;
}

// One frame of the time data over x 0..1000, y 0..10: per pixel column the first, lowest,
// highest and last value, joined in one polyline per curve.
inline void DrawMinMax(QImage& img, const std::vector<TSeries>& data) {
    img.fill(Qt::white);
    QPainter p(&img);
    QPolygonF line;
    for (const TSeries& s : data) {
        line.clear();
        int col = -1;
        double first = 0, lo = 0, hi = 0, last = 0;
        const auto flush = [&] {
            if (col < 0)
                return;
            line << QPointF(col, first) << QPointF(col, lo) << QPointF(col, hi) << QPointF(col, last);
        };
        for (size_t k = 0; k < s.x.size(); ++k) {
            const int c = int(Px(s.x[k], 0, 1000, kWidth));
            const double v = kHeight - Px(s.y[k], 0, 10, kHeight);
            if (c != col) {
                flush();
                col = c;
                first = lo = hi = last = v;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                last = v;
            }
        }
        flush();
        p.setPen(QPen(Qt::blue, 1));
        p.drawPolyline(line);
    }
}

// One frame of the XY data over x 0..20, y 0..10: a point on the same pixel as the one before
// is left out.
inline void DrawDeduplicated(QImage& img, const std::vector<TSeries>& data) {
    img.fill(Qt::white);
    QPainter p(&img);
    QPolygonF line;
    for (const TSeries& s : data) {
        line.clear();
        int lastX = -1 << 30, lastY = -1 << 30;
        for (size_t k = 0; k < s.x.size(); ++k) {
            const int px = int(Px(s.x[k], 0, 20, kWidth));
            const int py = int(kHeight - Px(s.y[k], 0, 10, kHeight));
            if (px == lastX && py == lastY)
                continue;
            lastX = px;
            lastY = py;
            line << QPointF(px, py);
        }
        p.setPen(QPen(Qt::blue, 1));
        p.drawPolyline(line);
    }
}
} // namespace chart_bench
