#pragma once
// Boxes of the TCP ports on the interface page.
#include "app/port_box.h"

class TTCPClientPort;
class TTCPServerPort;

// The box of a TCP port's kind; null for ports of other kinds.
TPortBox* CreateTcpPortBox(TPXPort& port, QWidget* parent);

// Box of a TCP client port: "192.168.4.1 /15007 |".
class TPBTCPClient : public TPortBox {
    Q_OBJECT
public:
    TPBTCPClient(TTCPClientPort& port, QWidget* parent);
    TTCPClientPort& TCPClientPort() const;

protected:
    QString KindLine() const override;
};

// Box of a TCP server port: "127.0.0.1 /15007 |" ("all addresses /15007 |" when it listens on
// every address), while devices are connected how many ("| 2 of 8 devices |"), and how many
// connections it turned away ("| 3 refused |"). The counts follow the devices as they come and go.
class TPBTCPServer : public TPortBox {
    Q_OBJECT
public:
    TPBTCPServer(TTCPServerPort& port, QWidget* parent);
    ~TPBTCPServer() override;
    TTCPServerPort& TCPServerPort() const;

protected:
    QString KindLine() const override;
};
