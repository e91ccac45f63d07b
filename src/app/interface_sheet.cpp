#include "app/interface_sheet.h"

#include "app/app_texts.h"
#include "app/interface_settings.h"
#include "app/mqtt_settings.h"
#include "app/port_box.h"
#include "app/tcp_port_box.h"
#include "app/tcp_settings.h"
#include "protocol/com_port.h"
#include "protocol/mqtt_port.h"
#include "protocol/number_text.h"
#include "protocol/tcp_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMargin = 8;
constexpr char kParities[] = "NEOMS"; // in the order of the parity items
constexpr int kParityCount = 5;

std::string ToStd(const QString& s) {
    return s.toStdString();
}
} // namespace

TInterfaceSheet::TInterfaceSheet(TTerminal& terminal, QWidget* parent)
    : TToolPage(QColor(0xEC, 0xEA, 0xD2), parent), terminal_(terminal) {
    setFocusPolicy(Qt::ClickFocus);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    boxArea_ = new QWidget;
    boxArea_->setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(boxArea_);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    column->addStretch(1);
    scroll_->setWidget(boxArea_);
    boxArea_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);

    BuildNotebook();

    terminal_.Ports().SetObserver(this);
    UpdateCOMDevices();
    UpdateIPAdresses();
    RefreshBoxes();
}

TInterfaceSheet::~TInterfaceSheet() {
    terminal_.Ports().SetObserver(nullptr);
    StopTest();
    for (TPortBox* box : boxes_) {
        disconnect(box, nullptr, this, nullptr);
    }
}

void TInterfaceSheet::BuildNotebook() {
    notebook_ = new QStackedWidget(this);
    com_ = new TComSettings(notebook_);
    udp_ = new TUDPSettings(notebook_);
    notebook_->addWidget(com_);
    notebook_->addWidget(udp_);
    tcpClient_ = new TTCPClientSettings(notebook_);
    tcpServer_ = new TTCPServerSettings(notebook_);
    mqtt_ = new TMQTTSettings(notebook_);
    notebook_->addWidget(tcpClient_);
    notebook_->addWidget(tcpServer_);
    notebook_->addWidget(mqtt_);
    notebook_->hide();
    WireCom();
    WireUDP();
    WireTCP();
    WireMQTT();
    for (TFilterGroup* group :
         {com_->filter, udp_->filter, tcpClient_->filter, tcpServer_->filter, mqtt_->filter}) {
        WireFilter(group);
    }
}

void TInterfaceSheet::WireCom() {
    for (QComboBox* c : {com_->port, com_->baudrate}) {
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, &TInterfaceSheet::ComPortEditingDone);
    }
    for (QComboBox* c : {com_->port, com_->baudrate, com_->databits, com_->parity, com_->stopbits}) {
        connect(c, &QComboBox::activated, this, &TInterfaceSheet::ComPortEditingDone);
    }
    connect(com_->refresh, &QPushButton::clicked, this, &TInterfaceSheet::UpdateCOMDevices);
    connect(com_->devices, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->text() == "-" || !Editable()) {
            return;
        }
        com_->port->setEditText(item->text());
        ComPortEditingDone();
    });
}

void TInterfaceSheet::WireUDP() {
    for (QComboBox* c : {udp_->localIP, udp_->clientIP}) {
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, &TInterfaceSheet::ParamsUDPPortEditingDone);
        connect(c, &QComboBox::activated, this, &TInterfaceSheet::ParamsUDPPortEditingDone);
    }
    for (QLineEdit* e : {udp_->localPort, udp_->clientPort}) {
        connect(e, &QLineEdit::editingFinished, this, &TInterfaceSheet::ParamsUDPPortEditingDone);
    }
    connect(udp_->refresh, &QPushButton::clicked, this, &TInterfaceSheet::UpdateIPAdresses);
    connect(udp_->addresses, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->text() == "-" || !Editable()) {
            return;
        }
        udp_->localIP->setEditText(item->text());
        ParamsUDPPortEditingDone();
    });
}

void TInterfaceSheet::WireMQTT() {
    connect(mqtt_, &TMQTTSettings::edited, this, &TInterfaceSheet::ParamsMQTTPortEditingDone);
}

void TInterfaceSheet::WireFilter(TFilterGroup* group) {
    connect(group->active, &QCheckBox::toggled, this, [this, group](bool on) {
        group->ShowActive(on);
        CheckBoxFilterChange(on);
    });
    connect(group->lower, &TFilterEdit::boundEdited, this, [this](int b) { FilterBoundEdited(false, b); });
    connect(group->upper, &TFilterEdit::boundEdited, this, [this](int b) { FilterBoundEdited(true, b); });
}

