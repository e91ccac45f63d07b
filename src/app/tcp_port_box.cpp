/*
 * Makes the box for a TCP port, chosen by the port's dynamic type, and composes the line with its
 * address and counts. A server box also hooks itself to its port: a change among the clients
 * queues a ShowTexts call to the GUI thread, and the destructor takes the hook away again.
 */
#include "app/tcp_port_box.h"

#include "app/app_texts.h"
#include "app/icons.h"
#include "protocol/tcp_port.h"

#include <QMetaObject>

namespace {
constexpr int kIconSize = 32;

QString Endpoint(const QString& host, const std::string& port) {
    return host + " /" + QString::fromStdString(port).trimmed();
}
} // namespace

TPortBox* CreateTcpPortBox(TPXPort& port, QWidget* parent) {
    if (auto* client = dynamic_cast<TTCPClientPort*>(&port)) {
        return new TPBTCPClient(*client, parent);
    }
    if (auto* server = dynamic_cast<TTCPServerPort*>(&port)) {
        return new TPBTCPServer(*server, parent);
    }
    return nullptr;
}

TPBTCPClient::TPBTCPClient(TTCPClientPort& port, QWidget* parent)
    : TPortBox(port, AppIcon(TIconId::TcpClientPort, kIconSize), parent) {
    // Called here because a virtual call made inside the base constructor would not reach this
    // class's KindLine.
    ShowTexts();
}

TTCPClientPort& TPBTCPClient::TCPClientPort() const {
    // The cast is unchecked; it relies on the constructor accepting no other kind of port, and
    // Port() must not be null.
    return static_cast<TTCPClientPort&>(*Port());
}

QString TPBTCPClient::KindLine() const {
    const TTCPClientPort& p = TCPClientPort();
    return Endpoint(QString::fromStdString(p.host).trimmed(), p.port) + " |";
}

TPBTCPServer::TPBTCPServer(TTCPServerPort& port, QWidget* parent)
    : TPortBox(port, AppIcon(TIconId::TcpServerPort, kIconSize), parent) {
    // Called from the port's receive thread: the texts are redone in the GUI thread, and not at
    // all once the box is gone.
    port.SetClientsHook([this] {
        // Queued, so the receive thread goes on without waiting for the GUI.
        QMetaObject::invokeMethod(
            this, [this] { ShowTexts(); }, Qt::QueuedConnection);
    });
    ShowTexts();
}

TPBTCPServer::~TPBTCPServer() {
    // The hook holds this, so it must not outlive the box. When the port has gone first, there is
    // nothing to clear.
    if (Port())
        TCPServerPort().SetClientsHook({});
}

TTCPServerPort& TPBTCPServer::TCPServerPort() const {
    return static_cast<TTCPServerPort&>(*Port());
}

QString TPBTCPServer::KindLine() const {
    const TTCPServerPort& p = TCPServerPort();
    // Said in words: a server open to the whole network must not pass for a local one.
    const QString address = p.ListensEverywhere() ? Tx("ulangstrings.stcpeverywhere")
                                                  : QString::fromStdString(p.address).trimmed();
    QString line = Endpoint(address, p.port) + " |";
    if (const int n = p.Clients(); n > 0)
        line += " " + Tx("ulangstrings.stcpclients").arg(n).arg(kTcpMaxClients) + " |";
    if (const int n = p.Refused(); n > 0)
        line += " " + Tx("ulangstrings.stcprefused").arg(n) + " |";
    return line;
}
