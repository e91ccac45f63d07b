/*
 * Lets the user edit the host and port of a TCP client, with a note on the connect timeout and the
 * filter below. ShowFields and ApplyTo carry the two texts between widgets and port, which must be
 * a TTCPClientPort.
 */
#include "ports/tcp_client/tcp_client_settings.h"

#include "ports/common/address_group.h"
#include "ports/tcp_client/tcp_client_texts.h"
#include "protocol/tcp_port.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace settings_parts;

TTCPClientSettings::TTCPClientSettings(QWidget* parent) : TPortSettings(&TcpClientText, parent) {
    host = new QLineEdit;
    // Must come before the lines below, which already use port: no widget is created for it here.
    group = AddressGroup(this, texts_, "tinterfacesheet.groupboxtcpclient.caption",
                         "tinterfacesheet.labeltcphost.caption", host, port);
    host->setObjectName("EditTCPHost");
    port->setObjectName("EditTCPPort");
    note = Note(this, kGroupHeight + kGap);
    filter = new TFilterGroup(texts_, this);
    // QRect's bottom is the last row inside the note, hence the + 1 before the gap.
    filter->move(0, note->geometry().bottom() + 1 + kGap);
    filter->active->setObjectName("CheckBoxTCPClientFilter");
    filter->lower->setObjectName("EditTCPClientA");
    filter->upper->setObjectName("EditTCPClientB");
    for (QLineEdit* e : {host, port}) {
        EditsOf(e);
    }
    Retranslate();
}

void TTCPClientSettings::Retranslate() {
    TPortSettings::Retranslate();
    // The timeout goes in as seconds with a fraction, so 2500 ms would read 2.5.
    note->setText(TcpClientText("tinterfacesheet.labeltcpclientnote.caption")
                      .arg(std::chrono::duration<double>(kTcpConnectTimeout).count()));
}

void TTCPClientSettings::ApplyTo(TPXPort& port_) {
    auto& p = static_cast<TTCPClientPort&>(port_);
    p.host = host->text().trimmed().toStdString();
    // Stored as typed apart from outer blanks; no number is checked here.
    p.port = port->text().trimmed().toStdString();
}

void TTCPClientSettings::ShowFields(const TPXPort& port_) {
    const auto& p = static_cast<const TTCPClientPort&>(port_);
    host->setText(QString::fromStdString(p.host));
    port->setText(QString::fromStdString(p.port));
}
