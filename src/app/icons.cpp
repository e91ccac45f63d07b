/*
 * Paints the program's button pictures on demand and keeps the finished pixmaps. AppIcon looks in
 * a static cache first and, on a miss, has PaintIcon run Draw, whose switch holds the drawing
 * steps of each picture. Shapes that several pictures share, such as the sheet, the disk and the
 * plug, are helpers that Draw calls before adding details on top. Helpers and cases work on one
 * painter and leave their pen and brush set, so the order of the calls decides both what covers
 * what and which colours a later step inherits.
 */
#include "app/icons.h"

#include "panel/icon_paint.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Every picture is drawn on a 32 x 32 design grid and scaled to the requested size.
using namespace icon_paint;

// Leaves the ink pen and the fill brush set on the painter, so a caller that wants another colour
// for its own marks sets it after this call.
void Document(QPainter& p, QColor fill = kPaper) {
    QPainterPath path;
    path.moveTo(7, 3);
    path.lineTo(19, 3);
    path.lineTo(26, 10);
    path.lineTo(26, 29);
    path.lineTo(7, 29);
    path.closeSubpath();
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(fill);
    p.drawPath(path);
    // The outline cuts the corner diagonally from (19, 3) to (26, 10); these two lines join the
    // same points through (19, 10), which closes the folded triangle. A polyline is never filled,
    // so the sheet's brush does not matter here.
    p.drawPolyline(QPolygonF({QPointF(19, 3), QPointF(19, 10), QPointF(26, 10)}));
}

void Floppy(QPainter& p) {
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    // The lower label runs from y 18 to 28, exactly the lower edge of the body (4 + 24), so the
    // two outlines coincide there.
    p.drawRect(QRectF(8, 18, 16, 10));
    p.setBrush(Ink());
    p.drawRect(QRectF(18, 6, 3, 5));
}

void Plug(QPainter& p, QColor body, bool apart) {
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(body);
    const double gap = apart ? 5 : 0;
    // left plug with pins
    p.drawRoundedRect(QRectF(3 - gap / 2, 11, 9, 10), 2, 2);
    p.drawLine(QPointF(12 - gap / 2, 13.5), QPointF(16 - gap / 2, 13.5));
    p.drawLine(QPointF(12 - gap / 2, 18.5), QPointF(16 - gap / 2, 18.5));
    // right socket
    p.drawRoundedRect(QRectF(16 + gap / 2, 10, 10, 12), 2, 2);
    // The outer end stays at x 30 while the socket moves, so the cable shrinks from 4 units to 1.5
    // when the halves are apart and the picture keeps its width.
    p.drawLine(QPointF(26 + gap / 2, 16), QPointF(30, 16));
    p.drawLine(QPointF(1, 16), QPointF(3 - gap / 2, 16));
}

void Frame(QPainter& p) {
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 6, 26, 20));
    p.setBrush(kBlue);
    // Drawn after the window body and with the same left edge and width, so it covers the top 4
    // units as a title bar.
    p.drawRect(QRectF(3, 6, 26, 4));
}

// The strokes run from 9 to 23 on both axes and so cross at (16, 16), the middle of the grid. Only
// the pen is changed; lines use no brush.
void Cross(QPainter& p, QColor c, double w) {
    p.setPen(Pen(c, w));
    p.drawLine(QPointF(9, 9), QPointF(23, 23));
    p.drawLine(QPointF(23, 9), QPointF(9, 23));
}

