#include "app/tcp_settings.h"

#include "app/app_texts.h"
#include "panel/plain_text.h"
#include "protocol/tcp_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kRowHeight = 26;
constexpr int kGroupHeight = 84;
constexpr int kNoteTop = kGroupHeight + 8;
constexpr int kNoteHeight = 54;
constexpr int kFilterTop = kNoteTop + kNoteHeight + 8;

// "Label" over "address field | port field", as the UDP page's rows.
QGroupBox* AddressGroup(QWidget* parent, TKeyedTexts& texts, std::string_view titleKey,
                        std::string_view labelKey, QWidget* addressField, QLineEdit*& portEdit) {
    auto* g = new QGroupBox(parent);
    g->setGeometry(0, 0, TFilterGroup::kInactiveWidth, kGroupHeight);
    texts.Add(g, titleKey);
    auto* l = NewPlainLabel(g);
    l->setGeometry(12, 24, 246, 20);
    texts.Add(l, labelKey);
    addressField->setParent(g);
    addressField->setGeometry(12, 46, 170, kRowHeight);
    portEdit = new QLineEdit(g);
    portEdit->setGeometry(188, 46, 70, kRowHeight);
    return g;
}

QLabel* Note(QWidget* parent) {
    auto* n = NewPlainLabel(parent);
    n->setWordWrap(true);
    n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->setGeometry(2, kNoteTop, TFilterGroup::kActiveWidth, kNoteHeight);
    return n;
}
} // namespace

TTCPClientSettings::TTCPClientSettings(QWidget* parent) : QWidget(parent) {
    host = new QLineEdit;
    group = AddressGroup(this, texts_, "tinterfacesheet.groupboxtcpclient.caption",
                         "tinterfacesheet.labeltcphost.caption", host, port);
    host->setObjectName("EditTCPHost");
    port->setObjectName("EditTCPPort");
    note = Note(this);
    filter = new TFilterGroup(texts_, this);
    filter->move(0, kFilterTop);
    filter->active->setObjectName("CheckBoxTCPClientFilter");
    filter->lower->setObjectName("EditTCPClientA");
    filter->upper->setObjectName("EditTCPClientB");
    Retranslate();
}

void TTCPClientSettings::Retranslate() {
    texts_.Retranslate();
    note->setText(Tx("tinterfacesheet.labeltcpclientnote.caption")
                      .arg(std::chrono::duration<double>(kTcpConnectTimeout).count()));
}

TTCPServerSettings::TTCPServerSettings(QWidget* parent) : QWidget(parent) {
    address = new QComboBox;
    address->setEditable(true);
    address->setInsertPolicy(QComboBox::NoInsert);
    group = AddressGroup(this, texts_, "tinterfacesheet.groupboxtcpserver.caption",
                         "tinterfacesheet.labeltcplisten.caption", address, port);
    address->setObjectName("ComboBoxTCPServerIP");
    port->setObjectName("EditTCPServerPort");
    note = Note(this);
    filter = new TFilterGroup(texts_, this);
    filter->move(0, kFilterTop);
    filter->active->setObjectName("CheckBoxTCPServerFilter");
    filter->lower->setObjectName("EditTCPServerA");
    filter->upper->setObjectName("EditTCPServerB");
    Retranslate();
}

void TTCPServerSettings::Retranslate() {
    texts_.Retranslate();
    note->setText(Tx("tinterfacesheet.labeltcpservernote.caption").arg(kTcpMaxClients));
}

void TTCPServerSettings::OfferAddresses(const QStringList& addresses) {
    const QString shown = address->currentText();
    const bool blocked = address->blockSignals(true);
    address->clear();
    address->addItems(addresses);
    address->setEditText(shown);
    address->blockSignals(blocked);
}
