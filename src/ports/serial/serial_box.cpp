/*
 * Shows a serial port's device and baud rate in its box.
 */
#include "ports/serial/serial_box.h"

#include "ports/serial/serial_texts.h"
#include "protocol/com_port.h"

TPBCom::TPBCom(TComPort& port, const QPixmap& icon, QWidget* parent) : TPortBox(port, icon, parent) {
    // Called here because virtual calls reach this class's KindLine only once the base constructor
    // is done.
    ShowTexts();
}

TComPort& TPBCom::ComPort() const {
    return static_cast<TComPort&>(*Port());
}

QString TPBCom::KindLine() const {
    const TComPort& p = ComPort();
    return QString::fromStdString(p.device) + " | " + QString::number(p.baudRate) + " |";
}
