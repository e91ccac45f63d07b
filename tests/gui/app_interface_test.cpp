// The interface page: port boxes, adding and removing ports, the settings notebook and its
// field rules, the connection test's status marks, the boxes following FreeAll, and the MQTT
// port's page and the words of its failed connects (against a real broker on loopback).
#include "interface_fixture.h"

#include "app/app_texts.h"
#include "app/connection.h"
#include "app/interface_sheet.h"
#include "app/message_line.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "mqtt/mqtt_broker.h"
#include "mqtt/mqtt_device.h"
#include "ports/common/port_box.h"
#include "ports/common/port_settings.h"
#include "ports/common/port_texts.h"
#include "ports/mqtt/mqtt_box.h"
#include "ports/mqtt/mqtt_kind.h"
#include "ports/mqtt/mqtt_settings.h"
#include "ports/mqtt/mqtt_texts.h"
#include "ports/serial/serial_box.h"
#include "ports/serial/serial_kind.h"
#include "ports/serial/serial_settings.h"
#include "ports/udp/udp_box.h"
#include "ports/udp/udp_kind.h"
#include "ports/udp/udp_settings.h"
#include "protocol/com_port.h"
#include "protocol/mqtt_port.h"
#include "protocol/serial_devices.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <cerrno>
#include <cstring>

namespace {

class InterfaceTest : public InterfacePageTest {
protected:
    void ClickCheck(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }

    TUDPPort* AddUdp(const char* local) {
        Click(form->Ribbon()->PortButton("PXUDPPORT"));
        auto* p = dynamic_cast<TUDPPort*>(Ports().back());
        if (p) {
            // Loopback on a port the kernel chooses; connecting a datagram socket sends nothing.
            p->localAddress = local;
            p->localPort = "0";
            p->remoteAddress = "127.0.0.1";
            p->remotePort = "9";
        }
        return p;
    }

    void Type(QWidget* w, const QString& keys) {
        w->setFocus();
        QTest::keyClicks(w, keys);
    }

    QStringList BoxLines() const {
        QStringList lines;
        for (TPortBox* b : page->Boxes()) {
            lines << b->Line(0)->text() + " / " + b->Line(1)->text();
        }
        return lines;
    }
};

// The device a serial port made now names.
QString NewDevice() {
    return QString::fromStdString(NewSerialDevice(SerialDeviceNames()));
}

} // namespace

TEST(InterfaceStartUp, OneSerialPortWithDefaultsAndItsBox) {
    TMainForm form;
    const auto& ports = form.Terminal().Ports().Ports();
    ASSERT_EQ(ports.size(), 1u);
    auto* port = dynamic_cast<TComPort*>(ports.front());
    ASSERT_NE(port, nullptr);
    // A device of this system, not a name from another one.
    const QString device = NewDevice();
    EXPECT_TRUE(device.startsWith("/dev/tty")) << device.toStdString();
    EXPECT_EQ(port->GetDescription(), device.toStdString() + " | 115200");
    ASSERT_EQ(form.Interface()->Boxes().size(), 1u);
    TPortBox* box = form.Interface()->Boxes().front();
    EXPECT_NE(qobject_cast<TPBCom*>(box), nullptr);
    EXPECT_EQ(box->Line(0)->text(), device + " | 115200 |");
    EXPECT_EQ(box->Line(1)->text(), "");
    EXPECT_TRUE(box->StatusShape()->isHidden());
    EXPECT_FALSE(form.Interface()->Notebook()->isVisibleTo(form.Interface()));
    // The ribbon's port buttons are usable.
    EXPECT_TRUE(form.Ribbon()->PortButton("PXCOMPORT")->isEnabled());
    EXPECT_TRUE(form.Ribbon()->PortButton("PXUDPPORT")->isEnabled());
    EXPECT_TRUE(form.Ribbon()->interface.remove->isEnabled());
}

