// The output and processing instruments in the real program: a project with one UDP port to a
// loopback peer is opened with -runmode -connect; the peer sends commands and watches what the
// program sends back and writes to files.
#include "program.h"
#include "support/udp_peer.h"
#include "support/wait_for.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <regex>
#include <sstream>

namespace {

using Datagrams = std::vector<std::string>;

class OutputInstrumentsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_GT(peer.Port(), 0);
        ASSERT_GT(programPort, 0);
    }

    // Starts the program on a project of one UDP port, one sheet and the given instrument
    // sections, and waits until it is connected.
    void Start(const std::string& instruments) {
        const QString project = dir.filePath("out.pnlx");
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QString("PXUDPPORT\nip \"127.0.0.1\"\nport \"%1\"\nclientIp \"127.0.0.1\"\nclientPort \"%2\"\n"
                    "PXSHEET\nname \"Ausgabe\"\n")
                .arg(programPort)
                .arg(peer.Port())
                .toUtf8());
        file.write(instruments.c_str());
        file.close();
        program = std::make_unique<TProgram>(QStringList{project, "-runmode", "-connect"});
        ASSERT_TRUE(program->Process().waitForStarted(10000));
        ASSERT_TRUE(program->WaitForTrace("panelyx.trace: UDP:Connect erfolgreich")) << Errors();
    }

    // Ends the program as a service manager would and checks that it ended cleanly.
    void Stop() {
        ASSERT_EQ(::kill(pid_t(program->Process().processId()), SIGTERM), 0);
        ASSERT_TRUE(program->Process().waitForFinished(10000));
        EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->Process().exitCode(), 0);
    }

    void Send(const std::string& commands) const { peer.SendTo(programPort, commands); }
    std::string Errors() const { return program ? program->Errors().toStdString() : std::string(); }

    std::string ReadFile(const QString& name) const {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::stringstream s(text);
        for (std::string line; std::getline(s, line);)
            lines.push_back(line);
        return lines;
    }

    QTemporaryDir dir;
    TUdpPeer peer;
    int programPort = TUdpPeer::FreePort();
    std::unique_ptr<TProgram> program;
};

TEST_F(OutputInstrumentsE2E, InOutPairForwardsNumbersAndTextsCompoundFormulaOnlyNumbers) {
    Start("PXINOUT\ndenom \"Durch\"\ninSource \"#5\"\noutSource \"#6\"\n"
          "PXINOUT\ndenom \"Doppelt\"\ninSource \"#7*2\"\noutSource \"#8\"\n");
    Send("#5F12,3;");
    EXPECT_EQ(peer.ReceiveSome(1, 5000), Datagrams{"#6F12.3;"}) << Errors();
    Send("#5SAbc;");
    EXPECT_EQ(peer.ReceiveSome(1, 5000), Datagrams{"#6SAbc;"});
    // A text on the compound formula's channel is not forwarded: the next answer is the number.
    Send("#7Sx;#7F4;");
    EXPECT_EQ(peer.ReceiveSome(2, 1500), Datagrams{"#8F8;"});
    Send("#5F-1E-7;#7F0,5;");
    EXPECT_EQ(peer.ReceiveSome(2, 5000), (Datagrams{"#6F-1E-7;", "#8F1;"}));
    Stop();
}

TEST_F(OutputInstrumentsE2E, ClockSendsAtOnceThenEveryInterval) {
    Start("PXCLOCK\ndenom \"Takt\"\ninSource \"1+1\"\noutSource \"#7\"\ninterval 0,2\n");
    const auto start = std::chrono::steady_clock::now();
    // The first command goes out at connect, then one per interval.
    EXPECT_EQ(peer.ReceiveSome(4, 10000), (Datagrams{"#7F2;", "#7F2;", "#7F2;", "#7F2;"})) << Errors();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(3 * 200 - 50));
    Stop();
    // Nothing more after the program ended.
    EXPECT_EQ(peer.ReceiveSome(1, 400).size(), 0u);
}

TEST_F(OutputInstrumentsE2E, RecorderWritesCsvWithHeaderAndFlushesWhileRunning) {
    Start("PXFILEREC\ndenom \"Log\"\nchannelQty 2\nsource \"#5\"\nsource2 \"#6\"\nfile \"rec.csv\"\n"
          "ordinal true\ntimestamp true\ncsvfile true\n");
    ASSERT_TRUE(program->WaitForTrace("panelyx.trace: File opened", 10000)) << Errors();
    Send("#6SHallo;#5F1;");
    Send("#5F2,5;");
    // The refresh pass writes and flushes: the rows are in the file while the program runs.
    std::string text;
    WaitFor([&] {
        text = ReadFile("rec.csv");
        return Lines(text).size() >= 4;
    });
    Stop();
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0], "sep=;");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(--- \d\d\.\d\d\.\d{4} \d\d:\d\d\.\d\d ---)")))
        << lines[1];
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(1;\d+\.\d\d;1;Hallo)"))) << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(2;\d+\.\d\d;2\.5;Hallo)"))) << lines[3];
    // Ending the program closed the file with nothing lost or added.
    EXPECT_EQ(ReadFile("rec.csv"), text);
    EXPECT_TRUE(program->Errors().contains("panelyx.trace: File closed"));
}

TEST_F(OutputInstrumentsE2E, RecorderRowsSurviveAKill) {
    Start("PXFILEREC\nsource \"#5\"\nfile \"kill.dat\"\n");
    ASSERT_TRUE(program->WaitForTrace("panelyx.trace: File opened", 10000)) << Errors();
    Send("#5F7;");
    WaitFor([&] { return Lines(ReadFile("kill.dat")).size() >= 2; });
    program->Process().kill();
    ASSERT_TRUE(program->Process().waitForFinished(10000));
    const std::vector<std::string> lines = Lines(ReadFile("kill.dat"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "1 7");
}

TEST_F(OutputInstrumentsE2E, RecorderFileThatCannotBeCreatedLeavesTheProgramRunning) {
    Start("PXFILEREC\nsource \"#5\"\nfile \"no/such/dir/rec.dat\"\n"
          "PXINOUT\ninSource \"#5\"\noutSource \"#6\"\n");
    ASSERT_TRUE(program->WaitForTrace("panelyx.trace: File open error", 10000)) << Errors();
    Send("#5F3;");
    EXPECT_EQ(peer.ReceiveSome(1, 5000), Datagrams{"#6F3;"}) << "the program goes on";
    Stop();
}

} // namespace
