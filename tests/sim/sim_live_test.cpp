// panelyx-sim in live mode, run as a process against a test socket on loopback: the value sets, the
// answers to the panel's commands, the pty, and how it ends.
#include "sim/sim_process.h"
#include "support/udp_peer.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <map>
#include <regex>
#include <set>
#include <termios.h>

namespace {

using TSet = std::map<int, TSimCommand>;

// Datagrams until the simulator has ended and nothing more arrives.
std::vector<std::string> ReceiveUntilEnd(const TUdpPeer& peer, TSimProcess& sim, int& exitCode) {
    // The exit status is polled only after 100 ms without a datagram, so datagrams are taken
    // first. A negative exitCode means still running; if the 15 s pass without an end, it stays
    // negative and the caller's check for 0 fails.
    std::vector<std::string> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    exitCode = -1;
    while (std::chrono::steady_clock::now() < end) {
        std::string d = peer.ReceiveOne(100);
        if (!d.empty()) {
            got.push_back(std::move(d));
            continue;
        }
        if ((exitCode = sim.Wait(0)) >= 0)
            break;
    }
    // Datagrams may arrive between the last empty receive and the moment the exit is noticed. This
    // loop collects them and stops at the first quiet 100 ms.
    while (true) {
        std::string d = peer.ReceiveOne(100);
        if (d.empty())
            break;
        got.push_back(std::move(d));
    }
    return got;
}

// Port 0 lets the kernel choose the simulator's port, so tests that send to it must first read the
// port from its first output line.
std::vector<std::string> Args(const TUdpPeer& peer, std::vector<std::string> more) {
    std::vector<std::string> args{"--local", "127.0.0.1:0", "--peer",
                                  "127.0.0.1:" + std::to_string(peer.Port())};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each datagram gets a fresh cutter, so no cut-off tail carries over into the next one. A later
// command on the same channel replaces the earlier one, so the size is the number of distinct
// channels, not of commands.
TSet ToSet(const std::string& datagram) {
    TCommandCutter cut;
    TSet set;
    for (const TSimCommand& c : cut.Cut(datagram))
        set[c.channel] = c;
    return set;
}

// The next datagram that holds a command on channel, within limitMs.
std::string ReceiveWith(const TUdpPeer& peer, const std::string& command, int limitMs = 3000) {
    // The match is a plain substring search: "#1F" finds channel 1 but not "#10F1;", because the F
    // must follow the number directly. Datagrams without a match are thrown away, so callers must
    // ask for answers in the order they expect them. An empty result means the time ran out.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        std::string d = peer.ReceiveOne(100);
        if (d.find(command) != std::string::npos)
            return d;
    }
    return {};
}

TEST(SimLive, SendsValueSetsAtTheRateAndEachFollowsItsGenerator) {
    TUdpPeer peer;
    TSimProcess sim(
        Args(peer, {"--duration", "1", "--rate", "50", "--demo", "--ramp", "30", "--counter", "31", "--sine",
                    "32:2:50", "--walk", "33:5:0.5", "--text", "34:AN,AUS", "--seed", "7"}));
    EXPECT_GT(BoundPort(sim.ReadLine()), 0);
    int exitCode = -1;
    const std::vector<std::string> datagrams = ReceiveUntilEnd(peer, sim, exitCode);
    EXPECT_EQ(exitCode, 0);
    // 50 value sets in one second, one datagram each; the tolerance is for a busy machine, the
    // count is not a speed measurement.
    EXPECT_GE(datagrams.size(), 40u);
    EXPECT_LE(datagrams.size(), 55u);
    ASSERT_GE(datagrams.size(), 2u);

    std::vector<TSet> sets;
    for (const std::string& d : datagrams)
        sets.push_back(ToSet(d));
    // Channels 1 to 25 come from --demo, 30 to 34 from the generator options. Channel 26, the echo
    // of a received text, is missing because this test sends none.
    const std::set<int> demoAndGenerators{1, 2, 3, 4, 5, 6, 7, 20, 22, 25, 30, 31, 32, 33, 34};
    size_t commands = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        const TSet& s = sets[i];
        commands += s.size();
        std::set<int> channels;
        for (const auto& [ch, c] : s)
            channels.insert(ch);
        // This must be an ASSERT: the at() calls below throw if a channel is missing.
        ASSERT_EQ(channels, demoAndGenerators) << datagrams[i];
        for (int ch : {1, 2, 3, 4, 5, 6, 7, 20, 22, 30, 31, 32, 33})
            EXPECT_FALSE(s.at(ch).isText) << datagrams[i];
        // The value must equal the index in the received list, so one lost or reordered datagram
        // fails here too.
        EXPECT_EQ(s.at(31).number, double(i)) << "the counter counts value sets";
        EXPECT_GE(s.at(1).number, 0);
        EXPECT_LE(s.at(1).number, 200);
        EXPECT_GE(s.at(2).number, 20);
        EXPECT_LE(s.at(2).number, 30);
        EXPECT_EQ(s.at(3).number, 0) << "no flow while the pump is off";
        EXPECT_EQ(s.at(20).number, 0);
        EXPECT_EQ(s.at(22).number, 100) << "the set-point before any was received";
        EXPECT_EQ(s.at(25).text, "DRAINING");
        EXPECT_LE(std::abs(s.at(32).number), 50);
        EXPECT_TRUE(s.at(34).text == "AN" || s.at(34).text == "AUS") << s.at(34).text;
        for (int ch : {5, 6})
            EXPECT_LE(std::abs(s.at(ch).number), 100);
        // The first set has no predecessor; it is checked against the start values, and the later
        // ones against the set before them.
        if (i == 0) {
            EXPECT_EQ(s.at(33).number, 5) << "a walk starts at its start value";
            EXPECT_EQ(s.at(30).number, 0);
            continue;
        }
        const TSet& before = sets[i - 1];
        EXPECT_GT(s.at(30).number, before.at(30).number) << "the ramp rises within its period";
        // The walk was given as 33:5:0.5, so neighbouring values differ by at most 0.5; the 1e-9
        // absorbs floating-point rounding in the subtraction.
        EXPECT_LE(std::abs(s.at(33).number - before.at(33).number), 0.5 + 1e-9);
        EXPECT_LT(s.at(1).number, before.at(1).number) << "the tank drains while the pump is off";
    }
    // A second of draining at about 1.5 cm/s from 50 cm.
    EXPECT_NEAR(sets.front().at(1).number - sets.back().at(1).number, 1.5, 0.3);
    // The total counted from the datagrams must match the simulator's own. With 15 channels per
    // set, 50 sets make 750 commands.
    EXPECT_NE(sim.Output().find("sent " + std::to_string(commands) + " commands in " +
                                std::to_string(sets.size()) + " value sets, received 0 commands"),
              std::string::npos)
        << sim.Output();
}

