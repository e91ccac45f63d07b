/*
 * Draws icons from strokes on a 32-unit grid: PaintIcon prepares a scaled, transparent pixmap and
 * hands its painter to the caller's function, which can use the pen and arrow helpers here.
 */
#include "panel/icon_paint.h"

#include "panel/chrome.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace icon_paint {

QColor Ink() {
    return chrome::Color(QColor(0x33, 0x44, 0x55));
}

int Variant() {
    // The scheme takes the lowest bit and the density in percent the bits above, so the two cannot
    // collide: at density 1.5 light gives 300 and dark 301.
    return (chrome::Dark() ? 1 : 0) + 2 * qRound(qGuiApp->devicePixelRatio() * 100);
}

QPen Pen(QColor c, double w) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor c) {
    p.setPen(Pen(c, 2.2));
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The lower bound of 1 avoids a division by zero when both ends coincide.
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.drawLine(to, to - u * 5 + n * 4);
    p.drawLine(to, to - u * 5 - n * 4);
}

} // namespace icon_paint

QPixmap PaintIcon(int size, const std::function<void(QPainter&)>& draw) {
    // The highest density of the screens: a picture moved to another screen is scaled down.
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The pixmap's density is applied by the painter already, so this scales logical units only:
    // size 16 at density 2 makes one grid unit half a logical pixel, or one real pixel.
    p.scale(size / 32.0, size / 32.0);
    if (draw)
        draw(p);
    p.end();
    return pm;
}
