/*
 * Shows a UDP port as one line of its local and remote endpoints, read afresh from the port
 * whenever the line is built.
 */
#include "ports/udp/udp_box.h"

#include "ports/udp/udp_texts.h"
#include "protocol/udp_port.h"

namespace {
QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

TPBUDP::TPBUDP(TUDPPort& port, const QPixmap& icon, QWidget* parent) : TPortBox(port, icon, parent) {
    // Done here because a base constructor could not yet reach this class's KindLine.
    ShowTexts();
}

TUDPPort& TPBUDP::UDPPort() const {
    return static_cast<TUDPPort&>(*Port());
}

QString TPBUDP::KindLine() const {
    const TUDPPort& p = UDPPort();
    return FromStd(p.localAddress) + " /" + FromStd(p.localPort) + " | " + FromStd(p.remoteAddress) + " /" +
           FromStd(p.remotePort) + " |";
}
