// The real program driven by the device simulator over loopback UDP, a pty and an MQTT broker,
// on a project that uses the demo channels: a recorder writes level, pump state, status,
// set-point echo and ramp; two in/out instruments act as the operator, switching the pump on once
// the device's seconds counter reaches 2 and sending a set-point. The recorder's file then shows
// the device obeying, and the simulator replays that file exactly.
// The same over TCP (the simulator as a listening device and as a device reaching the program's
// server).
#include "mqtt/mqtt_broker.h"
#include "program.h"
#include "support/udp_peer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <regex>
#include <sstream>

namespace {

struct TRow {
    double level;
    int pump;
    std::string status;
    double setPoint;
    double ramp;
};

// The fields of a csv line, empty ones included.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ';')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

// The value lines of the csv recorder file (running number, time stamp, five columns).
std::vector<std::vector<std::string>> ValueLines(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);)
        if (std::vector<std::string> f = Split(line); f.size() == 7)
            lines.push_back(std::move(f));
    return lines;
}

// The rows with every column known: the first row comes with the first level, before the
// other channels of that value set have arrived.
std::vector<TRow> Rows(const std::string& text) {
    std::vector<TRow> rows;
    for (const std::vector<std::string>& f : ValueLines(text))
        if (std::none_of(f.begin(), f.end(), [](const std::string& x) { return x.empty(); }))
            rows.push_back({std::stod(f[2]), std::stoi(f[3]), f[4], std::stod(f[5]), std::stod(f[6])});
    return rows;
}

std::string ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

class SimulatorDrivesProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the project with the given port section; the pump is switched on once the device's
    // seconds counter reaches switchSecond.
    void WriteProject(const QString& port, int switchSecond) {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((port + "PXSHEET\nname \"Tank\"\n"
                           "PXFILEREC\ndenom \"Log\"\nchannelQty 5\nsource \"#1\"\nsource2 \"#20\"\n"
                           "source3 \"#25\"\nsource4 \"#22\"\nsource5 \"#7\"\nfile \"tank.csv\"\n"
                           "ordinal true\ntimestamp true\ncsvfile true\n"
                           "PXINOUT\ndenom \"Pumpe\"\ninSource \"#4>=%1\"\noutSource \"#10\"\n"
                           "PXINOUT\ndenom \"Sollwert\"\ninSource \"#4*0+150\"\noutSource \"#12\"\n")
                       .arg(switchSecond)
                       .toUtf8());
    }

    // Until the recorder has rows of the pump running for a while, then both processes end.
    void RecordUntilPumping(TProgram& program, QProcess& sim) {
        for (int i = 0; i < 400; ++i) {
            const std::vector<TRow> rows = Rows(ReadAll(csv));
            if (std::count_if(rows.begin(), rows.end(), [](const TRow& r) { return r.pump == 1; }) >= 20)
                break;
            // The program traces every command: its standard error must be drained, or it stalls on
            // a full pipe.
            program.Process().waitForReadyRead(50);
            program.Errors();
        }
        ASSERT_EQ(::kill(pid_t(program.Process().processId()), SIGTERM), 0);
        ASSERT_TRUE(program.Process().waitForFinished(10000));
        EXPECT_EQ(program.Process().exitCode(), 0);
        // A simulator connected to the program's server ends by itself with the connection.
        sim.terminate();
        ASSERT_TRUE(sim.state() == QProcess::NotRunning || sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.exitCode(), 0);
        const std::string simOutput = sim.readAllStandardOutput().toStdString();
        EXPECT_TRUE(std::regex_search(simOutput, std::regex(R"(received [1-9][0-9]* commands)")))
            << simOutput;
    }

    // Before the switch the tank drains; after it the pump runs, the level rises and the set-point
    // sent by the panel has come back on its echo channel.
    static void CheckObeyed(const std::string& text) {
        const std::vector<TRow> rows = Rows(text);
        ASSERT_GE(rows.size(), 40u) << text;
        const auto on = std::find_if(rows.begin(), rows.end(), [](const TRow& r) { return r.pump == 1; });
        ASSERT_NE(on, rows.end()) << text;
        ASSERT_GE(on - rows.begin(), 10) << "the first seconds run with the pump off\n" << text;
        ASSERT_GE(rows.end() - on, 20) << text;
        EXPECT_EQ(rows.front().status, "DRAINING");
        EXPECT_LT((on - 1)->level, rows.front().level);
        // A row takes the other columns' latest values when the level arrives: the pump state
        // answered at once to the switch may stand beside the status of the value set before it.
        EXPECT_TRUE(std::all_of(on + 1, rows.end(), [](const TRow& r) {
            return r.pump == 1 && r.status == "FILLING";
        })) << text;
        EXPECT_GT(rows.back().level, on->level + 0.5);
        for (auto r = on + 1; r != rows.end(); ++r)
            EXPECT_GT(r->level, (r - 1)->level);
        EXPECT_EQ(rows.back().setPoint, 150);
        EXPECT_NE(rows.front().ramp, rows.back().ramp);
    }

    QTemporaryDir dir;
    const QString project = dir.filePath("demo-e2e.pnlx");
    const QString csv = dir.filePath("tank.csv");
};