TEST_F(InterfaceTest, AddAndRemovePortsOnlyWhileDisconnected) {
    Click(form->Ribbon()->PortButton("PXCOMPORT"));
    AddUdp("127.0.0.1");
    ASSERT_EQ(Ports().size(), 2u);
    page->RefreshBoxes();
    EXPECT_EQ(BoxLines(), QStringList({NewDevice() + " | 115200 | / ", "127.0.0.1 /0 | 127.0.0.1 /9 | / "}));
    EXPECT_NE(qobject_cast<TPBUDP*>(page->Boxes()[1]), nullptr);
    const int firstTop = page->Boxes()[0]->y();
    EXPECT_GT(page->Boxes()[1]->y(), firstTop);

    // Nothing selected: remove does nothing.
    Click(form->Ribbon()->interface.remove);
    EXPECT_EQ(Ports().size(), 2u);

    Click(page->Boxes()[0]);
    EXPECT_EQ(page->SelectedBox(), page->Boxes()[0]);
    EXPECT_EQ(page->Notebook()->currentWidget(), Page<TComSettings>("PXCOMPORT"));
    EXPECT_TRUE(page->Notebook()->isVisible());
    Click(form->Ribbon()->interface.remove);
    ASSERT_EQ(Ports().size(), 1u);
    EXPECT_NE(dynamic_cast<TUDPPort*>(Ports()[0]), nullptr);
    ASSERT_EQ(page->Boxes().size(), 1u);
    EXPECT_EQ(page->SelectedBox(), nullptr);
    EXPECT_FALSE(page->Notebook()->isVisible());
    QApplication::processEvents(); // the column is laid out again
    EXPECT_EQ(page->Boxes()[0]->y(), firstTop);

    // Connected: adding and removing do nothing, the settings cannot be edited, and the
    // successful connect hides the status marks.
    ASSERT_TRUE(form->Connection()->Connect());
    EXPECT_TRUE(page->Boxes()[0]->StatusShape()->isHidden());
    Click(page->Boxes()[0]);
    EXPECT_FALSE(page->Notebook()->isEnabled());
    Click(form->Ribbon()->PortButton("PXCOMPORT"));
    Click(form->Ribbon()->PortButton("PXUDPPORT"));
    Click(form->Ribbon()->interface.remove);
    EXPECT_EQ(Ports().size(), 1u);
    EXPECT_EQ(page->Boxes().size(), 1u);
    EXPECT_EQ(page->AddPort(SerialPortKind()), nullptr);
    form->Connection()->Disconnect();
    EXPECT_TRUE(page->Notebook()->isEnabled());
}

TEST_F(InterfaceTest, FilterFieldRules) {
    Click(form->Ribbon()->PortButton("PXCOMPORT"));
    AddUdp("127.0.0.1");
    struct TCase {
        bool udp;
        bool upper;
        const char* keys;
        bool leave; // leave the field (else press Return)
        const char* shown;
        int bound;
    };
    const TCase cases[] = {
        {false, false, "1200", false, "999", 999},
        {false, true, "", false, "1", 1},
        {false, false, "0", true, "#1", 1},
        {false, true, "200", true, "#200", 200},
        {false, false, "a1b2c", false, "12", 12}, // letters cannot be typed
        {true, false, "99999999999999", true, "#999", 999},
        {true, true, "#-7 x", false, "7", 7},
        {true, false, "75", true, "#75", 75},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.keys);
        TPortBox* box = page->Boxes()[c.udp ? 1 : 0];
        Click(box);
        TFilterGroup* group =
            c.udp ? Page<TUDPSettings>("PXUDPPORT")->filter : Page<TComSettings>("PXCOMPORT")->filter;
        TFilterEdit* edit = c.upper ? group->upper : group->lower;
        edit->setFocus();
        // Entering the field leaves only the number to edit.
        EXPECT_FALSE(edit->text().startsWith('#')) << edit->text().toStdString();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, c.keys);
        if (c.leave) {
            box->setFocus();
        } else {
            QTest::keyClick(edit, Qt::Key_Return);
        }
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(c.upper ? box->Port()->upperBound : box->Port()->lowerBound, c.bound);
    }
    // Pasting without a character key keeps only the digits.
    TFilterEdit* edit = Page<TUDPSettings>("PXUDPPORT")->filter->lower;
    QApplication::clipboard()->setText("a3b4");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "34");
    EXPECT_EQ(FilterBoundFromText("#050"), 50);
    EXPECT_EQ(FilterBoundFromText("5a"), 1);
}