// There is no default case, so a new TIconId needs its own case here; without one nothing is drawn
// for it.
void Draw(QPainter& p, TIconId id) {
    switch (id) {
    case TIconId::New:
        Document(p);
        // Set after Document, which would otherwise replace it with the ink pen.
        p.setPen(Pen(kGreen, 2.4));
        p.drawLine(QPointF(16, 14), QPointF(16, 24));
        p.drawLine(QPointF(11, 19), QPointF(21, 19));
        break;
    case TIconId::Open: {
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kYellow.darker(115));
        p.drawRoundedRect(QRectF(3, 7, 24, 19), 2, 2);
        QPainterPath front;
        front.moveTo(7, 13);
        front.lineTo(30, 13);
        front.lineTo(26, 26);
        front.lineTo(3, 26);
        front.closeSubpath();
        p.setBrush(kYellow);
        // The front is drawn last, over the darker back. Its lower edge is shifted 4 units to the
        // left of its upper one, which makes the folder look open.
        p.drawPath(front);
        break;
    }
    case TIconId::SaveAs:
        Floppy(p);
        p.setPen(Pen(kRed, 3));
        p.drawLine(QPointF(17, 27), QPointF(29, 15));
        break;
    case TIconId::Save:
        Floppy(p);
        break;
    case TIconId::Extras:
        // Without an outline each bar is exactly 3 units high, and the corner radius of 1.5 rounds
        // its ends fully. The bars start at y 8, 15 and 22.
        p.setPen(Qt::NoPen);
        p.setBrush(Ink());
        for (int i = 0; i < 3; ++i) {
            p.drawRoundedRect(QRectF(7, 8 + i * 7, 18, 3), 1.5, 1.5);
        }
        break;
    case TIconId::Connect:
        Plug(p, kGreen, false);
        break;
    case TIconId::Disconnect:
        Plug(p, kRed, true);
        break;
    case TIconId::ClearValues:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(3, 6, 26, 14), 2, 2);
        p.setFont(QFont("DejaVu Sans", 9, QFont::Bold));
        p.drawText(QRectF(3, 6, 26, 14), Qt::AlignCenter, "0.0");
        Arrow(p, QPointF(16, 30), QPointF(16, 22), kBlue);
        break;
    case TIconId::FullWindow:
        Frame(p);
        Arrow(p, QPointF(10, 21), QPointF(22, 13), kGreen);
        break;
    case TIconId::FullScreen:
        for (QPointF c : {QPointF(4, 4), QPointF(28, 4), QPointF(4, 28), QPointF(28, 28)}) {
            // The signs point from the corner towards the middle. For the corner (28, 4) they are
            // (-1, 1), so the arrow uses the points (18, 14) and (26, 6).
            const QPointF s(c.x() < 16 ? 1 : -1, c.y() < 16 ? 1 : -1);
            Arrow(p, c + s * 10, c + s * 2, kGreen);
        }
        break;
    case TIconId::LeaveFullWindow:
        Frame(p);
        Arrow(p, QPointF(22, 13), QPointF(11, 21), kRed);
        break;
    case TIconId::LeaveFullScreen:
        for (QPointF c : {QPointF(4, 4), QPointF(28, 4), QPointF(4, 28), QPointF(28, 28)}) {
            const QPointF s(c.x() < 16 ? 1 : -1, c.y() < 16 ? 1 : -1);
            // Same points as in the full screen picture, passed in the opposite order to turn the
            // arrows round.
            Arrow(p, c + s * 2, c + s * 10, kRed);
        }
        break;
    case TIconId::Close:
        Cross(p, kRed, 3.2);
        break;
    case TIconId::Delete:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(QColor(0xdd, 0xdd, 0xdd));
        p.drawRect(QRectF(8, 10, 16, 19));
        p.drawLine(QPointF(5, 8), QPointF(27, 8));
        p.drawRect(QRectF(13, 4, 6, 4));
        p.setPen(Pen(kRed, 1.8));
        for (double x : {12.5, 16.0, 19.5}) {
            p.drawLine(QPointF(x, 13), QPointF(x, 26));
        }
        break;
    case TIconId::CatAnalogDigital:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kPaper);
        // Qt counts pie angles in sixteenths of a degree, so 180 * 16 is the upper half circle.
        // The rectangle's centre is (16, 20), which is why the needle starts there.
        p.drawPie(QRectF(2, 6, 28, 28), 0, 180 * 16);
        p.setPen(Pen(kRed, 2.2));
        p.drawLine(QPointF(16, 20), QPointF(24, 11));
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kBlue);
        p.drawRect(QRectF(6, 23, 20, 7));
        break;
    case TIconId::CatCharts:
        p.setPen(Pen(Ink(), 1.6));
        p.drawLine(QPointF(4, 4), QPointF(4, 28));
        p.drawLine(QPointF(4, 28), QPointF(29, 28));
        p.setPen(Pen(kBlue, 2.2));
        p.drawPolyline(
            QPolygonF({QPointF(6, 22), QPointF(11, 14), QPointF(16, 18), QPointF(21, 8), QPointF(28, 12)}));
        p.setPen(Pen(kGreen, 2.0));
        p.drawPolyline(QPolygonF({QPointF(6, 26), QPointF(13, 22), QPointF(20, 24), QPointF(28, 19)}));
        break;
    case TIconId::CatText:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(2, 7, 28, 18), 2, 2);
        p.setPen(kBlue);
        p.setFont(QFont("DejaVu Sans", 12, QFont::Bold));
        p.drawText(QRectF(2, 7, 28, 18), Qt::AlignCenter, "Ab");
        break;
    case TIconId::CatSwitching:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kGreen);
        // A radius of 7 is half the height of 14, which gives the switch semicircular ends.
        p.drawRoundedRect(QRectF(3, 9, 26, 14), 7, 7);
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(16, 10, 12, 12));
        break;
    case TIconId::CatOptical:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(7, 4, 18, 18));
        p.setBrush(QColor(0xff, 0xa0, 0x90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(11, 7, 6, 6));
        // The highlight was drawn without a pen, so the ink pen has to come back or the legs would
        // not show.
        p.setPen(Pen(Ink(), 1.6));
        p.drawLine(QPointF(12, 22), QPointF(12, 30));
        p.drawLine(QPointF(20, 22), QPointF(20, 30));
        break;
    case TIconId::CatExtended: {
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(QColor(0xb0, 0xb8, 0xc4));
        QPainterPath gear;
        // Each pass adds one tooth at the top and then turns everything collected so far by 45
        // degrees, so eight passes spread the teeth evenly round the origin.
        for (int i = 0; i < 8; ++i) {
            gear.addRect(QRectF(-2.5, -13, 5, 6));
            gear = QTransform().rotate(45).map(gear);
        }
        gear.addEllipse(QPointF(0, 0), 9, 9);
        // The gear is built round (0, 0), so the origin moves to the middle of the grid while it
        // is drawn and is put back afterwards.
        p.save();
        p.translate(16, 16);
        // The teeth reach inward to radius 7 and the disc outward to 9, so they overlap.
        // simplified() merges them into one outline; otherwise the path's odd-even fill would
        // leave the overlaps empty and the inner edges would be stroked.
        p.drawPath(gear.simplified());
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
        p.restore();
        break;
    }
    case TIconId::ChannelList:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 3, 24, 26));
        p.setFont(QFont("DejaVu Sans", 7, QFont::Bold));
        // The marks need blue and the lines need ink, so each pass ends by restoring blue for the
        // next mark. Every line lies at the middle of its 6 unit row, for example at y 8 for the
        // row from 5 to 11.
        p.setPen(kBlue);
        for (int i = 0; i < 4; ++i) {
            p.drawText(QRectF(6, 5 + i * 6, 8, 6), Qt::AlignCenter, "#");
            p.setPen(Pen(Ink(), 1.4));
            p.drawLine(QPointF(15, 8 + i * 6), QPointF(25, 8 + i * 6));
            p.setPen(kBlue);
        }
        break;
    case TIconId::Background:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(QColor(0xbf, 0xdf, 0xf7));
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setBrush(kGreen);
        p.drawPolygon(
            QPolygonF({QPointF(4, 26), QPointF(12, 15), QPointF(18, 21), QPointF(22, 17), QPointF(28, 26)}));
        p.setBrush(kYellow);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(19, 8, 6, 6));
        break;
    case TIconId::ClearScreen:
        p.setPen(Pen(Ink(), 1.6));
        p.setBrush(QColor(0x47, 0x47, 0x47));
        p.drawRect(QRectF(3, 5, 26, 20));
        Cross(p, kRed, 2.6);
        break;
    case TIconId::ConnectionTest:
        Plug(p, kYellow, false);
        p.setPen(Pen(kGreen, 3));
        p.drawPolyline(QPolygonF({QPointF(16, 29), QPointF(20, 31), QPointF(30, 22)}));
        break;
    case TIconId::SendArrow:
        Arrow(p, QPointF(5, 16), QPointF(27, 16), kBlue);
        break;
    case TIconId::Font:
        p.setPen(Ink());
        p.setFont(QFont("DejaVu Serif", 18, QFont::Bold));
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "A");
        break;
    case TIconId::FileChoose:
        Document(p);
        p.setPen(Ink());
        p.setFont(QFont("DejaVu Sans", 8, QFont::Bold));
        // The text box starts at y 12, below the fold that ends at y 10.
        p.drawText(QRectF(7, 12, 19, 14), Qt::AlignCenter, "...");
        break;
    }
}

} // namespace

QPixmap AppIcon(TIconId id, int size) {
    static QHash<quint64, QPixmap> cache;
    // The id takes the top 16 bits, the paint variant the middle ones and the size the lowest 16.
    // The parts stay apart only while size is within 0 to 65535 and the variant fits 32 bits. Open
    // at 24 pixels under variant 0 gives (1 << 48) | 24. The variant belongs in the key because a
    // picture painted under one variant must not be returned under another.
    const quint64 key = (quint64(id) << 48) | (quint64(icon_paint::Variant()) << 16) | quint64(size);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        // QPixmap shares its data implicitly, so returning it by value does not copy the pixels.
        return *it;
    }
    const QPixmap pm = PaintIcon(size, [id](QPainter& p) { Draw(p, id); });
    cache.insert(key, pm);
    return pm;
}
