// panelyx-sim replaying recorder files and flooding in maximum rate mode, run as a process against a
// test socket on loopback or through its pty.
#include "sim/sim_process.h"
#include "support/udp_peer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>

namespace {

// Checks the simulator's file replay and its flood mode from outside, by the commands that arrive
// and by its exit code and standard output. Record text goes through WriteFile into a temporary
// file that TearDown removes. Run lets the process end before it reads the socket, so its
// datagrams wait in the peer's receive buffer until then. The tests of pace and of the pty start
// TSimProcess themselves, because they have to read while the simulator is still sending.
class SimReplay : public ::testing::Test {
protected:
    std::string WriteFile(const std::string& text) {
        // An array, not a pointer to the literal, because mkstemp writes the chosen name over the
        // X's.
        char name[] = "/tmp/panelyx-sim-replay-XXXXXX";
        const int fd = ::mkstemp(name);
        EXPECT_GE(fd, 0);
        ::close(fd);
        // Binary mode keeps CR LF and LF as the case spells them. The temporary stream is flushed
        // and closed at the end of this statement, so the file is complete before its name is
        // returned.
        std::ofstream(name, std::ios::binary) << text;
        files_.push_back(name);
        return name;
    }
    void TearDown() override {
        for (const std::string& f : files_)
            ::unlink(f.c_str());
    }

    // Runs the simulator with args and returns the datagrams it sent, in order.
    std::vector<std::string> Run(std::vector<std::string> args, int& exitCode) {
        args.insert(args.begin(),
                    {"--local", "127.0.0.1:0", "--peer", "127.0.0.1:" + std::to_string(peer.Port())});
        TSimProcess sim(args);
        // Gives -1 if the simulator still runs after 20 s or was ended by a signal, so a hang
        // shows up as a wrong exit code.
        exitCode = sim.Wait(20000);
        // Copied into the fixture because sim, which owns the text, is gone when Run returns.
        output = sim.Output();
        return peer.Receive(300);
    }

