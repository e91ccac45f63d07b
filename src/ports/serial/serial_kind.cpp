/*
 * Describes the serial port to the rest of the program as one TPortKind: its section, texts, icon
 * and the functions that create its port, box and settings page. The descriptor is a static built
 * on first use, so its address stays valid for the list of kinds.
 */
#include "ports/serial/serial_kind.h"

#include "panel/icon_paint.h"
#include "ports/serial/serial_box.h"
#include "ports/serial/serial_section.h"
#include "ports/serial/serial_settings.h"
#include "ports/serial/serial_texts.h"
#include "protocol/com_port.h"
#include "protocol/serial_devices.h"

#include <QPainter>

namespace {

// A plug with two rows of pins.
void DrawIcon(QPainter& p) {
    using namespace icon_paint;
    p.setPen(Pen(Ink(), 1.6));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(29, 9), QPointF(25, 23), QPointF(7, 23)}));
    p.setBrush(kPaper);
    // Five pins from x = 6.5 and four from 8.5, both 4 apart, so the lower row sits in the gaps of
    // the upper one.
    for (int i = 0; i < 5; ++i) {
        p.drawEllipse(QRectF(6.5 + i * 4, 12, 2.4, 2.4));
    }
    for (int i = 0; i < 4; ++i) {
        p.drawEllipse(QRectF(8.5 + i * 4, 17, 2.4, 2.4));
    }
}

} // namespace

const TPortKind& SerialPortKind() {
    static const TPortKind kind{
        .section = "PXCOMPORT",
        .captionKey = "ulangstrings.sbitbtncom",
        .ribbonWidth = 84,
        .text = &SerialText,
        .drawIcon = &DrawIcon,
        .create = [](TTerminal& t) -> TPXPort* {
            // A loaded port takes the device its file names; a new one a device of this system.
            auto* port = new TComPort(t);
            // Only this path picks a device; loading a file goes through NewLoadedPort instead.
            port->device = NewSerialDevice(SerialDeviceNames());
            return port;
        },
        .registerSection = &RegisterSerialSection,
        .entrySet = [] { return TComPort::entrySetOfClass; },
        .owns = [](const TPXPort& port) { return dynamic_cast<const TComPort*>(&port) != nullptr; },
        .makeBox = [](TPXPort& port, QWidget* parent) -> TPortBox* {
            // The cast is unchecked: callers pass only ports that owns accepts. Asking
            // SerialPortKind again is fine, since the lambda runs after the static is complete.
            return new TPBCom(static_cast<TComPort&>(port), SerialPortKind().Icon(TPortBox::kIconSize),
                              parent);
        },
        .makeSettings = [](QWidget* parent) -> TPortSettings* { return new TComSettings(parent); },
    };
    return kind;
}
