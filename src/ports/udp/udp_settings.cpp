/*
 * Builds the settings page of a UDP port: two address rows, the filter and a list of the machine's
 * own addresses. ShowFields copies the port into the fields and ApplyTo copies them back, while
 * RefreshAddresses renews the offered addresses without touching the port.
 */
#include "ports/udp/udp_settings.h"

#include "panel/plain_text.h"
#include "ports/udp/udp_texts.h"
#include "protocol/udp_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace settings_parts;

TUDPSettings::TUDPSettings(QWidget* parent) : TPortSettings(&UdpText, parent) {
    group = new QGroupBox(this);
    group->setGeometry(0, 0, TFilterGroup::kInactiveWidth, 140);
    texts_.Add(group, "tinterfacesheet.groupboxudp.caption");
    // Makes one label with an address box and a port field 22 below it, and stores both through
    // the reference parameters in the members named by the caller. A row at y 24 has its fields at
    // 46, one at y 78 at 100.
    auto row = [&](int y, std::string_view key, QComboBox*& ip, QLineEdit*& portEdit) {
        auto* l = NewPlainLabel(group);
        l->setGeometry(12, y, 246, 20);
        texts_.Add(l, key);
        ip = Combo(group, 12, y + 22, 170, true, {});
        portEdit = new QLineEdit(group);
        portEdit->setGeometry(188, y + 22, 70, kRowHeight);
    };
    row(24, "tinterfacesheet.labellocal.caption", localIP, localPort);
    row(78, "tinterfacesheet.labelremote.caption", clientIP, clientPort);
    localIP->setObjectName("ComboBoxUDPLocalIP");
    localPort->setObjectName("EditUDPLocalPort");
    clientIP->setObjectName("ComboBoxUDPClientIP");
    clientPort->setObjectName("EditUDPClientPort");

    filter = new TFilterGroup(texts_, this);
    // The group above ends at 140, which leaves a gap of 8.
    filter->move(0, 148);
    filter->active->setObjectName("CheckBoxUDPFilter");
    filter->lower->setObjectName("EditUDPA");
    filter->upper->setObjectName("EditUDPB");

    addressesGroup = ListGroup(this, 264, addresses, refresh);
    addresses->setObjectName("StringGrid1");
    refresh->setObjectName("ButtonRefreshIPs");
    texts_.Add(addressesGroup, "tinterfacesheet.labelips.caption");
    texts_.Add(refresh, "tinterfacesheet.buttonrefresh.caption");

    // An editable box changes in two ways, by typing and by a pick from its list, and both have to
    // count as an edit.
    for (QComboBox* c : {localIP, clientIP}) {
        EditsOf(c->lineEdit());
        connect(c, &QComboBox::activated, this, &TUDPSettings::Edited);
    }
    for (QLineEdit* e : {localPort, clientPort}) {
        EditsOf(e);
    }
    connect(refresh, &QPushButton::clicked, this, &TUDPSettings::RefreshAddresses);
    PicksFrom(addresses, localIP);
    // Fills both the list and the local address box, so it can run only once they exist.
    RefreshAddresses();
    Retranslate();
}

void TUDPSettings::ApplyTo(TPXPort& port) {
    auto& p = static_cast<TUDPPort&>(port);
    // The texts are stored as typed, neither trimmed nor checked; port numbers stay strings as
    // well.
    p.localAddress = localIP->currentText().toStdString();
    p.localPort = localPort->text().toStdString();
    p.remoteAddress = clientIP->currentText().toStdString();
    p.remotePort = clientPort->text().toStdString();
}

void TUDPSettings::ShowFields(const TPXPort& port) {
    const auto& p = static_cast<const TUDPPort&>(port);
    // setEditText also shows an address that is not among the offered ones.
    localIP->setEditText(QString::fromStdString(p.localAddress));
    localPort->setText(QString::fromStdString(p.localPort));
    clientIP->setEditText(QString::fromStdString(p.remoteAddress));
    clientPort->setText(QString::fromStdString(p.remotePort));
}

void TUDPSettings::RefreshAddresses() {
    QStringList items;
    for (const std::string& a : TUDPPort::LocalAddresses()) {
        items << QString::fromStdString(a);
    }
    addresses->clear();
    // With no address found the list shows "-", but the local address box below is offered
    // nothing.
    addresses->addItems(items.isEmpty() ? QStringList{"-"} : items);
    // During the refill the box is empty for a moment and may then show the first address. This
    // must not pass for an edit by the user, and the earlier text has to be put back after the
    // items are in.
    Quietly([&] {
        const QString shown = localIP->currentText();
        localIP->clear();
        localIP->addItems(items);
        localIP->setEditText(shown);
    });
}
