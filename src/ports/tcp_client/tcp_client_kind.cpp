/*
 * Describes the TCP client port to the rest of the program as one TPortKind, from its file section
 * to the functions that create its port, box and settings page. The descriptor is a static built
 * on first use and lives until the program ends.
 */
#include "ports/tcp_client/tcp_client_kind.h"

#include "panel/icon_paint.h"
#include "ports/tcp_client/tcp_client_box.h"
#include "ports/tcp_client/tcp_client_section.h"
#include "ports/tcp_client/tcp_client_settings.h"
#include "ports/tcp_client/tcp_client_texts.h"
#include "protocol/tcp_port.h"

#include <QPainter>

namespace {

// A computer reaching out to one device.
void DrawIcon(QPainter& p) {
    using namespace icon_paint;
    // The pen serves all outlines, while the brush changes from blue for the computer to green for
    // the device.
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(kBlue);
    p.drawRect(QRectF(2, 9, 11, 9));
    p.drawLine(QPointF(7.5, 18), QPointF(7.5, 22));
    p.drawLine(QPointF(4, 22), QPointF(11, 22));
    p.setBrush(kGreen);
    p.drawRect(QRectF(23, 10, 7, 7));
    // Runs from 14 to 22, one unit clear of the shapes that end at 13 and start at 23.
    Arrow(p, QPointF(14, 13.5), QPointF(22, 13.5), Ink());
}

} // namespace

const TPortKind& TcpClientPortKind() {
    static const TPortKind kind{
        .section = "PXTCPCLIENTPORT",
        .captionKey = "ulangstrings.sbitbtntcpclient",
        .ribbonWidth = 100,
        .text = &TcpClientText,
        .drawIcon = &DrawIcon,
        .create = [](TTerminal& t) -> TPXPort* { return new TTCPClientPort(t); },
        .registerSection = &RegisterTcpClientSection,
        .entrySet = [] { return TTCPClientPort::entrySetOfClass; },
        .owns = [](const TPXPort& port) { return dynamic_cast<const TTCPClientPort*>(&port) != nullptr; },
        .makeBox = [](TPXPort& port, QWidget* parent) -> TPortBox* {
            // The port must be one that owns accepts, as the cast doesn't check it.
            return new TPBTCPClient(static_cast<TTCPClientPort&>(port),
                                    TcpClientPortKind().Icon(TPortBox::kIconSize), parent);
        },
        .makeSettings = [](QWidget* parent) -> TPortSettings* { return new TTCPClientSettings(parent); },
    };
    return kind;
}
