// Failures the user can cause say why: a port that cannot be opened (status mark, status line,
// status field), sending while disconnected, adding or removing ports while connected.
#include "app_fixture.h"

#include "app/connection.h"
#include "app/interface_sheet.h"
#include "app/message_line.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "ports/common/port_box.h"
#include "ports/common/port_fault.h"
#include "protocol/com_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

#include <QLabel>
#include <QLineEdit>
#include <cerrno>

namespace {

// A port whose connect fails with the fault the test gives.
class TFailingPort : public TPXPort {
public:
    TFailingPort(TTerminal& t, std::string name) : TPXPort(t), name_(std::move(name)) {}
    // Sets a fault through the inherited SetFault without any connect attempt, so a test can stage
    // every step and errno with no device or network behind it.
    void Fail(TFaultStep step, int error, std::string detail) { SetFault(step, error, std::move(detail)); }
    bool Connect() override { return TPXPort::Connect(); }
    // This and the overrides below do nothing: no device is opened, so there is nothing to
    // release, poll or write to.
    void Disconnect() override {}
    void StartReceiving() override {}
    void Send(std::string_view) override {}
    std::string GetDescription() const override { return name_; }

private:
    std::string name_;
};

class ErrorsTest : public AppTest {
protected:
    // A hidden line reads as an empty message, whatever text the label still holds. isVisible() is
    // also false while a parent widget is hidden, so the main window has to be showing for a
    // message to count.
    QString Message() const {
        return form->MessageLine()->isVisible() ? form->MessageLine()->text() : QString();
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
};

} // namespace

// One port goes through all cases, each Fail() replacing the fault before it. The step and the
// errno choose the wording together: EACCES at Open points to the dialout group, at Bind to the
// ports under 1024, while EBUSY at Open and EWOULDBLOCK at Lock both read as a device in use.
TEST(PortFault, SaysWhyInWordsForEachStepAndReason) {
    TTerminal terminal;
    using Step = TPXPort::TFaultStep;
    const struct {
        Step step;
        // 0 where the step alone settles the wording. Peers uses both forms: 0 for an entry that
        // cannot be read, E2BIG for too many entries.
        int error;
        // Must appear in the text too. It is not always a device or address: Resolve passes the
        // resolver's own message, and the E2BIG case passes the limit, 64.
        const char* detail;
        const char* says; // a part of the text that names the reason
    } cases[] = {
        {Step::Open, EACCES, "/dev/ttyUSB0", "Gruppe „dialout“"},
        {Step::Open, ENOENT, "/dev/ttyUSB7", "ist nicht vorhanden"},
        {Step::Open, ENXIO, "/dev/ttyS3", "ist nicht vorhanden"},
        {Step::Open, EBUSY, "/dev/ttyACM0", "bereits von einem anderen Programm"},
        {Step::Open, EIO, "/dev/ttyACM0", "kann nicht geöffnet werden"},
        {Step::Lock, EWOULDBLOCK, "/dev/ttyACM0", "bereits von einem anderen Programm"},
        {Step::NotSerial, 0, "/dev/tty1", "ist keine serielle Schnittstelle"},
        {Step::Terminal, 0, "/dev/pts/3", "Terminal einer laufenden Sitzung"},
        {Step::Configure, EINVAL, "/dev/ttyS0", "nimmt die Einstellungen nicht an"},
        {Step::Resolve, 0, "Name or service not known", "Adresse oder Port ungültig"},
        {Step::Bind, EADDRINUSE, "127.0.0.1 /15005", "bereits belegt"},
        {Step::Bind, EADDRNOTAVAIL, "192.168.4.2 /15005", "gehört nicht zu diesem Rechner"},
        {Step::Bind, EACCES, "0.0.0.0 /80", "Ports unter 1024"},
        {Step::Connect, ENETUNREACH, "10.0.0.1 /15005", "Gegenstelle"},
        {Step::Peers, 0, "geraet.local", "weder eine Adresse noch ein Adressbereich"},
        {Step::Peers, E2BIG, "64", "höchstens 64 Einträge"},
    };
    // Declared after the terminal it refers to, so it is destroyed first.
    TFailingPort port(terminal, "P");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        port.Fail(c.step, c.error, c.detail);
        const QString text = PortFaultText(port);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.detail))) << "names the device or address";
    }
    // The port still holds the last case's fault here, so the empty text shows that Step::None
    // really clears it.
    port.Fail(Step::None, 0, {});
    EXPECT_EQ(PortFaultText(port), "");
}

