#pragma once
#include "ports/common/port_box.h"

class TTCPServerPort;

// Box of a TCP server port: "127.0.0.1 /15007 |" ("all addresses /15007 |" when it listens on
// every address), while devices are connected how many ("| 2 of 8 devices |"), and how many
// connections it turned away ("| 3 refused |"). The counts follow the devices as they come and go.
class TPBTCPServer : public TPortBox {
    Q_OBJECT
public:
    TPBTCPServer(TTCPServerPort& port, const QPixmap& icon, QWidget* parent);
    ~TPBTCPServer() override;
    TTCPServerPort& TCPServerPort() const;

protected:
    QString KindLine() const override;
};
