/*
 * Builds the settings page of a TCP server port and moves values between its fields and the port.
 * ShowFields fills the page from the port, and ApplyTo writes the fields back. Both then ask the
 * port whether it listens everywhere and show or hide the warning, which moves the note and the
 * filter below it.
 */
#include "ports/tcp_server/tcp_server_settings.h"

#include "panel/chrome.h"
#include "panel/plain_text.h"
#include "ports/common/address_group.h"
#include "ports/tcp_server/tcp_server_texts.h"
#include "protocol/tcp_port.h"
#include "protocol/udp_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace settings_parts;

namespace {
constexpr int kPeersRow = 50; // the group has a second row: the allowed peers
constexpr QColor kWarningColor{0xB0, 0x00, 0x00};
} // namespace

TTCPServerSettings::TTCPServerSettings(QWidget* parent) : TPortSettings(&TcpServerText, parent) {
    address = new QComboBox;
    address->setEditable(true);
    // Without this, pressing Enter would add the typed text to the offered addresses.
    address->setInsertPolicy(QComboBox::NoInsert);
    // Also creates the port field, so port can be used only from here on.
    group = AddressGroup(this, texts_, "tinterfacesheet.groupboxtcpserver.caption",
                         "tinterfacesheet.labeltcplisten.caption", address, port);
    address->setObjectName("ComboBoxTCPServerIP");
    port->setObjectName("EditTCPServerPort");
    group->resize(group->width(), kGroupHeight + kPeersRow);
    auto* peersLabel = NewPlainLabel(group);
    // The second row uses the height just added: its label sits at 24 + 50 = 74, its field at 46 +
    // 50 = 96.
    peersLabel->setGeometry(12, 24 + kPeersRow, 246, 20);
    texts_.Add(peersLabel, "tinterfacesheet.labeltcppeers.caption");
    peers = new QLineEdit(group);
    peers->setObjectName("EditTCPServerPeers");
    peers->setGeometry(12, 46 + kPeersRow, 246, kRowHeight);
    peers->setPlaceholderText("127.0.0.1, 192.168.1.0/24");
    everywhere = Note(this, 0);
    everywhere->setObjectName("LabelTCPServerEverywhere");
    chrome::SetColors(everywhere, {{QPalette::WindowText, kWarningColor}});
    everywhere->hide();
    note = Note(this, 0);
    filter = new TFilterGroup(texts_, this);
    filter->active->setObjectName("CheckBoxTCPServerFilter");
    filter->lower->setObjectName("EditTCPServerA");
    filter->upper->setObjectName("EditTCPServerB");
    // Typing arrives through the box's line edit, while a pick from the list is reported by
    // activated, which Qt emits only for the user's own choice.
    EditsOf(address->lineEdit());
    connect(address, &QComboBox::activated, this, &TTCPServerSettings::Edited);
    for (QLineEdit* e : {port, peers}) {
        EditsOf(e);
    }
    Retranslate();
}

void TTCPServerSettings::Retranslate() {
    TPortSettings::Retranslate();
    // Must follow the order of the markers: %1 is the number of places, %2 the idle time in whole
    // seconds.
    note->setText(TcpServerText("tinterfacesheet.labeltcpservernote.caption")
                      .arg(kTcpMaxClients)
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(kTcpIdleGrace).count()));
    everywhere->setText(TcpServerText("tinterfacesheet.labeltcpeverywhere.caption"));
    Relayout();
}

void TTCPServerSettings::ShowEverywhere(bool on) {
    // Visibility is set first because Relayout leaves room for the warning only if it is not
    // hidden.
    everywhere->setVisible(on);
    Relayout();
}

// The warning, while shown, stands right under the addresses, the note and the filter follow.
void TTCPServerSettings::Relayout() {
    // bottom() is the last row inside the group, hence the + 1: a group of height 100 at the top
    // has bottom 99, and the next part starts at 100 + kGap.
    int top = group->geometry().bottom() + 1 + kGap;
    if (!everywhere->isHidden())
        top = Fit(everywhere, top);
    filter->move(0, Fit(note, top));
}

void TTCPServerSettings::OfferAddresses(const QStringList& addresses) {
    // Refilling the box overwrites its edit text, so that text is saved here and put back last.
    // Restoring the earlier block state instead of plain false keeps a caller's own block in
    // force.
    const QString shown = address->currentText();
    const bool blocked = address->blockSignals(true);
    address->clear();
    address->addItems(addresses);
    address->setEditText(shown);
    address->blockSignals(blocked);
}

void TTCPServerSettings::ApplyTo(TPXPort& port_) {
    auto& p = static_cast<TTCPServerPort&>(port_);
    p.address = address->currentText().trimmed().toStdString();
    p.port = port->text().trimmed().toStdString();
    p.allowedPeers = peers->text().trimmed().toStdString();
    // Asks the port after its address is stored, so the warning follows the port's own rule and
    // not a second one here.
    ShowEverywhere(p.ListensEverywhere());
}

void TTCPServerSettings::ShowFields(const TPXPort& port_) {
    const auto& p = static_cast<const TTCPServerPort&>(port_);
    // The machine's addresses as they are now (a cable plugged in since the last look).
    QStringList own;
    for (const std::string& a : TUDPPort::LocalAddresses()) {
        own << QString::fromStdString(a);
    }
    OfferAddresses(own);
    // Comes after OfferAddresses, which puts the old text back. An address the machine no longer
    // has is still shown, as the box is editable.
    address->setEditText(QString::fromStdString(p.address));
    port->setText(QString::fromStdString(p.port));
    peers->setText(QString::fromStdString(p.allowedPeers));
    ShowEverywhere(p.ListensEverywhere());
}