TEST(SimLive, AnswersThePanelLikeFirmware) {
    TUdpPeer peer;
    TUdpPeer stranger;
    TSimProcess sim(Args(peer, {"--rate", "20", "--seed", "1"}));
    const int port = BoundPort(sim.ReadLine());
    ASSERT_GT(port, 0);
    // Waiting for a value set shows that the simulator is sending before the first command goes
    // out, and that the pump starts switched off.
    ASSERT_FALSE(ReceiveWith(peer, "#25SDRAINING;").empty());

    // The pump switch is answered at once with the pump state, then the tank fills.
    peer.SendTo(port, "#10F1;");
    // Value sets carry channel 20 as well, so the search alone would accept one. The comparison
    // with the whole datagram requires the answer to come by itself and ahead of the next value
    // set.
    EXPECT_EQ(ReceiveWith(peer, "#20F1;"), "#20F1;");
    std::vector<TSet> filling;
    // Only value sets contain "#1F", so answers are skipped here. Ten sets span nine periods,
    // which gives an expected rise of 9 * 0.05 * 2.5 = 1.125 cm.
    while (filling.size() < 10) {
        const std::string d = ReceiveWith(peer, "#1F");
        ASSERT_FALSE(d.empty());
        filling.push_back(ToSet(d));
    }
    EXPECT_GT(filling.back().at(1).number, filling.front().at(1).number);
    // 2.5 cm/s net over the nine periods of 50 ms.
    EXPECT_NEAR(filling.back().at(1).number - filling.front().at(1).number, 9 * 0.05 * 2.5, 0.2);
    EXPECT_EQ(filling.back().at(20).number, 1);
    EXPECT_NEAR(filling.back().at(3).number, 12, 2) << "flow while pumping";
    EXPECT_EQ(filling.back().at(25).text, "FILLING");

    // Only the peer is listened to.
    stranger.SendTo(port, "#12F99;");
    // Set-point and text come back on their echo channels, exactly as received.
    peer.SendTo(port, "#12F150;");
    EXPECT_EQ(ReceiveWith(peer, "#22F150;"), "#22F150;");
    peer.SendTo(port, "#12F12,5;#13SHallo Welt;");
    // Two commands in one datagram are answered in one datagram, in the same order. The decimal
    // comma is accepted on input and comes back as a point.
    EXPECT_EQ(ReceiveWith(peer, "#22F12.5;"), "#22F12.5;#26SHallo Welt;");
    const TSet after = ToSet(ReceiveWith(peer, "#1F"));
    EXPECT_EQ(after.at(22).number, 12.5) << "the set-point stays in every value set";
    EXPECT_EQ(after.at(26).text, "Hallo Welt");
    // Auto mode with the set-point below the level: the pump stops.
    peer.SendTo(port, "#10F2;");
    // This depends on the set-point of 12.5 sent above: the level is still near its 50 cm start,
    // so auto mode has no reason to pump.
    EXPECT_EQ(ReceiveWith(peer, "#20F0;"), "#20F0;");
    // A command split over two datagrams is no command; an unknown switch value is ignored.
    peer.SendTo(port, "#12F7");
    peer.SendTo(port, "0;#10F5;");
    peer.SendTo(port, "#10F1;");
    // The pump was off, so this answer belongs to the last "#10F1;". It also shows that everything
    // sent before it has been handled, so the totals are complete when the signal follows.
    EXPECT_EQ(ReceiveWith(peer, "#20F1;"), "#20F1;");

    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.Wait(), 0);
    EXPECT_EQ(sim.Output().find("#22F99"), std::string::npos);
    // The seven are 10F1, 12F150, 12F12,5, 13S, 10F2, 10F5 and the second 10F1. The ignored switch
    // value 5 still counts as received, the split 12F7 gives the one malformed, and the stranger's
    // command would have made it eight.
    EXPECT_TRUE(std::regex_search(sim.Output(), std::regex(R"(received 7 commands \(1 malformed\))")))
        << sim.Output();
}

