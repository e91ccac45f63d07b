#pragma once
#include "ports/common/port_box.h"

#include <cstdint>

class TMQTTPort;

// Box of an MQTT port: "127.0.0.1 /1883 | panelyx/device |" (broker and the topic it hears); the
// second line counts the messages dropped as too large since the last connect.
class TPBMQTT : public TPortBox {
    Q_OBJECT
public:
    TPBMQTT(TMQTTPort& port, const QPixmap& icon, QWidget* parent);
    TMQTTPort& MQTTPort() const;
    void RefreshCounts() override;

protected:
    QString KindLine() const override;
    QString CountText() const override;

private:
    std::uint64_t shownDropped_ = 0;
};
