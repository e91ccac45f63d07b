/*
 * Declares the box that presents a UDP port's two endpoints.
 */
#pragma once
#include "ports/common/port_box.h"

class TUDPPort;

// Box of a UDP port: "192.168.4.2 /15005 | 192.168.4.1 /15005 |".
class TPBUDP : public TPortBox {
    Q_OBJECT
public:
    TPBUDP(TUDPPort& port, const QPixmap& icon, QWidget* parent);
    // Dereferences Port() without a check, so the port must still exist.
    TUDPPort& UDPPort() const;

protected:
    QString KindLine() const override;
};
