/*
 * Builds the settings pages for the TCP client and server ports: an address group on top, then
 * notes and a filter group. Captions are registered by key in texts_ while the controls are made,
 * and Retranslate, called last in each constructor, fills them in together with the notes that
 * carry numbers. The client page keeps fixed positions, while the server page is laid out again
 * whenever its texts or its warning change.
 */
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
// Holds the label (24 to 44) and the fields (46 to 72), with 12 left below.
constexpr int kGroupHeight = 84;
constexpr int kPeersRow = 50; // the server's group has a second row: the allowed peers
constexpr int kNoteHeight = 54;
constexpr int kGap = 8;
constexpr QColor kWarningColor{0xB0, 0x00, 0x00};

// "Label" over "address field | port field", as the UDP page's rows.
QGroupBox* AddressGroup(QWidget* parent, TKeyedTexts& texts, std::string_view titleKey,
                        std::string_view labelKey, QWidget* addressField, QLineEdit*& portEdit) {
    auto* g = new QGroupBox(parent);
    g->setGeometry(0, 0, TFilterGroup::kInactiveWidth, kGroupHeight);
    texts.Add(g, titleKey);
    auto* l = NewPlainLabel(g);
    l->setGeometry(12, 24, 246, 20);
    texts.Add(l, labelKey);
    // The field arrives without a parent and belongs to the group from here on. setParent moves a
    // widget to (0, 0), so the geometry is set after it.
    addressField->setParent(g);
    addressField->setGeometry(12, 46, 170, kRowHeight);
    portEdit = new QLineEdit(g);
    portEdit->setGeometry(188, 46, 70, kRowHeight);
    return g;
}

QLabel* Note(QWidget* parent, int top) {
    auto* n = NewPlainLabel(parent);
    n->setWordWrap(true);
    n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->setGeometry(2, top, TFilterGroup::kActiveWidth, kNoteHeight);
    return n;
}

// Places a note at top as high as its text needs (the languages differ); returns the top of
// what follows.
int Fit(QLabel* note, int top) {
    // The height follows from the wrapped text, so the text must be set before this call. A note
    // 30 high placed at 92 returns 92 + 30 + 8 = 130.
    const int height = note->heightForWidth(TFilterGroup::kActiveWidth);
    note->setGeometry(2, top, TFilterGroup::kActiveWidth, height);
    return top + height + kGap;
}
} // namespace

TTCPClientSettings::TTCPClientSettings(QWidget* parent) : QWidget(parent) {
    host = new QLineEdit;
    group = AddressGroup(this, texts_, "tinterfacesheet.groupboxtcpclient.caption",
                         "tinterfacesheet.labeltcphost.caption", host, port);
    host->setObjectName("EditTCPHost");
    port->setObjectName("EditTCPPort");
    note = Note(this, kGroupHeight + kGap);
    filter = new TFilterGroup(texts_, this);
    // bottom() is the last row inside the rectangle, hence the + 1: the note starts at 92 and is
    // 54 high, bottom() is 145 and the filter goes to 154.
    filter->move(0, note->geometry().bottom() + 1 + kGap);
    filter->active->setObjectName("CheckBoxTCPClientFilter");
    filter->lower->setObjectName("EditTCPClientA");
    filter->upper->setObjectName("EditTCPClientB");
    Retranslate();
}

void TTCPClientSettings::Retranslate() {
    texts_.Retranslate();
    // Counted as a double to keep fractions: 2500 ms would read 2.5.
    note->setText(Tx("tinterfacesheet.labeltcpclientnote.caption")
                      .arg(std::chrono::duration<double>(kTcpConnectTimeout).count()));
}

TTCPServerSettings::TTCPServerSettings(QWidget* parent) : QWidget(parent) {
    address = new QComboBox;
    address->setEditable(true);
    // Pressing Enter in the field must not add the typed address to the list.
    address->setInsertPolicy(QComboBox::NoInsert);
    group = AddressGroup(this, texts_, "tinterfacesheet.groupboxtcpserver.caption",
                         "tinterfacesheet.labeltcplisten.caption", address, port);
    address->setObjectName("ComboBoxTCPServerIP");
    port->setObjectName("EditTCPServerPort");
    // 84 + 50 = 134; the peers field ends at 122, which leaves the same 12 below as in the
    // client's group.
    group->resize(group->width(), kGroupHeight + kPeersRow);
    auto* peersLabel = NewPlainLabel(group);
    peersLabel->setGeometry(12, 24 + kPeersRow, 246, 20);
    texts_.Add(peersLabel, "tinterfacesheet.labeltcppeers.caption");
    peers = new QLineEdit(group);
    peers->setObjectName("EditTCPServerPeers");
    peers->setGeometry(12, 46 + kPeersRow, 246, kRowHeight);
    peers->setPlaceholderText("127.0.0.1, 192.168.1.0/24");
    // The top of 0 is provisional for both notes; Relayout places them once Retranslate has set
    // their texts.
    everywhere = Note(this, 0);
    everywhere->setObjectName("LabelTCPServerEverywhere");
    QPalette warning = everywhere->palette();
    warning.setColor(QPalette::WindowText, kWarningColor);
    everywhere->setPalette(warning);
    everywhere->hide();
    note = Note(this, 0);
    filter = new TFilterGroup(texts_, this);
    filter->active->setObjectName("CheckBoxTCPServerFilter");
    filter->lower->setObjectName("EditTCPServerA");
    filter->upper->setObjectName("EditTCPServerB");
    Retranslate();
}

void TTCPServerSettings::Retranslate() {
    texts_.Retranslate();
    note->setText(Tx("tinterfacesheet.labeltcpservernote.caption")
                      .arg(kTcpMaxClients)
                      .arg(std::chrono::duration_cast<std::chrono::seconds>(kTcpIdleGrace).count()));
    everywhere->setText(Tx("tinterfacesheet.labeltcpeverywhere.caption"));
    // Texts of another language may wrap into more or fewer lines, so the positions are worked out
    // again.
    Relayout();
}

void TTCPServerSettings::ShowEverywhere(bool on) {
    everywhere->setVisible(on);
    Relayout();
}

// The warning, while shown, stands right under the addresses, the note and the filter follow.
void TTCPServerSettings::Relayout() {
    int top = group->geometry().bottom() + 1 + kGap;
    // isHidden and not isVisible: a widget on a page not yet shown is not visible, so a warning
    // switched on early would get no room. With the group ending at 134 the first note starts at
    // 142; a warning 30 high moves the next one to 180.
    if (!everywhere->isHidden())
        top = Fit(everywhere, top);
    filter->move(0, Fit(note, top));
}

void TTCPServerSettings::OfferAddresses(const QStringList& addresses) {
    // Filling the emptied list makes its first entry current and would overwrite what the user
    // typed, so the text is saved and put back. Signals are blocked meanwhile, so listeners do not
    // take the refill for an edit.
    const QString shown = address->currentText();
    const bool blocked = address->blockSignals(true);
    address->clear();
    address->addItems(addresses);
    address->setEditText(shown);
    // Restores the earlier state instead of plain false, in case the caller had already blocked
    // the signals.
    address->blockSignals(blocked);
}
