/*
 * Describes the MQTT kind to the rest of the program as one table of texts, functions and
 * factories. Code that handles ports in general goes through this entry to create a port, its box
 * and its settings page, and to word its faults, without knowing the MQTT classes.
 */
#include "ports/mqtt/mqtt_kind.h"

#include "panel/icon_paint.h"
#include "ports/mqtt/mqtt_box.h"
#include "ports/mqtt/mqtt_fault.h"
#include "ports/mqtt/mqtt_password.h"
#include "ports/mqtt/mqtt_section.h"
#include "ports/mqtt/mqtt_settings.h"
#include "ports/mqtt/mqtt_texts.h"
#include "protocol/mqtt_port.h"

#include <QPainter>

namespace {

// A broker in the middle, clients around it.
void DrawIcon(QPainter& p) {
    using namespace icon_paint;
    p.setPen(Pen(Ink(), 1.6));
    p.drawLine(QPointF(16, 16), QPointF(6, 6));
    p.drawLine(QPointF(16, 16), QPointF(26, 6));
    p.drawLine(QPointF(16, 16), QPointF(6, 26));
    p.drawLine(QPointF(16, 16), QPointF(26, 26));
    // The discs are painted after the lines so that they cover the line ends.
    p.setBrush(kGreen);
    p.drawEllipse(QRectF(10, 10, 12, 12));
    p.setBrush(kBlue);
    for (const QPointF& c : {QPointF(5, 5), QPointF(27, 5), QPointF(5, 27), QPointF(27, 27)})
        p.drawEllipse(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7));
}

} // namespace

const TPortKind& MqttPortKind() {
    // Built on the first call and shared from then on, so references to it stay valid.
    static const TPortKind kind{
        .section = "PXMQTTPORT",
        .captionKey = "ulangstrings.sbitbtnmqtt",
        .ribbonWidth = 116,
        .text = &MqttText,
        .drawIcon = &DrawIcon,
        .create = [](TTerminal& t) -> TPXPort* { return new TMQTTPort(t); },
        .registerSection = &RegisterMqttSection,
        .entrySet = [] { return TMQTTPort::entrySetOfClass; },
        .owns = [](const TPXPort& port) { return dynamic_cast<const TMQTTPort*>(&port) != nullptr; },
        .makeBox = [](TPXPort& port, QWidget* parent) -> TPortBox* {
            // The cast is unchecked: makeBox must only get a port that owns accepts. Calling
            // MqttPortKind here is fine because the lambda runs after the table is built.
            return new TPBMQTT(static_cast<TMQTTPort&>(port), MqttPortKind().Icon(TPortBox::kIconSize),
                               parent);
        },
        .makeSettings = [](QWidget* parent) -> TPortSettings* { return new TMQTTSettings(parent); },
        .faultText = &MqttFaultText,
        .lostText = &MqttLostText,
        .installPrompts = &InstallMqttPasswordPrompt,
    };
    return kind;
}
