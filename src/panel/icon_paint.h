#pragma once
// What the program's drawn pictures share: the colours, the pen, the arrow, and the painting of
// a picture made on a 32 x 32 design grid at any size.
#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <functional>

class QPainter;

namespace icon_paint {
// The outlines: dark on the light scheme, light on the dark one.
QColor Ink();
inline constexpr QColor kBlue{0x2a, 0x6f, 0xc9};
inline constexpr QColor kGreen{0x1f, 0x9d, 0x3a};
inline constexpr QColor kRed{0xd0, 0x33, 0x2b};
inline constexpr QColor kYellow{0xf2, 0xc0, 0x2c};
inline constexpr QColor kPaper{0xfd, 0xfd, 0xfd};

QPen Pen(QColor c, double w = 2.0);
// Tells apart the pictures of one size drawn for another scheme or pixel density, for caches.
int Variant();
void Arrow(QPainter& p, QPointF from, QPointF to, QColor c);
} // namespace icon_paint

// A square picture of size pixels with a transparent background, drawn by draw on the design grid;
// on a screen of higher pixel density it carries as many more pixels, so it stays sharp.
QPixmap PaintIcon(int size, const std::function<void(QPainter&)>& draw);