    TUdpPeer peer;
    std::string output;

private:
    std::vector<std::string> files_;
};

using TDatagrams = std::vector<std::string>;

TEST_F(SimReplay, SendsEachRowsColumnsOnTheirChannelsExactlyAndInOrder) {
    struct TCase {
        const char* what;
        std::string file;
        std::vector<std::string> args;
        TDatagrams expected;
    };
    // In the first case "2;0.10;-3;" gives just "#5F-3;": running number and time stamp are not
    // sent, and the empty field gives no command. "12,5" in the text column goes out as the number
    // 12.5, while "Start" goes out as text.
    const std::vector<TCase> cases{
        {"csv with running number, time stamps, two connections, a text and an empty field",
         "sep=;\n--- 16.12.2026 05:00.01 ---\n1;0.00;12.5;Start\n2;0.10;-3;\n"
         "--- 16.12.2026 05:10.00 ---\n3;0.25;1E-7;Lauf\n4;0.30;0.1;12,5\n",
         {"--columns", "5,25"},
         {"#5F12.5;#25SStart;", "#5F-3;", "#5F1E-7;#25SLauf;", "#5F0.1;#25F12.5;"}},
        {"the same without --columns: the columns go to channels 1, 2",
         "sep=;\n--- 16.12.2026 05:00.01 ---\n1;0.00;12.5;Start\n2;0.10;-3;\n",
         {},
         {"#1F12.5;#2SStart;", "#1F-3;"}},
        {"blank separated, running number only, a text with blanks in the last column",
         "--- 16.12.2026 05:00.01 ---\n1 4 Tank voll\n2 4.5 leer\n3 123456789012345 x y z\n",
         {"--columns", "7,26"},
         {"#7F4;#26STank voll;", "#7F4.5;#26Sleer;", "#7F123456789012345;#26Sx y z;"}},
        {"time stamps only, CR LF line ends",
         "--- 16.12.2026 05:00.01 ---\r\n0.00 10\r\n0.04 11\r\n0.08 9.75\r\n",
         {},
         {"#1F10;", "#1F11;", "#1F9.75;"}},
        {"values only: an integer column that does not count up is a value column",
         "5\n7\n6\n",
         {},
         {"#1F5;", "#1F7;", "#1F6;"}},
        {"--columns decides a csv file's leading columns where their look would not",
         "sep=;\n1;2.50;3\n",
         {"--columns", "9"},
         {"#9F3;"}},
        {"--columns keeps two-decimal values that rise from being taken for time stamps",
         "12.34 5\n12.35 6\n",
         {"--columns", "1,2"},
         {"#1F12.34;#2F5;", "#1F12.35;#2F6;"}},
        {"--count ends after that many rows", "1 1\n2 2\n3 3\n", {"--count", "2"}, {"#1F1;", "#1F2;"}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> args{"--replay", WriteFile(c.file), "--fast"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        int exitCode = -1;
        // Compares the whole list, so an extra, missing, merged or reordered datagram fails the
        // case.
        EXPECT_EQ(Run(args, exitCode), c.expected) << c.what;
        EXPECT_EQ(exitCode, 0) << c.what << "\n" << output;
    }
}

TEST_F(SimReplay, KeepsTheRecordedPaceScaledBySpeed) {
    // Rows 0.30 s apart span 0.6 s at speed 1 and 0.3 s at speed 2; the lower limits checked below
    // are 500 ms and 250 ms.
    const std::string file = WriteFile("1 0.00 1\n2 0.30 2\n3 0.60 3\n");
    for (const char* speed : {"1", "2"}) {
        TSimProcess sim({"--local", "127.0.0.1:0", "--peer", "127.0.0.1:" + std::to_string(peer.Port()),
                         "--replay", file, "--speed", speed});
        ASSERT_EQ(peer.ReceiveOne(5000), "#1F1;");
        // The clock starts at the first row's arrival, which keeps the process's start-up time out
        // of the measured spread.
        const auto first = std::chrono::steady_clock::now();
        EXPECT_EQ(peer.ReceiveSome(2, 5000), (TDatagrams{"#1F2;", "#1F3;"}));
        const auto spread = std::chrono::steady_clock::now() - first;
        // The rows are paced, not sent in one burst: at least most of 0.6 s / speed passes.
        EXPECT_GE(spread, std::chrono::milliseconds(500) / std::stoi(speed)) << "speed " << speed;
        // Wait also drains the pipe, so Output is complete for the next check.
        EXPECT_EQ(sim.Wait(), 0);
        EXPECT_NE(sim.Output().find("Replaying 3 rows"), std::string::npos) << sim.Output();
    }
}

TEST_F(SimReplay, RefusesFilesWithoutRows) {
    // One file has only header lines, the other is empty; both must end with code 1 and send
    // nothing.
    for (const std::string& text : {std::string("sep=;\n--- 16.12.2026 05:00.01 ---\n"), std::string()}) {
        int exitCode = -1;
        EXPECT_TRUE(Run({"--replay", WriteFile(text)}, exitCode).empty());
        EXPECT_EQ(exitCode, 1);
    }
    int exitCode = -1;
    Run({"--replay", "/nonexistent/record.dat"}, exitCode);
    EXPECT_EQ(exitCode, 1);
}

// The flood: consecutive numbers 1..N on the given channels, batched into datagrams.
TEST_F(SimReplay, MaxRateSendsEveryNumberInOrderBatchedIntoDatagrams) {
    struct TCase {
        const char* batch;
        const char* count;
        size_t datagrams;
    };
    // 1000 commands in tens make 100 datagrams. A batch of 1000 does not fit into one: the
    // commands take 9*5 + 90*6 + 900*7 + 8 = 6893 bytes, which at no more than 1472 bytes each
    // need 5 datagrams.
    for (const TCase& c : {TCase{"10", "1000", 100}, TCase{"1", "150", 150}, TCase{"1000", "1000", 5}}) {
        int exitCode = -1;
        const TDatagrams got =
            Run({"--max-rate", "--count", c.count, "--batch", c.batch, "--channels", "3,4"}, exitCode);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(got.size(), c.datagrams) << "batch " << c.batch;
        TCommandCutter cut;
        // Runs on across all datagrams, so a lost or repeated number makes the following
        // comparisons fail too.
        int expected = 1;
        for (const std::string& d : got) {
            EXPECT_LE(d.size(), 1472u);
            for (const TSimCommand& command : cut.Cut(d)) {
                // The channels take turns: 1 goes to channel 3, 2 to channel 4, 3 to channel 3
                // again.
                EXPECT_EQ(command, (TSimCommand{expected % 2 ? 3 : 4, false, double(expected),
                                                std::to_string(expected)}));
                ++expected;
            }
        }
        EXPECT_EQ(expected - 1, std::stoi(c.count));
        EXPECT_TRUE(std::regex_search(output, std::regex(std::string("Maximum rate: ") + c.count +
                                                         R"( commands in [0-9.]+ s = [0-9]+ commands/s in )" +
                                                         std::to_string(c.datagrams) + " datagrams")))
            << output;
    }
}

TEST_F(SimReplay, MaxRateEndsAfterItsDuration) {
    int exitCode = -1;
    // The returned datagrams are ignored: nobody reads during the flood, so the kernel may drop
    // what exceeds the socket's buffer. The printed summary is judged instead.
    Run({"--max-rate", "--duration", "0.3", "--batch", "50"}, exitCode);
    EXPECT_EQ(exitCode, 0);
    // Asks for at least one command and a time below one second.
    EXPECT_TRUE(std::regex_search(output, std::regex(R"(Maximum rate: [1-9][0-9]* commands in 0\.[0-9]+ s)")))
        << output;
}

TEST(SimMaxRate, PtyTakesEveryCommandAtTheReadersPace) {
    TSimProcess sim({"--pty", "--max-rate", "--count", "20000"});
    const std::string line = sim.ReadLine();
    ASSERT_EQ(line.rfind("Serial device: ", 0), 0u) << line;
    // The path follows the 15 characters of "Serial device: ". O_NOCTTY keeps the pty from
    // becoming the test's controlling terminal.
    const int fd = ::open(line.substr(15).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // One cutter serves all reads, since a read may end in the middle of a command.
    TCommandCutter cut;
    int expected = 1;
    bool inOrder = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (expected <= 20000 && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // The short poll lets the loop look at its 20 s limit again when nothing arrives.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        ASSERT_GT(n, 0) << std::strerror(errno) << " after " << expected;
        // After a mismatch the && no longer reaches expected++, so expected stays near the place
        // of the first error.
        for (const TSimCommand& c : cut.Cut(std::string(buf, size_t(n))))
            inOrder = inOrder && c.channel == 1 && c.number == expected++;
    }
    // One past the last number, as expected already names the next command.
    EXPECT_EQ(expected, 20001);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(cut.Dropped(), 0u);
    EXPECT_EQ(sim.Wait(), 0);
    ::close(fd);
    EXPECT_NE(sim.Output().find("Maximum rate: 20000 commands"), std::string::npos) << sim.Output();
}

} // namespace
