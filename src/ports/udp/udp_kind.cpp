/*
 * Describes the UDP port as one record of texts, factories and callbacks through which generic
 * code handles it without knowing its classes. The record leads to the port, its box, its settings
 * page and its file section.
 */
#include "ports/udp/udp_kind.h"

#include "panel/icon_paint.h"
#include "ports/udp/udp_box.h"
#include "ports/udp/udp_section.h"
#include "ports/udp/udp_settings.h"
#include "ports/udp/udp_texts.h"
#include "protocol/udp_port.h"

#include <QPainter>

namespace {

// One node sending to two.
void DrawIcon(QPainter& p) {
    using namespace icon_paint;
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(kBlue);
    p.drawRect(QRectF(12, 3, 8, 7));
    p.drawRect(QRectF(3, 22, 8, 7));
    p.drawRect(QRectF(21, 22, 8, 7));
    // A stem drops from the upper box, which ends at 3 + 7 = 10, to a bar at 16, and two legs go
    // on to the lower boxes at 22. The legs stand on the box centres: 3 + 8 / 2 = 7 and 21 + 8 / 2
    // = 25.
    p.drawLine(QPointF(16, 10), QPointF(16, 16));
    p.drawLine(QPointF(7, 16), QPointF(25, 16));
    p.drawLine(QPointF(7, 16), QPointF(7, 22));
    p.drawLine(QPointF(25, 16), QPointF(25, 22));
}

} // namespace

const TPortKind& UdpPortKind() {
    static const TPortKind kind{
        .section = "PXUDPPORT",
        .captionKey = "ulangstrings.sbitbtnudp",
        .ribbonWidth = 122,
        .text = &UdpText,
        .drawIcon = &DrawIcon,
        .create = [](TTerminal& t) -> TPXPort* { return new TUDPPort(t); },
        .registerSection = &RegisterUdpSection,
        .entrySet = [] { return TUDPPort::entrySetOfClass; },
        .owns = [](const TPXPort& port) { return dynamic_cast<const TUDPPort*>(&port) != nullptr; },
        .makeBox = [](TPXPort& port, QWidget* parent) -> TPortBox* {
            // The cast is unchecked: the caller must pass a port for which owns returns true.
            return new TPBUDP(static_cast<TUDPPort&>(port), UdpPortKind().Icon(TPortBox::kIconSize), parent);
        },
        .makeSettings = [](QWidget* parent) -> TPortSettings* { return new TUDPSettings(parent); },
    };
    return kind;
}
