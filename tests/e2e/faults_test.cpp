// Faults while the real program runs: the serial device vanishes mid-stream, the recorder's
// file can grow no further (the file size limit stands in for a full disk), and a project file
// and a peer try to harm the user.
#include "program.h"
#include "pty_device.h"
#include "support/udp_peer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class FaultsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_GT(peer.Port(), 0);
        ASSERT_GT(programPort, 0);
    }

    // Starts the program on a project of one UDP port to the peer, the given further sections
    // and one sheet with the given instruments, and waits until it is connected.
    void Start(const std::string& ports, const std::string& instruments,
               const std::function<void()>& childSetup = {}) {
        const QString project = dir.filePath("faults.pnlx");
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QString("PXUDPPORT\nip \"127.0.0.1\"\nport \"%1\"\nclientIp \"127.0.0.1\"\nclientPort \"%2\"\n")
                .arg(programPort)
                .arg(peer.Port())
                .toUtf8());
        file.write(ports.c_str());
        file.write("PXSHEET\nname \"Fehler\"\n");
        file.write(instruments.c_str());
        file.close();
        program =
            std::make_unique<TProgram>(QStringList{project, "-runmode", "-connect"}, QString(), childSetup);
        ASSERT_TRUE(program->Process().waitForStarted(10000));
        ASSERT_TRUE(program->WaitForTrace("panelyx.trace: UDP:Connect erfolgreich")) << Errors();
    }

    // The program is still there, and ends cleanly when asked to.
    void ExpectRunningThenStop() {
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(program->Process().state(), QProcess::Running) << Errors();
        ASSERT_EQ(::kill(pid_t(program->Process().processId()), SIGTERM), 0);
        ASSERT_TRUE(program->Process().waitForFinished(10000));
        EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->Process().exitCode(), 0);
    }

    std::string Errors() const { return program ? program->Errors().toStdString() : std::string(); }

    QTemporaryDir dir;
    TUdpPeer peer;
    int programPort = TUdpPeer::FreePort();
    std::unique_ptr<TProgram> program;
};

TEST_F(FaultsE2E, SerialDeviceVanishingMidStreamDisconnectsAndTheProgramGoesOn) {
    TPtyDevice device;
    ASSERT_FALSE(device.SlavePath().empty());
    Start("PXCOMPORT\nport \"" + device.SlavePath() + "\"\nbaudrate 115200\n",
          "PXINOUT\ninSource \"#5\"\noutSource \"#6\"\n");
    ASSERT_TRUE(program->WaitForTrace("panelyx.trace: ComPort: Verbindung erfolgreich")) << Errors();
    // The device streams; its values reach the in/out, which answers the UDP peer.
    const std::string command = "#5F1;";
    const auto stream = [&] {
        device.WriteSome(command.data(), command.size());
        device.ReadAvailable();
    };
    bool forwarded = false;
    for (int i = 0; i < 100 && !forwarded; ++i) {
        stream();
        forwarded = peer.ReceiveOne(50) == "#6F1;";
    }
    ASSERT_TRUE(forwarded) << Errors();

    device.Close(); // unplugged while sending
    const QString lost = QString("panelyx.trace: Port lost:%1 | 115200").arg(device.SlavePath().c_str());
    EXPECT_TRUE(program->WaitForTrace(lost, 10000)) << Errors();
    EXPECT_TRUE(program->WaitForTrace("panelyx.trace: TTerminal.Disconnect", 5000)) << Errors();
    // Everything was disconnected: the peer's commands are no longer taken.
    peer.SendTo(programPort, "#5F2;");
    EXPECT_TRUE(peer.ReceiveOne(500).empty());
    ExpectRunningThenStop();
}

