#pragma once
#include "ports/common/port_box.h"

class TComPort;

// Box of a serial port: "/dev/ttyUSB0 | 9600 |".
class TPBCom : public TPortBox {
    Q_OBJECT
public:
    TPBCom(TComPort& port, const QPixmap& icon, QWidget* parent);
    TComPort& ComPort() const;

protected:
    QString KindLine() const override;
};