// A single port that fails makes the whole connect fail: the UDP port can open, yet the terminal
// must not count as connected.
TEST_F(ErrorsTest, FailedConnectNamesThePortAndTheReason) {
    auto* good = new TUDPPort(form->Terminal());
    good->localAddress = "127.0.0.1";
    // Port 0 lets the system pick a free local port, so the test cannot collide with one already
    // in use.
    good->localPort = "0";
    good->remoteAddress = "127.0.0.1";
    good->remotePort = "9";
    auto* missing = new TComPort(form->Terminal());
    // The expected wording needs a path that does not exist on the test machine, hence the
    // unlikely number.
    missing->device = "/dev/ttyUSB987654";
    form->Interface()->RefreshBoxes();
    ClickTab(TSheetSelect::kRun);
    Click(form->Ribbon()->run.connect);
    ASSERT_FALSE(form->Terminal().Connected());
    // The page stays under the mouse: a double-click's second click finds the same button.
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kRun);
    Click(form->Ribbon()->run.connect);
    EXPECT_EQ(form->PageBar()->Index(), TSheetSelect::kRun);

    const QString why = "Das Gerät /dev/ttyUSB987654 ist nicht vorhanden (nicht angeschlossen?).";
    // Compared whole after two failed attempts, so the second must replace the first message
    // rather than add to it. Only the device was set above; the rest of the port's description
    // comes from its defaults.
    EXPECT_EQ(Message(), "Verbindung fehlgeschlagen bei /dev/ttyUSB987654 | 115200: " + why);
    EXPECT_EQ(form->StatusField()->toolTip(), Message());
    TPortBox* box = form->Interface()->BoxOf(missing);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->StatusShape()->toolTip(), why);
    // The mark's tooltip is the bare reason, while the box may put other text before it.
    EXPECT_TRUE(box->toolTip().endsWith(why));
    EXPECT_EQ(form->Interface()->BoxOf(good)->StatusShape()->toolTip(), "") << "the port that opened";

    // Mended, the next connect clears the line and the tooltips.
    delete missing;
    ClickTab(TSheetSelect::kRun);
    // The UDP port is now the only one left, so this attempt can succeed.
    Click(form->Ribbon()->run.connect);
    ASSERT_TRUE(form->Terminal().Connected());
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(form->StatusField()->toolTip(), "");
    form->Connection()->Disconnect();
}

TEST_F(ErrorsTest, SendingWhileDisconnectedOrWithoutPortsSaysWhy) {
    ClickTab(TSheetSelect::kRun);
    Click(form->Ribbon()->run.sendButton);
    EXPECT_EQ(Message(), "Nicht gesendet: keine Verbindung. Zuerst „Verbinden“ wählen.");
    // The line lies over the bottom of the pages, across the whole width.
    EXPECT_EQ(form->MessageLine()->geometry().bottom(), form->PageArea()->height() - 1);
    EXPECT_EQ(form->MessageLine()->width(), form->PageArea()->width());

    Click(form->MessageLine()); // a click puts it away
    EXPECT_EQ(Message(), "");
    ASSERT_TRUE(form->Connection()->Connect()); // no ports: connected, but nothing to send to
    // Return in the edit field is the second way to send, besides the button clicked above.
    QTest::keyClick(form->Ribbon()->run.editSimulateSend, Qt::Key_Return);
    EXPECT_EQ(Message(), "Nicht gesendet: es ist keine Schnittstelle eingerichtet.");
    form->Connection()->Disconnect();
}

TEST_F(ErrorsTest, PortsCannotBeAddedOrRemovedWhileConnectedAndSaySo) {
    ClickTab(TSheetSelect::kInterface);
    // Disconnected and with nothing selected, so the refusal is about the selection.
    Click(form->Ribbon()->interface.remove);
    EXPECT_EQ(Message(), "Zuerst die Schnittstelle auswählen, die entfernt werden soll.");

    auto* port = new TUDPPort(form->Terminal());
    port->localAddress = "127.0.0.1";
    port->localPort = "0";
    port->remoteAddress = "127.0.0.1";
    port->remotePort = "9";
    form->Interface()->RefreshBoxes();
    ASSERT_TRUE(form->Connection()->Connect());
    // With a box selected, the open connection is the one reason left to refuse the removal.
    form->Interface()->SelectBox(form->Interface()->Boxes().front());
    Click(form->Ribbon()->interface.remove);
    EXPECT_EQ(Ports().size(), 1u);
    EXPECT_EQ(Message(),
              "Schnittstellen können nur im getrennten Zustand entfernt werden. Zuerst „Trennen“ wählen.");
    Click(form->Ribbon()->PortButton("PXCOMPORT"));
    EXPECT_EQ(Ports().size(), 1u);
    // Differs from the removal text in its verb, so the earlier message left standing would not
    // pass.
    EXPECT_EQ(Message(),
              "Schnittstellen können nur im getrennten Zustand hinzugefügt werden. Zuerst „Trennen“ wählen.");
    form->Connection()->Disconnect();
}