TEST_F(InterfaceTest, SerialSettingsReachThePortAndComeBack) {
    Click(form->Ribbon()->PortButton("PXCOMPORT"));
    Click(form->Ribbon()->PortButton("PXCOMPORT"));
    TComSettings* s = Page<TComSettings>("PXCOMPORT");
    TPortBox* box = page->Boxes()[0];
    auto& port = static_cast<TPBCom*>(box)->ComPort();
    Click(box);

    s->port->setFocus();
    s->port->lineEdit()->selectAll();
    QTest::keyClicks(s->port, "/dev/ttyUSB0");
    QTest::keyClick(s->port, Qt::Key_Return);
    Type(s->baudrate, "");
    s->baudrate->lineEdit()->selectAll();
    QTest::keyClicks(s->baudrate, "09600");
    QTest::keyClick(s->baudrate, Qt::Key_Return);
    EXPECT_EQ(port.device, "/dev/ttyUSB0");
    EXPECT_EQ(port.baudRate, 9600);
    EXPECT_EQ(s->baudrate->currentText(), "9600"); // as converted

    // A rate that is no number is ignored; the field shows the stored rate again.
    s->baudrate->lineEdit()->selectAll();
    QTest::keyClicks(s->baudrate, "fast");
    QTest::keyClick(s->baudrate, Qt::Key_Return);
    EXPECT_EQ(port.baudRate, 9600);
    EXPECT_EQ(s->baudrate->currentText(), "9600");

    // Choosing items: data bits 7, parity "Ungerade", two stop bits.
    ASSERT_EQ(s->parity->itemText(2), "Ungerade");
    QTest::keyClick(s->databits, Qt::Key_Up);
    QTest::keyClick(s->parity, Qt::Key_Down);
    QTest::keyClick(s->parity, Qt::Key_Down);
    QTest::keyClick(s->stopbits, Qt::Key_Down);
    EXPECT_EQ(port.dataBits, 7);
    EXPECT_EQ(port.parity, 'O');
    EXPECT_EQ(port.stopBits, 2);

    // The filter: switching it on widens the group and shows the range in the box.
    TFilterGroup* f = s->filter;
    EXPECT_EQ(f->width(), TFilterGroup::kInactiveWidth);
    ClickCheck(f->active);
    EXPECT_TRUE(port.filterActive);
    EXPECT_EQ(f->width(), TFilterGroup::kActiveWidth);
    EXPECT_EQ(box->Line(1)->text(), "50 - 999");
    Type(f->lower, "\b\b100");
    Type(f->upper, "\b\b\b200"); // leaving the lower field applies it
    box->setFocus();
    EXPECT_EQ(box->Line(0)->text(), "/dev/ttyUSB0 | 9600 |");
    EXPECT_EQ(box->Line(1)->text(), "100 - 200");

    // A typed value reaches the port it was typed for, even when another box is clicked next.
    f->lower->setFocus();
    f->lower->selectAll();
    QTest::keyClicks(f->lower, "120");
    Click(page->Boxes()[1]);
    EXPECT_EQ(port.lowerBound, 120);
    EXPECT_EQ(page->Boxes()[1]->Port()->lowerBound, 50);
    EXPECT_EQ(f->lower->text(), "#50");

    // A device from the list of those present goes into the port field and the port.
    s->devices->addItem("/dev/ttyACM7");
    QListWidgetItem* item = s->devices->item(s->devices->count() - 1);
    QTest::mouseClick(s->devices->viewport(), Qt::LeftButton, {}, s->devices->visualItemRect(item).center());
    auto& second = static_cast<TPBCom*>(page->Boxes()[1])->ComPort();
    EXPECT_EQ(second.device, "/dev/ttyACM7");
    EXPECT_EQ(s->port->currentText(), "/dev/ttyACM7");

    // Selecting the first port again shows its stored values.
    port.parity = 'M';
    Click(box);
    EXPECT_EQ(s->port->currentText(), "/dev/ttyUSB0");
    EXPECT_EQ(s->baudrate->currentText(), "9600");
    EXPECT_EQ(s->databits->currentText(), "7");
    EXPECT_EQ(s->parity->currentText(), "Markierung");
    EXPECT_EQ(s->stopbits->currentText(), "2");
    EXPECT_TRUE(f->active->isChecked());
    EXPECT_EQ(f->lower->text(), "#120");
    EXPECT_EQ(f->upper->text(), "#200");
    ClickCheck(f->active);
    EXPECT_FALSE(port.filterActive);
    EXPECT_EQ(f->width(), TFilterGroup::kInactiveWidth);
    EXPECT_EQ(box->Line(1)->text(), "");

    // A click on the empty area below the boxes deselects.
    QTest::mouseClick(page->BoxArea(), Qt::LeftButton, {}, QPoint(10, page->BoxArea()->height() - 5));
    EXPECT_EQ(page->SelectedBox(), nullptr);
    EXPECT_FALSE(box->Selected());
    EXPECT_FALSE(page->Notebook()->isVisible());
}

