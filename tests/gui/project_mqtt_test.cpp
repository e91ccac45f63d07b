// MQTT ports in the project file: every setting survives save and load, the section sits in
// the fixed order, and the password (from the dialog at connect) never reaches the file.
#include "project_fixture.h"

#include "app/connection.h"
#include "app/message_line.h"
#include "mqtt/mqtt_broker.h"
#include "protocol/mqtt_port.h"
#include "protocol/udp_port.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>
#include <csignal>

namespace {

// Runs MQTT ports through the real main window: the tests create ports on the window's terminal,
// then save, reload or connect them and check the file text, the trace and the status line. The
// fixture empties the port list first, so a test finds only ports it made or loaded. The tests
// that connect need a running mosquitto broker and are skipped without one.
class ProjectMqtt : public ProjectTest {};

TEST_F(ProjectMqtt, EverySettingSurvivesSaveAndLoad) {
    auto* mqtt = new TMQTTPort(form->Terminal());
    mqtt->host = "::1";
    mqtt->port = 8883;
    // The quotes inside the value check that the file's quoted strings can carry quotes and read
    // back the same.
    mqtt->clientId = "panel \"a\"";
    mqtt->subscribeTopic = "werk/+/werte";
    mqtt->publishTopic = "werk/1/befehle";
    mqtt->qos = 1;
    mqtt->keepAlive = 30;
    mqtt->user = "anlage";
    mqtt->tls = true;
    mqtt->passwordVariable = "ANLAGE_PW";
    mqtt->filterActive = true;
    mqtt->lowerBound = 300;
    mqtt->upperBound = 399;
    // A second port after the MQTT one gives its section a known end: the text cut out below runs
    // up to this port's header.
    new TUDPPort(form->Terminal());
    const QString first = Path("mqtt.pnlx");
    SaveAsFile(first);
    ASSERT_TRUE(messages.empty());
    const QByteArray text = Read(first);
    // Ports in list order; the filter keys close the section as in every port section.
    const qsizetype at = text.indexOf("PXMQTTPORT\n");
    // A missing section gives -1, which would still pass the order check that follows, so the test
    // has to stop here.
    ASSERT_GE(at, 0);
    EXPECT_LT(at, text.indexOf("PXUDPPORT\n"));
    const QByteArray section = text.mid(at, text.indexOf("PXUDPPORT\n") - at);
    EXPECT_TRUE(section.endsWith("filterActive true\nfilterBounds x=300 y=399\n")) << section.toStdString();
    EXPECT_TRUE(section.contains("passwordVariable \"ANLAGE_PW\"\n"));

    // Emptying the project first means the ports compared below can only come from the file.
    Files().New();
    OpenFile(first);
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(Ports().size(), 2u);
    auto* loaded = dynamic_cast<TMQTTPort*>(Ports()[0]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->host, "::1");
    EXPECT_EQ(loaded->port, 8883);
    EXPECT_EQ(loaded->clientId, "panel \"a\"");
    EXPECT_EQ(loaded->subscribeTopic, "werk/+/werte");
    EXPECT_EQ(loaded->publishTopic, "werk/1/befehle");
    EXPECT_EQ(loaded->qos, 1);
    EXPECT_EQ(loaded->keepAlive, 30);
    EXPECT_EQ(loaded->user, "anlage");
    EXPECT_TRUE(loaded->tls);
    EXPECT_EQ(loaded->passwordVariable, "ANLAGE_PW");
    EXPECT_EQ(loaded->upperBound, 399);
    const QString second = Path("mqtt2.pnlx");
    SaveAsFile(second);
    // Comparing the whole file also covers settings not compared one by one above, such as
    // lowerBound and filterActive.
    EXPECT_EQ(Read(second), text);
}

// A file without the section, as older versions wrote, loads as before.
TEST_F(ProjectMqtt, AFileWithoutTheSectionLoadsUnchanged) {
    const QString path = Path("alt.pnlx");
    Write(path, "PXUDPPORT\nip \"127.0.0.1\"\nport \"0\"\nclientIp \"127.0.0.1\"\nclientPort \"9\"\n");
    OpenFile(path);
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(Ports().size(), 1u);
    EXPECT_NE(dynamic_cast<TUDPPort*>(Ports()[0]), nullptr);
}

TEST_F(ProjectMqtt, ThePasswordFromTheDialogIsNeitherSavedNorTraced) {
    if (TMqttBroker::Binary().empty())
        GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
    const std::string password = "Geheim-7319";
    TMqttBroker broker("device", password);
    ASSERT_TRUE(broker.Running());
    auto* port = new TMQTTPort(form->Terminal());
    port->port = broker.Port();
    port->user = "device";
    bool dots = false;
    // The program's own prompt: a modal dialog that shows dots; the test types into it.
    QTimer answer;
    // Connect does not return while the modal prompt is open, so the answer has to come from a
    // timer that runs in the dialog's own event loop. Ticks that find no input dialog do nothing
    // and the next one, 20 ms later, tries again.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Read before accept, while the dialog is surely still open; dots stays false if no prompt
        // ever appears.
        dots = dialog->textEchoMode() == QLineEdit::Password;
        dialog->setTextValue(QString::fromStdString(password));
        dialog->accept();
    });
    answer.start(20);
    ASSERT_TRUE(form->Connection()->Connect());
    answer.stop();
    EXPECT_TRUE(dots);
    form->Connection()->Disconnect();

    const QString path = Path("login.pnlx");
    SaveAsFile(path);
    const QByteArray text = Read(path);
    // Read returns empty bytes for a file it cannot open, so this line proves the port was written
    // before the password's absence counts.
    EXPECT_TRUE(text.contains("user \"device\""));
    EXPECT_FALSE(text.contains(QByteArray::fromStdString(password)));
    for (const std::string& line : trace.Lines())
        EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// A broker that goes away while connected is named, with what probably happened to it.
TEST_F(ProjectMqtt, ALostBrokerIsNamedWithWhatHappened) {
    if (TMqttBroker::Binary().empty())
        GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
    TMqttBroker broker;
    ASSERT_TRUE(broker.Running());
    auto* port = new TMQTTPort(form->Terminal());
    // Set explicitly because the message checked at the end quotes host and port.
    port->host = "127.0.0.1";
    port->port = broker.Port();
    ASSERT_TRUE(form->Connection()->Connect());
    broker.Stop(SIGTERM);
    // The loss is noticed only while events are processed, so this keeps the event loop turning
    // for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!form->Terminal().Connected(), 10000);
    EXPECT_EQ(form->MessageLine()->text(),
              "Die Verbindung zum MQTT-Broker 127.0.0.1 /" + QString::number(broker.Port()) +
                  " ist abgebrochen: der Broker hat sie beendet oder ist nicht mehr erreichbar. Alle Ports "
                  "wurden getrennt.");
}

} // namespace
