// The interface page's handling of the TCP pages: fields to the selected port and back.
#include "app/interface_sheet.h"

#include "app/tcp_port_box.h"
#include "app/tcp_settings.h"
#include "protocol/tcp_port.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}
} // namespace

void TInterfaceSheet::WireTCP() {
    for (QLineEdit* e : {tcpClient_->host, tcpClient_->port}) {
        connect(e, &QLineEdit::editingFinished, this, &TInterfaceSheet::TCPClientEditingDone);
    }
    connect(tcpServer_->address->lineEdit(), &QLineEdit::editingFinished, this,
            &TInterfaceSheet::TCPServerEditingDone);
    // Picking an entry from the drop-down list does not wait for the line edit to lose focus, so
    // it has a signal of its own and the choice reaches the port at once.
    connect(tcpServer_->address, &QComboBox::activated, this, &TInterfaceSheet::TCPServerEditingDone);
    for (QLineEdit* e : {tcpServer_->port, tcpServer_->peers}) {
        connect(e, &QLineEdit::editingFinished, this, &TInterfaceSheet::TCPServerEditingDone);
    }
}

void TInterfaceSheet::TCPClientEditingDone() {
    auto* box = qobject_cast<TPBTCPClient*>(selected_);
    // qobject_cast gives null for a null selection as well as for a box of another type, so !box
    // covers both and the fields are not written to a port they do not belong to.
    if (updating_ || !box || !Editable()) {
        return;
    }
    TTCPClientPort& p = box->TCPClientPort();
    p.host = tcpClient_->host->text().trimmed().toStdString();
    p.port = tcpClient_->port->text().trimmed().toStdString();
    box->ShowTexts();
}

void TInterfaceSheet::TCPClientSettingUpdate() {
    auto* box = qobject_cast<TPBTCPClient*>(selected_);
    if (!box || !box->Port()) {
        return;
    }
    const TTCPClientPort& p = box->TCPClientPort();
    // While updating_ is set, TCPClientEditingDone returns at once, so a signal raised during the
    // filling cannot write fields not yet filled over the port's values.
    updating_ = true;
    tcpClient_->host->setText(FromStd(p.host));
    tcpClient_->port->setText(FromStd(p.port));
    ShowFilter(tcpClient_->filter, p);
    updating_ = false;
}

void TInterfaceSheet::TCPServerEditingDone() {
    auto* box = qobject_cast<TPBTCPServer*>(selected_);
    if (updating_ || !box || !Editable()) {
        return;
    }
    TTCPServerPort& p = box->TCPServerPort();
    p.address = tcpServer_->address->currentText().trimmed().toStdString();
    p.port = tcpServer_->port->text().trimmed().toStdString();
    p.allowedPeers = tcpServer_->peers->text().trimmed().toStdString();
    // Asked after the three fields are stored, so the answer belongs to the new values and not to
    // the ones before.
    tcpServer_->ShowEverywhere(p.ListensEverywhere());
    box->ShowTexts();
}

void TInterfaceSheet::TCPServerSettingUpdate() {
    auto* box = qobject_cast<TPBTCPServer*>(selected_);
    if (!box || !box->Port()) {
        return;
    }
    const TTCPServerPort& p = box->TCPServerPort();
    updating_ = true;
    // Only the edit text is set, so an address that is not among the list's entries shows as well.
    tcpServer_->address->setEditText(FromStd(p.address));
    tcpServer_->port->setText(FromStd(p.port));
    tcpServer_->peers->setText(FromStd(p.allowedPeers));
    tcpServer_->ShowEverywhere(p.ListensEverywhere());
    ShowFilter(tcpServer_->filter, p);
    updating_ = false;
}