TEST_F(InterfaceTest, UDPSettingsReachThePort) {
    TUDPPort* port = AddUdp("127.0.0.1");
    ASSERT_NE(port, nullptr);
    TPortBox* box = page->Boxes()[0];
    Click(box);
    TUDPSettings* s = Page<TUDPSettings>("PXUDPPORT");
    EXPECT_EQ(page->Notebook()->currentWidget(), s);
    EXPECT_EQ(s->localPort->text(), "0");
    EXPECT_EQ(s->clientIP->currentText(), "127.0.0.1");

    auto retype = [&](QWidget* w, QLineEdit* line, const char* text) {
        w->setFocus();
        line->selectAll();
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    };
    retype(s->clientIP, s->clientIP->lineEdit(), "10.1.2.3");
    retype(s->clientPort, s->clientPort, "16000");
    retype(s->localPort, s->localPort, "15010");
    EXPECT_EQ(port->remoteAddress, "10.1.2.3");
    EXPECT_EQ(port->remotePort, "16000");
    EXPECT_EQ(port->localPort, "15010");
    EXPECT_EQ(box->Line(0)->text(), "127.0.0.1 /15010 | 10.1.2.3 /16000 |");

    // The machine's own addresses: loopback is among them; a click takes it as local address.
    port->localAddress = "192.168.4.2";
    Click(box);
    Click(s->refresh);
    const auto found = s->addresses->findItems("127.0.0.1", Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    QTest::mouseClick(s->addresses->viewport(), Qt::LeftButton, {},
                      s->addresses->visualItemRect(found.front()).center());
    EXPECT_EQ(port->localAddress, "127.0.0.1");
    EXPECT_EQ(s->localIP->currentText(), "127.0.0.1");
}

TEST_F(InterfaceTest, ConnectionTestTurnsMarksOneByOne) {
    AddUdp("127.0.0.1");
    AddUdp("192.0.2.1"); // not an address of this machine: binding fails, nothing is sent
    page->RefreshBoxes();
    ASSERT_EQ(page->Boxes().size(), 2u);
    TStatusShape* good = page->Boxes()[0]->StatusShape();
    TStatusShape* bad = page->Boxes()[1]->StatusShape();

    // Record what the marks show after each turn of the event loop while the test walks the ports.
    std::vector<std::pair<QColor, QColor>> seen;
    auto state = [](TStatusShape* m) { return m->isVisible() ? m->Color() : QColor(); };
    auto note = [&] {
        const auto now = std::make_pair(state(good), state(bad));
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
        }
    };
    QSignalSpy tested(page, &TInterfaceSheet::ConnectionTested);
    Click(form->Ribbon()->interface.test);
    note();
    EXPECT_TRUE(page->Testing());
    EXPECT_FALSE(good->isVisible()) << "the window is free before the first port opens";
    for (int turns = 0; page->Testing() && turns < 1000; ++turns) {
        QCoreApplication::processEvents();
        note();
    }
    EXPECT_EQ(tested.count(), 1);

    const QColor green(0x00, 0x80, 0x00);
    const QColor red(0xFF, 0x00, 0x00);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(QColor(), QColor())); // all hidden first
    EXPECT_EQ(seen[1], std::make_pair(green, QColor()));    // then one by one
    EXPECT_EQ(seen[2], std::make_pair(green, red));
    EXPECT_FALSE(form->Terminal().Connected());
    for (TPXPort* p : Ports()) {
        EXPECT_FALSE(p->connected());
    }

    // Refreshing the page keeps the marks; the other modes reset them.
    ClickTab(TSheetSelect::kRun);
    EXPECT_TRUE(good->isHidden());
    EXPECT_TRUE(bad->isHidden());

    // After a failed connect the failing port's mark is red here.
    EXPECT_FALSE(form->Connection()->Connect());
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kRun);
    ClickTab(TSheetSelect::kInterface);
    EXPECT_TRUE(bad->isVisible());
    EXPECT_EQ(bad->Color(), red);
}

