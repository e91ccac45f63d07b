/*
 * Describes the TCP server port as one record of texts and callbacks, so generic code can create,
 * recognise, draw, load and edit such a port without naming its classes. The callbacks that get a
 * general TPXPort cast it to the concrete type, which holds only for ports that owns accepts.
 */
#include "ports/tcp_server/tcp_server_kind.h"

#include "panel/icon_paint.h"
#include "ports/tcp_server/tcp_server_box.h"
#include "ports/tcp_server/tcp_server_section.h"
#include "ports/tcp_server/tcp_server_settings.h"
#include "ports/tcp_server/tcp_server_texts.h"
#include "protocol/tcp_port.h"

#include <QPainter>

namespace {

// A computer that devices reach, from three sides.
void DrawIcon(QPainter& p) {
    using namespace icon_paint;
    // The drawing spans about 32 units: the right box ends at 26 + 5 = 31 and mirrors the left
    // one, which starts at 1.
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(kBlue);
    p.drawRect(QRectF(11, 11, 10, 10));
    p.setBrush(kGreen);
    p.drawRect(QRectF(1, 13, 5, 6));
    p.drawRect(QRectF(26, 13, 5, 6));
    p.drawRect(QRectF(13.5, 1, 5, 5));
    // Each arrow starts at a device's inner edge and stops half a unit before the centre box: the
    // left one runs from 1 + 5 = 6 to 10.5, and the box begins at 11.
    Arrow(p, QPointF(6, 16), QPointF(10.5, 16), Ink());
    Arrow(p, QPointF(26, 16), QPointF(21.5, 16), Ink());
    Arrow(p, QPointF(16, 6), QPointF(16, 10.5), Ink());
}

} // namespace

const TPortKind& TcpServerPortKind() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TPortKind kind{
        .section = "PXTCPSERVERPORT",
        .captionKey = "ulangstrings.sbitbtntcpserver",
        .ribbonWidth = 100,
        .text = &TcpServerText,
        .drawIcon = &DrawIcon,
        .create = [](TTerminal& t) -> TPXPort* { return new TTCPServerPort(t); },
        .registerSection = &RegisterTcpServerSection,
        .entrySet = [] { return TTCPServerPort::entrySetOfClass; },
        .owns = [](const TPXPort& port) { return dynamic_cast<const TTCPServerPort*>(&port) != nullptr; },
        .makeBox = [](TPXPort& port, QWidget* parent) -> TPortBox* {
            // Asking for the kind again works because this runs after the static is complete, not
            // during its initialisation.
            return new TPBTCPServer(static_cast<TTCPServerPort&>(port),
                                    TcpServerPortKind().Icon(TPortBox::kIconSize), parent);
        },
        .makeSettings = [](QWidget* parent) -> TPortSettings* { return new TTCPServerSettings(parent); },
    };
    return kind;
}
