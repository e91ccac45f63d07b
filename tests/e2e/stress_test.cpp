// The real program under load: four loopback senders at full speed on four UDP ports and binary
// noise on a serial port (a pseudo-terminal), while an in/out forwards, a recorder writes and a
// time chart on a second sheet samples. Afterwards the program still answers, its memory has not
// grown beyond its bounded buffers, and the recorder's file holds every row it numbered.
#include "program.h"
#include "pty_device.h"
#include "support/udp_peer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kSenders = 4;
constexpr auto kWarmUp = 3s;
constexpr auto kLoad = 10s;

// The resident memory of process pid in KiB (VmRSS), 0 if unknown.
long ResidentKiB(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

std::vector<std::string> Lines(const QString& path) {
    QFile f(path);
    std::vector<std::string> lines;
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    std::stringstream s(f.readAll().toStdString());
    for (std::string line; std::getline(s, line);)
        lines.push_back(line);
    return lines;
}

TEST(Stress, FourUdpSendersAndSerialNoiseLeaveTheProgramAnsweringWithinItsMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::array<TUdpPeer, kSenders> peers;
    std::array<int, kSenders> programPorts{};
    TPtyDevice device;
    ASSERT_FALSE(device.SlavePath().empty());

    QString project;
    for (int i = 0; i < kSenders; ++i) {
        ASSERT_GT(peers[size_t(i)].Port(), 0);
        programPorts[size_t(i)] = TUdpPeer::FreePort();
        project +=
            QString("PXUDPPORT\nip \"127.0.0.1\"\nport \"%1\"\nclientIp \"127.0.0.1\"\nclientPort \"%2\"\n")
                .arg(programPorts[size_t(i)])
                .arg(peers[size_t(i)].Port());
    }
    // The noise may form any command: the serial port's filter keeps it below the instruments'
    // channels (50 and up), so the recorded rows stay what the senders sent.
    project +=
        QString("PXCOMPORT\nport \"%1\"\nbaudrate 115200\nfilterActive true\nfilterBounds x=1000 y=1000\n")
            .arg(QString::fromStdString(device.SlavePath()));
    project +=
        "PXSHEET\nname \"Last\"\n"
        "PXINOUT\ndenom \"Weiter\"\ninSource \"#53\"\noutSource \"#59\"\n"
        "PXFILEREC\ndenom \"Log\"\nchannelQty 2\nsource \"#51\"\nsource2 \"#52\"\nfile \"stress.dat\"\n"
        "PXSHEET\nname \"Verlauf\"\n"
        "PXTIMECHART\ncurveQty 2\nsource1 \"#51\"\nsource2 \"#53\"\ndutycycle 0,05\n";
    const QString projectPath = dir.filePath("stress.pnlx");
    {
        QFile f(projectPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(project.toUtf8());
    }

    // No trace lines: millions of them would only measure the pipe to this test.
    TProgram program({projectPath, "-runmode", "-connect"}, QString(), {}, false);
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    const qint64 pid = program.Process().processId();
    // The in/out answers on every port (it sends to all of them): each UDP port is connected,
    // and so is the serial port, since connecting is all or nothing.
    const auto answers = [&](int i, const std::string& value) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            peers[size_t(i)].SendTo(programPorts[size_t(i)], "#53F" + value + ";");
            for (const std::string& d : peers[size_t(i)].ReceiveSome(100000, 250))
                if (d == "#59F" + value + ";")
                    return true;
        }
        return false;
    };
    for (int i = 0; i < kSenders; ++i)
        ASSERT_TRUE(answers(i, std::to_string(1000 + i))) << "port " << i << " does not answer";

    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kSenders; ++i) {
        threads.emplace_back([&, i] {
            const TUdpPeer& peer = peers[size_t(i)];
            long n = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                const std::string s = std::to_string(++n);
                peer.SendTo(programPorts[size_t(i)],
                            "#51F" + s + ";#52F" + std::to_string(i) + ";#53F" + s + ";");
                // What the program forwards is read and dropped, so the peer's queue never holds it up.
                if (n % 64 == 0)
                    while (!peer.ReceiveOne(0).empty()) {
                    }
            }
            sent += n;
        });
    }
    threads.emplace_back([&] {
        std::mt19937 random(20261216);
        std::vector<char> noise(512);
        while (!stop.load(std::memory_order_relaxed)) {
            for (char& c : noise)
                c = char(random());
            if (device.WriteSome(noise.data(), noise.size()) == 0)
                std::this_thread::sleep_for(1ms);
            device.ReadAvailable();
        }
    });

    std::this_thread::sleep_for(kWarmUp);
    const long warmKiB = ResidentKiB(pid);
    std::this_thread::sleep_for(kLoad - kWarmUp);
    stop = true;
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(program.Process().state(), QProcess::Running) << program.Errors().toStdString();
    EXPECT_GT(sent.load(), 1000) << "the senders ran";

    // Still answering: the in/out forwards a probe. The forwards of the load may still be queued.
    EXPECT_TRUE(answers(0, "-4242")) << "no answer to the probe after the load";

    const long endKiB = ResidentKiB(pid);
    ASSERT_GT(warmKiB, 0);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The buffers are bounded (the recorder's is drained every refresh pass): what was resident
    // after the warm-up may grow by allocator slack, not with the number of commands received.
    EXPECT_LT(endKiB, warmKiB + std::max(64L * 1024, warmKiB / 2))
        << "resident " << warmKiB << " KiB after warm-up, " << endKiB << " KiB at the end";
#endif
    RecordProperty("sent", std::to_string(sent.load()));
    RecordProperty("residentWarmKiB", std::to_string(warmKiB));
    RecordProperty("residentEndKiB", std::to_string(endKiB));

    ASSERT_EQ(::kill(pid_t(pid), SIGTERM), 0);
    ASSERT_TRUE(program.Process().waitForFinished(20000));
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);

    // The recorder numbers each row it writes: after the header line, rows 1..n without a gap,
    // each whole (running number, column 1, column 2).
    const std::vector<std::string> lines = Lines(dir.filePath("stress.dat"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("--- ", 0), 0u) << lines[0];
    long expected = 1;
    for (size_t i = 1; i < lines.size(); ++i, ++expected) {
        std::istringstream row(lines[i]);
        long number = 0;
        double value = 0;
        int sender = -1;
        std::string rest;
        ASSERT_TRUE(row >> number >> value) << "line " << i + 1 << ": " << lines[i];
        ASSERT_EQ(number, expected) << "line " << i + 1;
        // Column 2 is empty until the first #52 arrived, then some sender's index.
        if (row >> sender) {
            ASSERT_TRUE(sender >= 0 && sender < kSenders) << "line " << i + 1 << ": " << lines[i];
        }
        ASSERT_FALSE(row >> rest) << "line " << i + 1 << ": " << lines[i];
    }
    EXPECT_GT(expected, 100) << "rows recorded under load";
    RecordProperty("rows", std::to_string(expected - 1));
    std::printf("stress: %ld datagrams sent, %ld rows recorded, resident %ld KiB after warm-up, %ld KiB "
                "at the end\n",
                sent.load(), expected - 1, warmKiB, endKiB);
}

} // namespace
