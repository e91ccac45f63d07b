/*
 * Lets the user edit a serial port's settings and pick from the devices present. The constructor
 * builds the combo boxes, the filter and the device list, then fills the list and sets the texts.
 * ShowFields turns the port's values into box entries and ApplyTo turns them back, so the two
 * mappings for data bits, parity and stop bits must be changed together. Both cast the port
 * unchecked and expect a TComPort.
 */
#include "ports/serial/serial_settings.h"

#include "panel/plain_text.h"
#include "ports/serial/serial_texts.h"
#include "protocol/com_port.h"
#include "protocol/number_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

using namespace settings_parts;

namespace {
// Suggestions only: the box is editable, and ApplyTo takes any positive number.
const char* const kBaudRates[] = {"300",   "600",   "1200",  "2400",   "4800",   "7200",   "9600",  "14400",
                                  "19200", "38400", "57600", "115200", "230400", "460800", "921600"};
// The index ties letter and item together: Retranslate names the items none, even, odd, mark and
// space in this order, so index 2 is 'O'. A new order must be made in both places.
constexpr char kParities[] = "NEOMS"; // in the order of the parity items
// Leaves out the terminating zero of the string, so the search in ShowFields can't match it.
constexpr int kParityCount = 5;
} // namespace

TComSettings::TComSettings(QWidget* parent) : TPortSettings(&SerialText, parent) {
    group = new QGroupBox(this);
    group->setGeometry(0, 0, TFilterGroup::kInactiveWidth, 192);
    texts_.Add(group, "tinterfacesheet.groupboxcom.caption");
    QStringList ports;
    // COM1 to COM20 are offered for choice; other names are typed in.
    for (int i = 1; i <= 20; ++i) {
        ports << "COM" + QString::number(i);
    }
    QStringList bauds;
    for (const char* b : kBaudRates) {
        bauds << b;
    }
    const char* const rowKeys[] = {
        "tinterfacesheet.labelport.caption", "tinterfacesheet.labelbaudrate.caption",
        "tinterfacesheet.labeldatabits.caption", "tinterfacesheet.labelparity.caption",
        "tinterfacesheet.labelstopbits.caption"};
    for (int i = 0; i < 5; ++i) {
        auto* l = NewPlainLabel(group);
        l->setGeometry(12, 26 + i * 32, 88, kRowHeight);
        texts_.Add(l, rowKeys[i]);
    }
    port = Combo(group, 104, 26, 154, true, ports);
    baudrate = Combo(group, 104, 58, 154, true, bauds);
    databits = Combo(group, 104, 90, 154, false, {"7", "8"});
    // Five empty items hold the places, since Retranslate only replaces the text of items that
    // exist.
    parity = Combo(group, 104, 122, 154, false, {{}, {}, {}, {}, {}});
    stopbits = Combo(group, 104, 154, 154, false, {"1", "2"});
    port->setObjectName("ComboBoxPort");
    baudrate->setObjectName("ComboBoxBaudrate");
    databits->setObjectName("ComboBoxDatenbit");
    parity->setObjectName("ComboBoxParity");
    stopbits->setObjectName("ComboBoxStoppbit");

    filter = new TFilterGroup(texts_, this);
    // The group above is 192 high, which leaves a gap of 8.
    filter->move(0, 200);
    filter->active->setObjectName("CheckBoxComFilter");
    filter->lower->setObjectName("EditComA");
    filter->upper->setObjectName("EditComB");

    devicesGroup = ListGroup(this, 316, devices, refresh);
    devices->setObjectName("StringGridPorts");
    refresh->setObjectName("ButtonRefresh");
    texts_.Add(devicesGroup, "tinterfacesheet.labelports.caption");
    texts_.Add(refresh, "tinterfacesheet.buttonrefresh.caption");

    for (QComboBox* c : {port, baudrate}) {
        // An editable box reports typing through its line edit and a choice from the list through
        // activated, so these two need both connections.
        EditsOf(c->lineEdit());
    }
    for (QComboBox* c : {port, baudrate, databits, parity, stopbits}) {
        connect(c, &QComboBox::activated, this, &TComSettings::Edited);
    }
    connect(refresh, &QPushButton::clicked, this, &TComSettings::RefreshDevices);
    PicksFrom(devices, port);
    RefreshDevices();
    Retranslate();
}

void TComSettings::Retranslate() {
    TPortSettings::Retranslate();
    const char* const parities[] = {
        "tinterfacesheet.comboboxparity.none", "tinterfacesheet.comboboxparity.even",
        "tinterfacesheet.comboboxparity.odd", "tinterfacesheet.comboboxparity.mark",
        "tinterfacesheet.comboboxparity.space"};
    for (int i = 0; i < 5; ++i) {
        parity->setItemText(i, SerialText(parities[i]));
    }
}

void TComSettings::ApplyTo(TPXPort& port_) {
    auto& p = static_cast<TComPort&>(port_);
    p.device = port->currentText().toStdString();
    bool ok = false;
    const int baud = TryTextToInt(baudrate->currentText().trimmed().toStdString(), ok);
    // "0", "-5" or "fast" leave the stored rate as it is.
    if (ok && baud > 0) {
        p.baudRate = baud;
    }
    // The number as converted, or the stored rate again when the text was no rate.
    Quietly([&] { baudrate->setEditText(QString::number(p.baudRate)); });
    p.dataBits = databits->currentIndex() == 0 ? 7 : 8;
    const int letter = parity->currentIndex();
    // With no item selected the index is -1, and the port keeps its parity.
    if (letter >= 0 && letter < kParityCount) {
        p.parity = kParities[letter];
    }
    // The item "1" is stored as 0 and "2" as 2. ShowFields selects the second item for 2 and the
    // first for any other value.
    p.stopBits = stopbits->currentIndex() == 1 ? 2 : 0;
}

void TComSettings::ShowFields(const TPXPort& port_) {
    const auto& p = static_cast<const TComPort&>(port_);
    auto showText = [](QComboBox* c, const QString& text) {
        // A text not in the list, such as a Linux device name, gives index -1, which clears the
        // box. The text is therefore set afterwards, never before.
        c->setCurrentIndex(c->findText(text));
        c->setEditText(text);
    };
    showText(port, QString::fromStdString(p.device));
    showText(baudrate, QString::number(p.baudRate));
    databits->setCurrentIndex(p.dataBits == 7 ? 0 : 1);
    // 'M' is found at offset 3 and selects item 3. An unknown letter selects item 0, so a later
    // ApplyTo stores 'N'.
    const char* letter = std::find(kParities, kParities + kParityCount, p.parity);
    parity->setCurrentIndex(letter == kParities + kParityCount ? 0 : int(letter - kParities));
    stopbits->setCurrentIndex(p.stopBits == 2 ? 1 : 0);
}

void TComSettings::RefreshDevices() {
    std::vector<std::string> names;
    TComPort::ListDevices(names);
    // Emptied first, so a repeated refresh replaces the list rather than adding to it.
    devices->clear();
    for (const std::string& n : names) {
        devices->addItem(QString::fromStdString(n));
    }
}
