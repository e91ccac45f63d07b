/*
 * Composes the two lines of an MQTT port's box and redraws them only when the count of dropped
 * messages differs from the one last seen.
 */
#include "ports/mqtt/mqtt_box.h"

#include "ports/mqtt/mqtt_texts.h"
#include "protocol/mqtt_port.h"

TPBMQTT::TPBMQTT(TMQTTPort& port, const QPixmap& icon, QWidget* parent) : TPortBox(port, icon, parent) {
    // Called here because KindLine and CountText are virtual: while the base constructor runs,
    // their overrides in this class are not yet in effect.
    ShowTexts();
}

TMQTTPort& TPBMQTT::MQTTPort() const {
    return static_cast<TMQTTPort&>(*Port());
}

QString TPBMQTT::KindLine() const {
    const TMQTTPort& p = MQTTPort();
    return QString::fromStdString(p.host) + " /" + QString::number(p.port) + " | " +
           QString::fromStdString(p.subscribeTopic) + " |";
}

void TPBMQTT::RefreshCounts() {
    // Port() is null once the box is detached, and MQTTPort() would dereference it.
    if (!Port()) {
        return;
    }
    const std::uint64_t dropped = MQTTPort().MessagesDropped();
    if (dropped != shownDropped_) {
        shownDropped_ = dropped;
        ShowTexts();
    }
}

QString TPBMQTT::CountText() const {
    const std::uint64_t dropped = MQTTPort().MessagesDropped();
    if (dropped == 0) {
        return QString();
    }
    return MqttText("uportbox.smqttdropped")
        .arg(QString::number(dropped))
        .arg(QString::number(TMQTTPort::kMaxMessageBytes / (1024 * 1024)));
}