void TInterfaceSheet::Retranslate() {
    com_->Retranslate();
    udp_->Retranslate();
    tcpClient_->Retranslate();
    tcpServer_->Retranslate();
    mqtt_->Retranslate();
}

// ---- boxes ----

TPortBox* TInterfaceSheet::BoxOf(const TPXPort* port) const {
    auto it = std::find_if(boxes_.begin(), boxes_.end(), [port](TPortBox* b) { return b->Port() == port; });
    return it == boxes_.end() ? nullptr : *it;
}

TPortBox* TInterfaceSheet::AddBox(TPXPort& port) {
    TPortBox* box = CreateTcpPortBox(port, boxArea_);
    if (!box) {
        box = TPortBox::Create(port, boxArea_);
    }
    connect(box, &TPortBox::clicked, this, &TInterfaceSheet::SelectBox);
    boxes_.push_back(box);
    return box;
}

void TInterfaceSheet::ForgetBox(TPXPort& port) {
    TPortBox* box = BoxOf(&port);
    if (!box) {
        return;
    }
    // The port is already being destroyed: no field may be written to it any more.
    box->Detach();
    if (box == selected_) {
        selected_ = nullptr;
        notebook_->hide();
    }
    boxes_.erase(std::find(boxes_.begin(), boxes_.end(), box));
    delete box;
}

void TInterfaceSheet::PortLeaving(TPXPort& port) {
    StopTest(); // the list the test walks has changed
    ForgetBox(port);
}

void TInterfaceSheet::Clearing() {
    StopTest();
    SelectBox(nullptr);
}

void TInterfaceSheet::Cleared() {
    RefreshBoxes();
}

void TInterfaceSheet::RefreshBoxes() {
    const auto& ports = terminal_.Ports().Ports();
    for (TPXPort* port : ports) {
        if (!BoxOf(port)) {
            AddBox(*port);
        }
    }
    std::stable_sort(boxes_.begin(), boxes_.end(), [&ports](TPortBox* a, TPortBox* b) {
        return std::find(ports.begin(), ports.end(), a->Port()) <
               std::find(ports.begin(), ports.end(), b->Port());
    });
    for (TPortBox* box : boxes_) {
        box->ShowTexts();
    }
    Relayout();
}

void TInterfaceSheet::Relayout() {
    auto* column = static_cast<QVBoxLayout*>(boxArea_->layout());
    for (TPortBox* box : boxes_) {
        column->removeWidget(box);
    }
    for (int i = 0; i < int(boxes_.size()); ++i) {
        column->insertWidget(i, boxes_[std::size_t(i)]);
        boxes_[std::size_t(i)]->show();
    }
}

void TInterfaceSheet::SelectBox(TPortBox* box) {
    CommitFocusedField();
    if (selected_) {
        selected_->SetSelected(false);
    }
    selected_ = box;
    if (!box) {
        notebook_->hide();
        return;
    }
    box->SetSelected(true);
    if (qobject_cast<TPBCom*>(box)) {
        notebook_->setCurrentWidget(com_);
        ComPortSettingUpdate();
    } else if (qobject_cast<TPBUDP*>(box)) {
        notebook_->setCurrentWidget(udp_);
        UDPSettingUpdate();
    } else if (qobject_cast<TPBTCPClient*>(box)) {
        notebook_->setCurrentWidget(tcpClient_);
        TCPClientSettingUpdate();
    } else if (qobject_cast<TPBTCPServer*>(box)) {
        notebook_->setCurrentWidget(tcpServer_);
        TCPServerSettingUpdate();
    } else if (qobject_cast<TPBMQTT*>(box)) {
        notebook_->setCurrentWidget(mqtt_);
        MQTTSettingUpdate();
    } else {
        notebook_->hide();
        return;
    }
    notebook_->show();
}

void TInterfaceSheet::CommitFocusedField() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && notebook_->isAncestorOf(focused)) {
        focused->clearFocus(); // the field's leave handler applies it
    }
}

bool TInterfaceSheet::Editable() const {
    return selected_ && selected_->Port() && !terminal_.Connected() && !testing_;
}

// ---- ports ----

template <class TPort> TPort* TInterfaceSheet::AddPort() {
    if (terminal_.Connected()) {
        emit Refused(Tx("uterminal.saddconnected"));
        return nullptr;
    }
    auto* port = new TPort(terminal_);
    RefreshBoxes();
    return port;
}

TComPort* TInterfaceSheet::AddComPort() {
    return AddPort<TComPort>();
}