TEST_F(SimulatorDrivesProgram, OverUdpValuesChangeAndTheDeviceObeysThePanel) {
    const int programPort = TUdpPeer::FreePort();
    const int simPort = TUdpPeer::FreePort();
    ASSERT_GT(programPort, 0);
    ASSERT_GT(simPort, 0);
    WriteProject(
        QString("PXUDPPORT\nip \"127.0.0.1\"\nport \"%1\"\nclientIp \"127.0.0.1\"\nclientPort \"%2\"\n")
            .arg(programPort)
            .arg(simPort),
        2);
    TProgram program({project, "-runmode", "-connect"});
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: UDP:Connect erfolgreich"))
        << program.Errors().toStdString();
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: File opened", 10000));

    QProcess sim;
    sim.start(PANELYX_SIM_BINARY, {"--local", QString("127.0.0.1:%1").arg(simPort), "--peer",
                                   QString("127.0.0.1:%1").arg(programPort), "--rate", "20", "--seed", "1",
                                   "--exit-with-parent"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    RecordUntilPumping(program, sim);
    const std::string text = ReadAll(csv);
    CheckObeyed(text);

    // The recorder's own file, replayed: the same values on the same channels, row by row.
    TUdpPeer peer;
    QProcess replay;
    replay.start(PANELYX_SIM_BINARY,
                 {"--local", "127.0.0.1:0", "--peer", QString("127.0.0.1:%1").arg(peer.Port()), "--replay",
                  csv, "--fast", "--columns", "1,20,25,22,7"});
    ASSERT_TRUE(replay.waitForFinished(20000));
    EXPECT_EQ(replay.exitCode(), 0) << replay.readAllStandardError().toStdString();
    const auto lines = ValueLines(text);
    const std::vector<std::string> datagrams = peer.ReceiveSome(lines.size() + 1, 3000);
    ASSERT_EQ(datagrams.size(), lines.size());
    const char* prefixes[] = {"#1F", "#20F", "#25S", "#22F", "#7F"};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string expected; // empty fields are not sent
        for (size_t c = 0; c < 5; ++c)
            if (!lines[i][c + 2].empty())
                expected += prefixes[c] + lines[i][c + 2] + ";";
        EXPECT_EQ(datagrams[i], expected);
    }
}

// The simulator listens as a TCP device does; the program's TCP client connects to it.
TEST_F(SimulatorDrivesProgram, OverTcpAsTheProgramsClient) {
    QProcess sim;
    sim.start(PANELYX_SIM_BINARY,
              {"--tcp-listen", "127.0.0.1:0", "--rate", "20", "--seed", "1", "--exit-with-parent"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    for (int i = 0; i < 100 && !sim.canReadLine(); ++i)
        sim.waitForReadyRead(100);
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("TCP listening on 127.0.0.1:")) << line.toStdString();
    const QString port = line.mid(line.lastIndexOf(':') + 1);
    // The device runs before the program connects: the switch waits long enough for rows of
    // both states.
    WriteProject(QString("PXTCPCLIENTPORT\nhost \"127.0.0.1\"\nport \"%1\"\n").arg(port), 5);
    TProgram program({project, "-runmode", "-connect"});
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: TCP: Verbindung erfolgreich"))
        << program.Errors().toStdString();
    RecordUntilPumping(program, sim);
    CheckObeyed(ReadAll(csv));
}

// The simulator connects as a device does to the program's TCP server, which listens on a port the
// kernel chooses and names in its trace.
TEST_F(SimulatorDrivesProgram, OverTcpAsADeviceOfTheProgramsServer) {
    WriteProject("PXTCPSERVERPORT\nip \"127.0.0.1\"\nport \"0\"\n", 2);
    TProgram program({project, "-runmode", "-connect"});
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: TCP-Server: wartet auf Geräte an 127.0.0.1 /"))
        << program.Errors().toStdString();
    std::smatch m;
    const std::string errors = program.Errors().toStdString();
    ASSERT_TRUE(std::regex_search(errors, m, std::regex(R"(wartet auf Geräte an 127\.0\.0\.1 /([0-9]+))")));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: File opened", 10000));

    QProcess sim;
    sim.start(PANELYX_SIM_BINARY, {"--tcp", QString("127.0.0.1:%1").arg(QString::fromStdString(m[1])),
                                   "--rate", "20", "--seed", "1", "--exit-with-parent"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    RecordUntilPumping(program, sim);
    CheckObeyed(ReadAll(csv));
}

TEST_F(SimulatorDrivesProgram, OverItsPtyAsASerialPort) {
    QProcess sim;
    sim.start(PANELYX_SIM_BINARY, {"--pty", "--rate", "20", "--seed", "1", "--exit-with-parent"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    QString line;
    for (int i = 0; i < 100 && !sim.canReadLine(); ++i)
        sim.waitForReadyRead(100);
    line = QString::fromUtf8(sim.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("Serial device: /dev/")) << line.toStdString();
    const QString device = line.mid(int(std::strlen("Serial device: ")));
    // The program starts after the device: the switch waits long enough for rows of both states.
    WriteProject(QString("PXCOMPORT\nport \"%1\"\nbaudrate 115200\n").arg(device), 5);
    TProgram program({project, "-runmode", "-connect"});
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: ComPort: Verbindung erfolgreich"))
        << program.Errors().toStdString();
    RecordUntilPumping(program, sim);
    CheckObeyed(ReadAll(csv));
}

// The same through a broker: the simulator is an MQTT device, the project has an MQTT port.
TEST_F(SimulatorDrivesProgram, ThroughAnMqttBroker) {
    TMqttBroker broker;
    REQUIRE_MQTT_BROKER(broker);
    WriteProject(QString("PXMQTTPORT\nhost \"127.0.0.1\"\nport %1\nsubscribeTopic \"e2e/device\"\n"
                         "publishTopic \"e2e/panel\"\nqos 1\n")
                     .arg(broker.Port()),
                 2);
    TProgram program({project, "-runmode", "-connect"});
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: MQTT:Connect erfolgreich"))
        << program.Errors().toStdString();
    QProcess sim;
    sim.start(PANELYX_SIM_BINARY,
              {"--mqtt", QString("127.0.0.1:%1").arg(broker.Port()), "--mqtt-sub", "e2e/panel", "--mqtt-pub",
               "e2e/device", "--rate", "20", "--seed", "1", "--exit-with-parent"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    RecordUntilPumping(program, sim);
    CheckObeyed(ReadAll(csv));
}

} // namespace
