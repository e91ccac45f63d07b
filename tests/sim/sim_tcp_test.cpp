// panelyx-sim over TCP, run as a process against test sockets on loopback: as a device that
// listens for the program's TCP client, and as one that connects to the program's TCP server.
#include "protocol/tcp_peers.h"
#include "sim/sim_process.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Reads from s until text has arrived (true) or limitMs passed; what arrived is appended to got.
bool ReadUntil(const TSocket& s, const std::string& text, std::string& got, int limitMs = 3000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (got.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        got += s.Read(20);
    }
    return true;
}

// "TCP listening on 127.0.0.1:41234" gives 41234; 0 if the line is not that.
int ListeningPort(const std::string& line) {
    std::smatch m;
    return std::regex_match(line, m, std::regex(R"(TCP listening on 127\.0\.0\.1:([0-9]+))"))
               ? std::stoi(m[1])
               : 0;
}

// The stream carries whole value sets one after the other; a counter shows none was lost
// and a set-point is echoed. A program that disconnects is followed by the next one.
TEST(SimTcp, ListensForOneProgramAfterAnother) {
    TSimProcess sim({"--tcp-listen", "0", "--rate", "50", "--counter", "3"});
    const int port = ListeningPort(sim.ReadLine());
    ASSERT_GT(port, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TSocket program = ConnectLoopback(port);
        EXPECT_EQ(sim.ReadLine(), "Program connected");
        std::string got;
        ASSERT_TRUE(ReadUntil(program, "#3F", got));
        program.Write("#12F1");
        program.Write("50;"); // one command in two pieces of the stream
        ASSERT_TRUE(ReadUntil(program, "#22F150;", got)) << got;
        got.clear();
        ASSERT_TRUE(ReadUntil(program, "#3F", got));
        // The value sets go on arriving: read on until ten counter values have come.
        TCommandCutter cut;
        std::vector<double> counts;
        std::string more = got.substr(got.find("#3F"));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            for (const TSimCommand& c : cut.Cut(more))
                if (c.channel == 3)
                    counts.push_back(c.number);
            if (counts.size() >= 10 || std::chrono::steady_clock::now() > end)
                break;
            more = program.Read(20);
            got += more;
        }
        ASSERT_GE(counts.size(), 10u) << got;
        for (size_t i = 1; i < counts.size(); ++i)
            EXPECT_EQ(counts[i], counts[i - 1] + 1) << "no value set lost or split";
        program.Close();
        EXPECT_EQ(sim.ReadLine(), "Program disconnected");
    }
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(), 0);
}

TEST(SimTcp, ConnectsToTheProgramsServerAndEndsWhenItCloses) {
    TTcpListener program;
    TSimProcess sim({"--tcp", "127.0.0.1:" + program.PortText(), "--rate", "20", "--seed", "1"});
    EXPECT_EQ(sim.ReadLine(), "TCP 127.0.0.1:" + program.PortText());
    TSocket device = program.Accept();
    ASSERT_GE(device.Fd(), 0);
    std::string got;
    ASSERT_TRUE(ReadUntil(device, "#25SDRAINING;", got)) << got;
    device.Write("#10F1;");
    ASSERT_TRUE(ReadUntil(device, "#20F1;", got)) << got;
    device.Close();
    EXPECT_EQ(sim.Wait(), 0) << "the program ending the connection is no failure";
    EXPECT_NE(sim.Output().find("The program closed the connection\n"), std::string::npos) << sim.Output();
    EXPECT_TRUE(std::regex_search(sim.Output(), std::regex(R"(received 1 commands)"))) << sim.Output();
}

TEST(SimTcp, HelpNamesTheOptionsAndBadLinesAreRefused) {
    TSimProcess help({"--help"});
    EXPECT_EQ(help.Wait(), 0);
    for (const char* option : {"--tcp ADDR:PORT", "--tcp-listen [ADDR:]PORT"})
        EXPECT_NE(help.Output().find(option), std::string::npos) << option;
    int closedPort = 0;
    {
        TTcpListener gone;
        closedPort = gone.Port();
    }
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--tcp", "127.0.0.1:" + std::to_string(closedPort)},
             {"--tcp", "localhost:15007"},
             {"--tcp", "127.0.0.1:1", "--pty"},
             {"--tcp-listen", "0", "--tcp", "127.0.0.1:1"},
             {"--tcp-listen", "0", "--peer", "127.0.0.1:1"},
             {"--tcp-listen", "192.0.2.1:0"},
         }) {
        TSimProcess sim(bad);
        EXPECT_NE(sim.Wait(), 0) << bad[0] << " " << bad[1];
    }
}

} // namespace