TUDPPort* TInterfaceSheet::AddUDPPort() {
    return AddPort<TUDPPort>();
}

TTCPClientPort* TInterfaceSheet::AddTCPClientPort() {
    return AddPort<TTCPClientPort>();
}

TTCPServerPort* TInterfaceSheet::AddTCPServerPort() {
    return AddPort<TTCPServerPort>();
}

TMQTTPort* TInterfaceSheet::AddMQTTPort() {
    if (terminal_.Connected()) {
        emit Refused(Tx("uterminal.saddconnected"));
        return nullptr;
    }
    auto* port = new TMQTTPort(terminal_);
    RefreshBoxes();
    return port;
}

void TInterfaceSheet::DeleteMarked() {
    if (terminal_.Connected()) {
        emit Refused(Tx("uterminal.sremoveconnected"));
        return;
    }
    if (!selected_ || !selected_->Port()) {
        emit Refused(Tx("uterminal.sremovenone"));
        return;
    }
    TPXPort* port = selected_->Port();
    SelectBox(nullptr);
    delete port; // leaves the port list; the destroyed hook frees its box
    Relayout();
}

void TInterfaceSheet::ConnectionChanged(bool connected) {
    CommitFocusedField();
    notebook_->setEnabled(!connected);
    if (connected) {
        terminal_.Ports().HideStatusAll();
    }
    RefreshCounts(); // the last count before a disconnect, or none after a connect
}

void TInterfaceSheet::RefreshCounts() {
    for (TPortBox* box : boxes_) {
        box->RefreshCounts();
    }
}

void TInterfaceSheet::TestConnection() {
    CommitFocusedField();
    RefreshBoxes();
    if (terminal_.Connected() || testing_) {
        return;
    }
    testing_ = true;
    testNext_ = 0;
    terminal_.Ports().HideStatusAll();
    // One port per turn of the event loop, so each mark is drawn before the next port opens and
    // the window stays responsive while slow ports (a TCP time-out) are tried.
    QTimer::singleShot(0, this, &TInterfaceSheet::TestNextPort);
}

void TInterfaceSheet::TestNextPort() {
    if (!testing_) {
        return;
    }
    const auto& ports = terminal_.Ports().Ports();
    if (testNext_ < ports.size()) {
        ports[testNext_++]->Connect();
        QTimer::singleShot(0, this, &TInterfaceSheet::TestNextPort);
        return;
    }
    StopTest();
}

void TInterfaceSheet::StopTest() {
    if (!testing_) {
        return;
    }
    testing_ = false;
    terminal_.Ports().DisconnectAll();
    emit ConnectionTested();
}

// ---- settings handlers ----

void TInterfaceSheet::ComPortEditingDone() {
    auto* box = qobject_cast<TPBCom*>(selected_);
    if (updating_ || !box || !Editable()) {
        return;
    }
    TComPort& p = box->ComPort();
    p.device = ToStd(com_->port->currentText());
    bool ok = false;
    const int baud = TryTextToInt(ToStd(com_->baudrate->currentText().trimmed()), ok);
    if (ok && baud > 0) {
        p.baudRate = baud;
    }
    updating_ = true;
    // The number as converted, or the stored rate again when the text was no rate.
    com_->baudrate->setEditText(QString::number(p.baudRate));
    updating_ = false;
    p.dataBits = com_->databits->currentIndex() == 0 ? 7 : 8;
    const int parity = com_->parity->currentIndex();
    if (parity >= 0 && parity < kParityCount) {
        p.parity = kParities[parity];
    }
    p.stopBits = com_->stopbits->currentIndex() == 1 ? 2 : 0;
    box->ShowTexts();
}

void TInterfaceSheet::ComPortSettingUpdate() {
    auto* box = qobject_cast<TPBCom*>(selected_);
    if (!box || !box->Port()) {
        return;
    }
    const TComPort& p = box->ComPort();
    updating_ = true;
    auto showText = [](QComboBox* c, const QString& text) {
        c->setCurrentIndex(c->findText(text));
        c->setEditText(text);
    };
    showText(com_->port, QString::fromStdString(p.device));
    showText(com_->baudrate, QString::number(p.baudRate));
    com_->databits->setCurrentIndex(p.dataBits == 7 ? 0 : 1);
    const char* letter = std::find(kParities, kParities + kParityCount, p.parity);
    com_->parity->setCurrentIndex(letter == kParities + kParityCount ? 0 : int(letter - kParities));
    com_->stopbits->setCurrentIndex(p.stopBits == 2 ? 1 : 0);
    ShowFilter(com_->filter, p);
    updating_ = false;
}

