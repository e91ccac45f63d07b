#include "ports/tcp_server/tcp_server_box.h"

#include "ports/tcp_server/tcp_server_texts.h"
#include "protocol/tcp_port.h"

#include <QMetaObject>

namespace {
QString Endpoint(const QString& host, const std::string& port) {
    return host + " /" + QString::fromStdString(port).trimmed();
}
} // namespace

TPBTCPServer::TPBTCPServer(TTCPServerPort& port, const QPixmap& icon, QWidget* parent)
    : TPortBox(port, icon, parent) {
    // Called from the port's receive thread: the texts are redone in the GUI thread, and not at
    // all once the box is gone.
    port.SetClientsHook([this] {
        QMetaObject::invokeMethod(
            this, [this] { ShowTexts(); }, Qt::QueuedConnection);
    });
    ShowTexts();
}

TPBTCPServer::~TPBTCPServer() {
    if (Port())
        TCPServerPort().SetClientsHook({});
}

TTCPServerPort& TPBTCPServer::TCPServerPort() const {
    return static_cast<TTCPServerPort&>(*Port());
}

QString TPBTCPServer::KindLine() const {
    const TTCPServerPort& p = TCPServerPort();
    // Said in words: a server open to the whole network must not pass for a local one.
    const QString address = p.ListensEverywhere() ? TcpServerText("ulangstrings.stcpeverywhere")
                                                  : QString::fromStdString(p.address).trimmed();
    QString line = Endpoint(address, p.port) + " |";
    if (const int n = p.Clients(); n > 0)
        line += " " + TcpServerText("ulangstrings.stcpclients").arg(n).arg(kTcpMaxClients) + " |";
    if (const int n = p.Refused(); n > 0)
        line += " " + TcpServerText("ulangstrings.stcprefused").arg(n) + " |";
    return line;
}