TEST_F(FaultsE2E, RecorderStopsCleanlyWhenItsFileCannotGrowAndKeepsItsRows) {
    // A file size limit of 16 KiB in the program, with the signal it would raise ignored, so the
    // write fails with EFBIG as on a full disk.
    constexpr rlim_t kLimit = 16 * 1024;
    Start("",
          "PXFILEREC\nsource \"#5\"\nfile \"full.dat\"\n"
          "PXINOUT\ninSource \"#5\"\noutSource \"#6\"\n",
          [] {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{kLimit, kLimit};
              ::setrlimit(RLIMIT_FSIZE, &limit);
          });
    ASSERT_TRUE(program->WaitForTrace("panelyx.trace: File opened", 10000)) << Errors();
    // About 10 bytes a row: a few thousand rows overflow the limit within some refresh passes.
    // Between the batches the trace lines are read, so that their pipe never holds the program up.
    for (int n = 1; n <= 4000; ++n) {
        peer.SendTo(programPort, "#5F" + std::to_string(n) + ";");
        if (n % 100 == 0 && program->WaitForTrace("panelyx.trace: File write error", 50))
            break;
    }
    ASSERT_TRUE(program->WaitForTrace("panelyx.trace: File write error", 10000)) << Errors();
    EXPECT_TRUE(program->WaitForTrace("panelyx.trace: File closed", 5000)) << Errors();
    // The program goes on: the in/out still answers.
    while (!peer.ReceiveOne(200).empty()) {
    }
    peer.SendTo(programPort, "#5F-7;");
    bool answered = false;
    for (const std::string& d : peer.ReceiveSome(1000, 2000))
        answered = answered || d == "#6F-7;";
    EXPECT_TRUE(answered) << Errors();
    ExpectRunningThenStop();

    // What reached the file is whole: the header, then rows 1..n, each "n value", none torn.
    QFile f(dir.filePath("full.dat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string text = f.readAll().toStdString();
    EXPECT_LE(text.size(), kLimit);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "no torn last line";
    std::istringstream lines(text);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line.rfind("--- ", 0), 0u) << line;
    long expected = 1;
    for (; std::getline(lines, line); ++expected) {
        std::istringstream row(line);
        long number = 0;
        double value = 0;
        ASSERT_TRUE(row >> number >> value) << line;
        ASSERT_EQ(number, expected) << line;
    }
    EXPECT_GT(expected, 100) << "rows before the limit are kept";
}

// The program's resident memory in KiB, from /proc.
long ResidentKiB(const QProcess& process) {
    std::ifstream status("/proc/" + std::to_string(process.processId()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// A text display named with markup on a sheet named with markup, and a peer sending markup:
// rendered as rich text, <img src="/dev/zero"> would make the GUI thread read forever.
TEST_F(FaultsE2E, MarkupFromAProjectAndAPeerIsShownAsTextAndReadsNothing) {
    Start("", "PXREMOTELABEL\ndenom \"<img src=\\\"/dev/zero\\\">\"\nsource \"#25\"\nposition x=10 y=10\n"
              "PXINOUT\ninSource \"#5\"\noutSource \"#6\"\n");
    std::this_thread::sleep_for(500ms);
    const long before = ResidentKiB(program->Process());
    ASSERT_GT(before, 0);
    for (int i = 0; i < 5; ++i) {
        peer.SendTo(programPort, "#25S<img src=\"/dev/zero\">;");
        std::this_thread::sleep_for(300ms); // a few refresh passes draw it
    }
    peer.SendTo(programPort, "#5F3;");
    bool answered = false;
    for (const std::string& d : peer.ReceiveSome(1000, 2000))
        answered = answered || d == "#6F3;";
    EXPECT_TRUE(answered) << Errors();
    EXPECT_LT(ResidentKiB(program->Process()) - before, 64 * 1024) << "KiB grown";
    // The GUI thread answers: a SIGTERM, handled in its event loop, ends the program.
    ExpectRunningThenStop();
}

// A recorder whose file lies outside the project's folder: the program asks before it writes,
// and nothing reaches the file while nobody agreed.
TEST_F(FaultsE2E, ARecorderFileOutsideTheProjectIsNotWrittenUnasked) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString victim = home.filePath("bashrc");
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep\n");
    }
    const QString project = dir.filePath("faults.pnlx");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("PXUDPPORT\nip \"127.0.0.1\"\nport \"%1\"\nclientIp \"127.0.0.1\"\nclientPort \"%2\"\n"
                       "PXSHEET\nname \"s\"\nPXFILEREC\nsource \"#25\"\nfile \"%3\"\n")
                   .arg(programPort)
                   .arg(peer.Port())
                   .arg(victim)
                   .toUtf8());
    file.close();
    program = std::make_unique<TProgram>(QStringList{project, "-runmode", "-connect"});
    ASSERT_TRUE(program->WaitForTrace("panelyx.trace: Write asks: " + victim)) << Errors();
    for (int i = 0; i < 5; ++i)
        peer.SendTo(programPort, "#25Secho pwned;");
    ExpectRunningThenStop();
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "keep\n");
}

} // namespace