void TInterfaceSheet::ParamsUDPPortEditingDone() {
    auto* box = qobject_cast<TPBUDP*>(selected_);
    if (updating_ || !box || !Editable()) {
        return;
    }
    TUDPPort& p = box->UDPPort();
    p.localAddress = ToStd(udp_->localIP->currentText());
    p.localPort = ToStd(udp_->localPort->text());
    p.remoteAddress = ToStd(udp_->clientIP->currentText());
    p.remotePort = ToStd(udp_->clientPort->text());
    box->ShowTexts();
}

void TInterfaceSheet::UDPSettingUpdate() {
    auto* box = qobject_cast<TPBUDP*>(selected_);
    if (!box || !box->Port()) {
        return;
    }
    const TUDPPort& p = box->UDPPort();
    updating_ = true;
    udp_->localIP->setEditText(QString::fromStdString(p.localAddress));
    udp_->localPort->setText(QString::fromStdString(p.localPort));
    udp_->clientIP->setEditText(QString::fromStdString(p.remoteAddress));
    udp_->clientPort->setText(QString::fromStdString(p.remotePort));
    ShowFilter(udp_->filter, p);
    updating_ = false;
}

void TInterfaceSheet::ParamsMQTTPortEditingDone() {
    auto* box = qobject_cast<TPBMQTT*>(selected_);
    if (updating_ || !box || !Editable()) {
        return;
    }
    mqtt_->Apply(box->MQTTPort());
    // Numbers are shown as taken (a text that was no number shows the kept value again).
    MQTTSettingUpdate();
    box->ShowTexts();
}

void TInterfaceSheet::MQTTSettingUpdate() {
    auto* box = qobject_cast<TPBMQTT*>(selected_);
    if (!box || !box->Port()) {
        return;
    }
    updating_ = true;
    mqtt_->Show(box->MQTTPort());
    ShowFilter(mqtt_->filter, box->MQTTPort());
    updating_ = false;
}

void TInterfaceSheet::ShowFilter(TFilterGroup* group, const TPXPort& port) {
    group->active->setChecked(port.filterActive);
    group->ShowActive(port.filterActive);
    group->lower->ShowBound(port.lowerBound);
    group->upper->ShowBound(port.upperBound);
}

void TInterfaceSheet::CheckBoxFilterChange(bool on) {
    if (updating_ || !Editable()) {
        return;
    }
    selected_->Port()->filterActive = on;
    selected_->ShowTexts();
}

void TInterfaceSheet::FilterBoundEdited(bool upper, int bound) {
    if (updating_ || !Editable()) {
        return;
    }
    (upper ? selected_->Port()->upperBound : selected_->Port()->lowerBound) = bound;
    selected_->ShowTexts();
}

void TInterfaceSheet::UpdateCOMDevices() {
    std::vector<std::string> names;
    TComPort::ListDevices(names);
    com_->devices->clear();
    for (const std::string& n : names) {
        com_->devices->addItem(QString::fromStdString(n));
    }
}

void TInterfaceSheet::UpdateIPAdresses() {
    const std::vector<std::string> addresses = TUDPPort::LocalAddresses();
    QStringList items;
    for (const std::string& a : addresses) {
        items << QString::fromStdString(a);
    }
    udp_->addresses->clear();
    udp_->addresses->addItems(items.isEmpty() ? QStringList{"-"} : items);
    // The local address field offers the same addresses; what it shows stays.
    updating_ = true;
    const QString shown = udp_->localIP->currentText();
    udp_->localIP->clear();
    udp_->localIP->addItems(items);
    udp_->localIP->setEditText(shown);
    updating_ = false;
    tcpServer_->OfferAddresses(items);
}

// ---- background ----

void TInterfaceSheet::mousePressEvent(QMouseEvent* e) {
    // Presses on bare parts of the settings rise up to here too; they keep the selection.
    if (!notebook_->isVisible() || !notebook_->geometry().contains(e->position().toPoint())) {
        SelectBox(nullptr);
    }
    TToolPage::mousePressEvent(e);
}

bool TInterfaceSheet::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && (watched == boxArea_ || watched == scroll_->viewport())) {
        SelectBox(nullptr);
    }
    return TToolPage::eventFilter(watched, e);
}

void TInterfaceSheet::resizeEvent(QResizeEvent* e) {
    const int h = std::max(0, height() - 2 * kMargin);
    scroll_->setGeometry(kMargin, kMargin, kBoxColumnWidth, h);
    const int left = 2 * kMargin + kBoxColumnWidth;
    notebook_->setGeometry(left, kMargin, std::max(0, width() - left - kMargin), h);
    TToolPage::resizeEvent(e);
}