TEST(SimLive, PtyCarriesValuesAndAnswers) {
    TSimProcess sim({"--pty", "--rate", "50", "--counter", "3"});
    const std::string line = sim.ReadLine();
    ASSERT_EQ(line.rfind("Serial device: /dev/", 0), 0u) << line;
    const std::string path = line.substr(std::string("Serial device: ").size());
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    termios mode{};
    ASSERT_EQ(::tcgetattr(fd, &mode), 0);
    // The test only reads the mode; the simulator must have set it before printing the path. With
    // ECHO on, its own values would be sent back to it as input, and ICANON would hold data back
    // until a line end.
    EXPECT_EQ(mode.c_lflag & (ECHO | ICANON), 0u) << "raw: nothing echoed, no line editing";
    EXPECT_EQ(mode.c_oflag & OPOST, 0u);

    ASSERT_EQ(::write(fd, "#12F7;\r\n", 8), 8);
    // One cutter serves all reads, unlike in ToSet: a pty is a byte stream, and a read may end in
    // the middle of a command.
    TCommandCutter cut;
    std::vector<TSimCommand> got;
    bool echoed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The echo may arrive before or after the twentieth value, so the loop waits for both.
    while ((got.size() < 20 || !echoed) && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        ASSERT_GT(n, 0);
        for (const TSimCommand& c : cut.Cut(std::string(buf, size_t(n)))) {
            if (c.channel == 22)
                echoed = echoed || c.text == "7";
            else
                got.push_back(c);
        }
    }
    ::close(fd);
    EXPECT_TRUE(echoed);
    ASSERT_GE(got.size(), 20u);
    // Counting must start at 0, so values sent before the pty was opened must still be waiting in
    // it, and none may be missing in between.
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], (TSimCommand{3, false, double(i), std::to_string(i)}));
    sim.Signal(SIGINT);
    EXPECT_EQ(sim.Wait(), 0);
    EXPECT_NE(sim.Output().find("received 1 commands"), std::string::npos) << sim.Output();
}