TEST_F(InterfaceTest, ConnectionTestDoesNothingWhileConnected) {
    AddUdp("127.0.0.1");
    ASSERT_TRUE(form->Connection()->Connect());
    Click(form->Ribbon()->interface.test);
    EXPECT_TRUE(page->Boxes()[0]->StatusShape()->isHidden());
    EXPECT_TRUE(form->Terminal().Connected());
    form->Connection()->Disconnect();
}

TEST_F(InterfaceTest, ConnectionTestGivesWayToAConnectAndAChangedPortList) {
    AddUdp("127.0.0.1");
    AddUdp("127.0.0.1");
    page->RefreshBoxes();
    QSignalSpy tested(page, &TInterfaceSheet::ConnectionTested);

    // Connecting while the test walks the ports: the test ends first, then all ports open.
    Click(form->Ribbon()->interface.test);
    QCoreApplication::processEvents(); // the first port is open now
    ASSERT_TRUE(page->Testing());
    ASSERT_TRUE(form->Connection()->Connect());
    EXPECT_FALSE(page->Testing());
    EXPECT_EQ(tested.count(), 1);
    for (TPXPort* p : Ports()) {
        EXPECT_TRUE(p->connected());
    }
    form->Connection()->Disconnect();

    // Removing a port while testing ends the test and closes what it opened.
    Click(form->Ribbon()->interface.test);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->Testing());
    TPXPort* first = Ports()[0];
    delete Ports()[1];
    EXPECT_FALSE(page->Testing());
    EXPECT_FALSE(first->connected());
    EXPECT_EQ(tested.count(), 2);
}

TEST_F(InterfaceTest, TwoWindowsHaveTwoPortLists) {
    AddUdp("127.0.0.1");
    auto other = std::make_unique<TMainForm>();
    other->Terminal().Ports().Clear();
    other->Interface()->AddPort(UdpPortKind());
    ASSERT_EQ(other->Terminal().Ports().size(), 1u);
    ASSERT_EQ(Ports().size(), 1u);
    EXPECT_NE(other->Terminal().Ports().Ports()[0], Ports()[0]);

    // Clearing one window's ports leaves the other's ports and boxes alone.
    other->Terminal().Ports().Clear();
    EXPECT_TRUE(other->Interface()->Boxes().empty());
    ASSERT_EQ(Ports().size(), 1u);
    page->RefreshBoxes();
    EXPECT_EQ(page->Boxes().size(), 1u);
    ASSERT_TRUE(form->Connection()->Connect());
    other.reset();
    EXPECT_TRUE(Ports()[0]->connected());
    form->Connection()->Disconnect();
}

