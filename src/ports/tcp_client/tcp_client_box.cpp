/*
 * Shows a TCP client port's host and port number in its box.
 */
#include "ports/tcp_client/tcp_client_box.h"

#include "ports/tcp_client/tcp_client_texts.h"
#include "protocol/tcp_port.h"

namespace {
// The port is text, so blanks around it are cut here: "gateway" and " 15007 " give "gateway
// /15007". The host arrives already trimmed.
QString Endpoint(const QString& host, const std::string& port) {
    return host + " /" + QString::fromStdString(port).trimmed();
}
} // namespace

TPBTCPClient::TPBTCPClient(TTCPClientPort& port, const QPixmap& icon, QWidget* parent)
    : TPortBox(port, icon, parent) {
    ShowTexts();
}

TTCPClientPort& TPBTCPClient::TCPClientPort() const {
    return static_cast<TTCPClientPort&>(*Port());
}

QString TPBTCPClient::KindLine() const {
    const TTCPClientPort& p = TCPClientPort();
    return Endpoint(QString::fromStdString(p.host).trimmed(), p.port) + " |";
}