TEST(SimLive, EndsCleanlyOnEachEndingSignal) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TUdpPeer peer;
        TSimProcess sim(Args(peer, {"--rate", "1"}));
        ASSERT_GT(BoundPort(sim.ReadLine()), 0);
        ASSERT_FALSE(peer.ReceiveOne(5000).empty());
        // The simulator sleeps until the next second's value set; the signal must end that wait.
        sim.Signal(signal);
        EXPECT_EQ(sim.Wait(3000), 0) << "signal " << signal;
        // Ten commands are one demo set: channels 1 to 7, 20, 22 and 25. A second set would mean
        // that the signal did not cut the wait short.
        EXPECT_TRUE(
            std::regex_search(sim.Output(), std::regex(R"(panelyx-sim: sent 10 commands in 1 value sets)")))
            << sim.Output();
    }
}

TEST(SimLive, EndsAfterCountAndWithItsParent) {
    TUdpPeer peer;
    {
        TSimProcess sim(Args(peer, {"--count", "3", "--rate", "100", "--counter", "40"}));
        int exitCode = -1;
        EXPECT_EQ(ReceiveUntilEnd(peer, sim, exitCode),
                  (std::vector<std::string>{"#40F0;", "#40F1;", "#40F2;"}));
        EXPECT_EQ(exitCode, 0);
    }
    // A shell starts the simulator and ends; the simulator must not outlive it.
    const std::string command =
        std::string(PANELYX_SIM_BINARY) +
        " --exit-with-parent --local 127.0.0.1:0 --peer 127.0.0.1:" + std::to_string(peer.Port()) +
        " >/dev/null & echo $!; sleep 0.5";
    // The simulator's output goes to /dev/null, so the pipe carries only the pid from echo. The
    // sleep keeps the shell alive for half a second, giving the simulator time to start under a
    // living parent.
    FILE* shell = ::popen(command.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(shell, "%d", &pid), 1);
    ASSERT_FALSE(peer.ReceiveOne(5000).empty()) << "the simulator runs while its parent does";
    ::pclose(shell);
    // Gone, or a zombie waiting for a reaper: either way it has stopped.
    EXPECT_TRUE(WaitFor([pid] {
        FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        // A missing stat file leaves this at 'Z', so a process already reaped counts as stopped.
        char state = 'Z';
        if (stat) {
            // Skips the pid and the name in parentheses and reads the state letter: "1234 (name)
            // S" gives 'S'.
            std::fscanf(stat, "%*d (%*[^)]) %c", &state);
            std::fclose(stat);
        }
        return state == 'Z' || state == 'X';
    }));
    // What was on its way is drained (a bounded number: a simulator that lives on sends forever).
    for (int i = 0; i < 20 && !peer.ReceiveOne(200).empty(); ++i) {
    }
    EXPECT_TRUE(peer.ReceiveOne(300).empty()) << "nothing more after the parent ended";
}

TEST(SimLive, HelpExplainsEveryOptionAndBadLinesAreRefused) {
    TSimProcess help({"--help"});
    EXPECT_EQ(help.Wait(), 0);
    for (const char* option : {"--local",
                               "--peer",
                               "--pty",
                               "--rate",
                               "--demo",
                               "--sine",
                               "--ramp",
                               "--counter",
                               "--walk",
                               "--text",
                               "--digits",
                               "--seed",
                               "--verbose",
                               "--replay",
                               "--speed",
                               "--fast",
                               "--columns",
                               "--max-rate",
                               "--batch",
                               "--channels",
                               "--duration",
                               "--count",
                               "--exit-with-parent",
                               "--help",
                               "Examples:"})
        EXPECT_NE(help.Output().find(option), std::string::npos) << option;

    // Besides an unknown option and missing or unusable values, the list holds known options that
    // are refused on their own or in combination. In "5:A;B" the semicolon would end the command
    // in the middle of the text.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--frobnicate"},
             {"--rate", "0"},
             {"--rate"},
             {"--sine", "1000"},
             {"--ramp", "5:0"},
             {"--text", "5:A;B"},
             {"--max-rate"},
             {"--fast"},
             {"--replay", "x.dat", "--max-rate", "--count", "5"},
             {"--pty", "--peer", "127.0.0.1:1"},
             {"--local", "localhost:15006"},
         }) {
        TSimProcess sim(bad);
        EXPECT_NE(sim.Wait(), 0) << bad[0];
    }
}

} // namespace