TEST_F(InterfaceTest, BoxesFollowFreeAllAndPortsMadeElsewhere) {
    Click(form->Ribbon()->PortButton("PXCOMPORT"));
    AddUdp("127.0.0.1");
    Click(page->Boxes()[1]);
    form->Terminal().Ports().Clear();
    EXPECT_TRUE(page->Boxes().empty());
    EXPECT_EQ(page->SelectedBox(), nullptr);
    EXPECT_FALSE(page->Notebook()->isVisible());

    // Ports created without the page (as a project load does) get boxes in list order when
    // the page is shown again.
    auto* udp = new TUDPPort(form->Terminal());
    auto* com = new TComPort(form->Terminal());
    com->device = "/dev/ttyS0";
    com->filterActive = true;
    ClickTab(TSheetSelect::kRun);
    ClickTab(TSheetSelect::kInterface);
    ASSERT_EQ(page->Boxes().size(), 2u);
    EXPECT_EQ(page->Boxes()[0]->Port(), udp);
    EXPECT_EQ(page->Boxes()[1]->Port(), com);
    EXPECT_EQ(BoxLines(), QStringList({"192.168.4.2 /15005 | 192.168.4.1 /15005 | / ",
                                       "/dev/ttyS0 | 115200 | / 50 - 999"}));
    EXPECT_EQ(com->StatusMark(), page->Boxes()[1]);
}

// ---- MQTT port ----

