/*
 * Declares the box that presents a TCP client port by its endpoint.
 */
#pragma once
#include "ports/common/port_box.h"

class TTCPClientPort;

// Box of a TCP client port: "192.168.4.1 /15007 |".
class TPBTCPClient : public TPortBox {
    Q_OBJECT
public:
    TPBTCPClient(TTCPClientPort& port, const QPixmap& icon, QWidget* parent);
    // Casts the base's port unchecked; the constructor admits no other class.
    TTCPClientPort& TCPClientPort() const;

protected:
    QString KindLine() const override;
};