namespace {

TMQTTPort* AddMqtt(TMainForm& form) {
    QTest::mouseClick(form.Ribbon()->PortButton("PXMQTTPORT"), Qt::LeftButton);
    const auto& ports = form.Terminal().Ports().Ports();
    return ports.empty() ? nullptr : dynamic_cast<TMQTTPort*>(ports.back());
}

void RetypeLine(QLineEdit* line, const QString& text) {
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

} // namespace

TEST_F(InterfaceTest, MqttPortAddedFromTheRibbonAndEditedOnItsPage) {
    TMQTTPort* port = AddMqtt(*form);
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(page->Boxes().size(), 1u);
    auto* box = qobject_cast<TPBMQTT*>(page->Boxes()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->Icon()->pixmap().isNull());
    EXPECT_EQ(box->Line(0)->text(),
              "127.0.0.1 /1883 | " + QString::fromStdString(port->subscribeTopic) + " |");

    QTest::mouseClick(box, Qt::LeftButton);
    TMQTTSettings* s = Page<TMQTTSettings>("PXMQTTPORT");
    ASSERT_EQ(page->Notebook()->currentWidget(), s);
    EXPECT_EQ(s->clientId->text().toStdString(), port->clientId);
    EXPECT_EQ(s->port->text(), "1883");
    EXPECT_EQ(s->passwordNote->text(), MqttText("tinterfacesheet.labelmqttpasswordnote.caption"));
    EXPECT_FALSE(s->passwordNote->text().isEmpty());

    const struct {
        QLineEdit* field;
        QString typed, shown; // shown: what the field shows after Return
    } edits[] = {
        {s->host, " 127.0.0.2 ", "127.0.0.2"},
        {s->port, "8883", "8883"},
        {s->port, "x", "8883"},      // no number: the port keeps its value
        {s->port, "99999", "65535"}, // brought into range
        {s->keepAlive, "1", "5"},    // the least the client library accepts
        {s->keepAlive, "120", "120"},
        {s->clientId, "panel-a", "panel-a"},
        {s->subscribeTopic, "werk/halle1/#", "werk/halle1/#"},
        {s->publishTopic, "werk/halle1/cmd", "werk/halle1/cmd"},
        {s->user, "anlage", "anlage"},
        {s->passwordVariable, "PANELYX_ANLAGE_PW", "PANELYX_ANLAGE_PW"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.typed.toStdString());
        RetypeLine(e.field, e.typed);
        EXPECT_EQ(e.field->text(), e.shown);
    }
    s->qos->setCurrentIndex(1);
    emit s->qos->activated(1);
    QTest::mouseClick(s->tls, Qt::LeftButton, {}, QPoint(6, s->tls->height() / 2));
    EXPECT_EQ(port->host, "127.0.0.2");
    EXPECT_EQ(port->port, 65535);
    EXPECT_EQ(port->keepAlive, 120);
    EXPECT_EQ(port->clientId, "panel-a");
    EXPECT_EQ(port->subscribeTopic, "werk/halle1/#");
    EXPECT_EQ(port->publishTopic, "werk/halle1/cmd");
    EXPECT_EQ(port->user, "anlage");
    EXPECT_EQ(port->passwordVariable, "PANELYX_ANLAGE_PW");
    EXPECT_EQ(port->qos, 1);
    EXPECT_TRUE(port->tls);
    EXPECT_EQ(box->Line(0)->text(), "127.0.0.2 /65535 | werk/halle1/# |");

    // The filter group of the page is the port's.
    QTest::mouseClick(s->filter->active, Qt::LeftButton, {}, QPoint(6, s->filter->active->height() / 2));
    EXPECT_TRUE(port->filterActive);
}

TEST_F(InterfaceTest, MqttConnectFailureSaysWhyOnTheBox) {
    if (TMqttBroker::Binary().empty())
        GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
    TMqttBroker broker("device", "richtig");
    ASSERT_TRUE(broker.Running());
    const int closedPort = TMqttBroker::FreePort();
    const QString guarded = "127.0.0.1 /" + QString::number(broker.Port());
    const QString closed = "127.0.0.1 /" + QString::number(closedPort);
    setenv("PANELYX_GUI_TEST_MQTT_PW", "falsch", 1);
    const struct {
        const char* what;
        int port;
        const char* user;
        const char* variable;
        QString text;
    } cases[] = {
        {"nobody listens", closedPort, "", "PANELYX_GUI_TEST_MQTT_PW",
         MqttText("uportfault.sbrokerunreachable")
             .arg(closed, QString::fromStdString(std::strerror(ECONNREFUSED)))},
        {"wrong password", broker.Port(), "device", "PANELYX_GUI_TEST_MQTT_PW",
         MqttText("uportfault.sbrokerlogin").arg(guarded)},
        {"anonymous", broker.Port(), "", "PANELYX_GUI_TEST_MQTT_PW",
         MqttText("uportfault.sbrokerlogin").arg(guarded)},
        {"a variable not ours", broker.Port(), "device", "HOME",
         MqttText("uportfault.spasswordvariable").arg("PANELYX_")},
    };
    TMQTTPort* port = AddMqtt(*form);
    ASSERT_NE(port, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        port->port = c.port;
        port->user = c.user;
        port->passwordVariable = c.variable;
        EXPECT_FALSE(form->Connection()->Connect());
        TPortBox* box = page->Boxes()[0];
        EXPECT_EQ(box->FaultText(), c.text);
        EXPECT_EQ(box->StatusShape()->Color(), QColor(0xFF, 0, 0));
        // The status line says it too, after the port.
        EXPECT_TRUE(form->MessageLine()->text().endsWith(c.text))
            << form->MessageLine()->text().toStdString();
    }
    unsetenv("PANELYX_GUI_TEST_MQTT_PW");
}

// A name the port will not read is explained under the field while it is typed, and the rows
// below make room for the note.
TEST_F(InterfaceTest, MqttPasswordVariableNotOursIsExplainedUnderTheField) {
    ASSERT_NE(AddMqtt(*form), nullptr);
    QTest::mouseClick(page->Boxes()[0], Qt::LeftButton);
    TMQTTSettings* s = Page<TMQTTSettings>("PXMQTTPORT");
    const QLabel* hint = s->passwordVariableHint;
    const int tlsTop = s->tls->y();
    const struct {
        QString typed;
        bool refused;
    } cases[] = {
        {"GITHUB_TOKEN", true}, {"PANELYX_PLANT_PW", false}, {"PANELYX_", true}, {"", false},
        {"panelyx_pw", true},   {"PANELYX_X", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        s->passwordVariable->setFocus();
        s->passwordVariable->selectAll();
        QTest::keyClick(s->passwordVariable, Qt::Key_Delete);
        QTest::keyClicks(s->passwordVariable, c.typed);
        EXPECT_EQ(!hint->isHidden(), c.refused);
        EXPECT_EQ(s->tls->y() > tlsTop, c.refused);
        if (c.refused) {
            EXPECT_EQ(hint->text(), MqttText("umqttpassword.svariablehint").arg("PANELYX_"));
            EXPECT_GT(hint->y(), s->passwordVariable->geometry().bottom());
            EXPECT_LE(hint->geometry().bottom(), s->tls->y());
            EXPECT_GE(s->group->height(), s->passwordNote->geometry().bottom());
        }
    }
}

// A message over the cap is dropped, and the port's box counts it while connected.
TEST_F(InterfaceTest, MqttBoxCountsDroppedOversizedMessages) {
    TMqttBroker broker;
    if (TMqttBroker::Binary().empty())
        GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
    ASSERT_TRUE(broker.Running());
    TMQTTPort* port = AddMqtt(*form);
    ASSERT_NE(port, nullptr);
    port->port = broker.Port();
    ASSERT_TRUE(form->Connection()->Connect());
    TMqttDevice device(broker.Port(), "");
    ASSERT_TRUE(device.Ready());
    TPortBox* box = page->Boxes()[0];
    EXPECT_EQ(box->Line(1)->text(), "");
    device.Publish(port->subscribeTopic, std::string(TMQTTPort::kMaxMessageBytes + 1, ' '));
    ASSERT_TRUE(QTest::qWaitFor([&] { return port->MessagesDropped() == 1; }));
    form->Connection()->LoopTick();
    const QString count = MqttText("uportbox.smqttdropped").arg("1").arg("1");
    EXPECT_EQ(box->Line(1)->text(), count);
    EXPECT_TRUE(box->toolTip().contains(count));
    // Still shown after the disconnect; the next connect starts from none.
    form->Connection()->Disconnect();
    EXPECT_EQ(box->Line(1)->text(), count);
    ASSERT_TRUE(form->Connection()->Connect());
    EXPECT_EQ(box->Line(1)->text(), "");
    form->Connection()->Disconnect();
}

TEST_F(InterfaceTest, EverySettingsPageReachesItsLastFieldAt1024x600) {
    form->resize(1024, 600);
    QApplication::processEvents();
    for (const char* section :
         {"PXCOMPORT", "PXUDPPORT", "PXTCPCLIENTPORT", "PXTCPSERVERPORT", "PXMQTTPORT"}) {
        SCOPED_TRACE(section);
        TPXPort* before = Ports().empty() ? nullptr : Ports().back();
        Click(form->Ribbon()->PortButton(section));
        ASSERT_NE(Ports().back(), before);
        Click(page->Boxes().back());
        auto* settings = qobject_cast<TPortSettings*>(page->Notebook()->currentWidget());
        ASSERT_NE(settings, nullptr);
        if (!settings->filter->active->isChecked())
            ClickCheck(settings->filter->active); // the second range shows
        QApplication::processEvents();
        // The lowest field of the page, scrolled to, is in view.
        QWidget* lowest = settings->filter->upper;
        for (QWidget* w : settings->findChildren<QWidget*>())
            if (w->isVisibleTo(settings) && w->mapTo(settings, QPoint(0, w->height())).y() >
                                                lowest->mapTo(settings, QPoint(0, lowest->height())).y())
                lowest = w;
        page->PageScroll()->ensureWidgetVisible(lowest);
        QApplication::processEvents();
        const QRect inView = page->PageScroll()->viewport()->rect();
        const QRect field(lowest->mapTo(page->PageScroll()->viewport(), QPoint(0, 0)), lowest->size());
        EXPECT_TRUE(inView.contains(field)) << lowest->metaObject()->className();
    }
}
