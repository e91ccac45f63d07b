// The UDP port on loopback: a peer socket plays the device; addresses are 127.0.0.1 with ports
// chosen by the kernel.
#include "protocol/fake_port.h"
#include "protocol/real_port_fixtures.h"
#include "protocol/trace.h"
#include "protocol/udp_port.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <gtest/gtest.h>

namespace {

using Seen = std::vector<std::string>;

class UdpPortTest : public RealPortTest {
protected:
    void SetUp() override {
        RealPortTest::SetUp();
        port.localAddress = "127.0.0.1";
        port.localPort = "0";
        port.remoteAddress = "127.0.0.1";
        port.remotePort = peer.PortText();
    }
    void TearDown() override {
        port.Disconnect();
        RealPortTest::TearDown();
    }
    void Open() {
        ASSERT_TRUE(port.Connect());
        ASSERT_NE(port.BoundPort(), 0);
        port.StartReceiving();
    }
    void Datagram(std::string_view d) { peer.SendTo(port.BoundPort(), d); }
    void Sync() {
        SyncThrough([&](const std::string& c) { Datagram(c); });
    }

    TUdpPeer peer;
    TUDPPort port{terminal};
};

TEST_F(UdpPortTest, CutsDatagramsIntoCommandsNeverAcrossDatagrams) {
    const struct {
        const char* what;
        std::vector<std::string> datagrams;
        Seen ch1, ch2, ch3;
        double stored3;
    } cases[] = {
        {"several per datagram", {"#1F1;#2F2;"}, {"F:1"}, {"F:2"}, {}, 0},
        {"incomplete tail dropped, not joined", {"#1F1;#2F", "2;"}, {"F:1"}, {}, {}, 0},
        {"tail then a fresh datagram", {"#2F7", "#2F8;"}, {}, {"F:8"}, {}, 0},
        {"inactive at the start", {"/#3F5;"}, {}, {}, {}, 5},
        {"active at the very start", {"#3F5;"}, {}, {}, {"F:5"}, 5},
        {"inactive inside", {"#1F1;/#3F6;#2F2;"}, {"F:1"}, {"F:2"}, {}, 6},
        {"slash ending the previous datagram does not count", {"x/", "#3F7;"}, {}, {}, {"F:7"}, 7},
        {"too long drops the rest", {"#2F2;#1S" + std::string(300, 'a') + ";#3F9;"}, {}, {"F:2"}, {}, 0},
        {"noise and line break in a text", {"ab#1F-1,5;cd\r\n#2Sx\r\ny;;"}, {"F:-1.5"}, {"S:x\ry"}, {}, 0},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<TChannelRecorder> local;
        {
            std::lock_guard<TDecoderMutex> g(terminal.Lock());
            terminal.ClearReceivers();
            terminal.Kanal(3).value = 0;
            terminal.AddReceiver(49, &marker);
        }
        auto& r1 = local.emplace_back(terminal, 1);
        auto& r2 = local.emplace_back(terminal, 2);
        auto& r3 = local.emplace_back(terminal, 3);
        for (const auto& d : c.datagrams)
            Datagram(d);
        Sync();
        EXPECT_EQ(r1.Seen(), c.ch1);
        EXPECT_EQ(r2.Seen(), c.ch2);
        EXPECT_EQ(r3.Seen(), c.ch3);
        EXPECT_EQ(StoredValue(terminal, 3), c.stored3);
        std::lock_guard<TDecoderMutex> g(terminal.Lock());
        terminal.ClearReceivers(); // before the local recorders go
    }
}

TEST_F(UdpPortTest, MonitoredPortShowsEachDatagramWithABoundaryMark) {
    Record(1);
    terminal.SetMonitorSink(&monitor);
    MonitorPort(port);
    Open();
    Datagram("#1F1;#2F");
    Datagram("ab");
    Datagram("#7S" + std::string(260, 'z') + "tail");
    ASSERT_TRUE(WaitFor([&] {
        std::string chars = monitor.Chars();
        return std::count(chars.begin(), chars.end(), '|') == 3;
    }));
    auto chars = monitor.Chars();
    // The too-long command shows up to where it was dropped: "#7S" and 252 more characters.
    EXPECT_EQ(chars, "#1F1;#2F|ab|#7S" + std::string(252, 'z') + "|");
    EXPECT_EQ(monitor.Commands(), (Seen{"'#1F1;' +"}));
}

TEST_F(UdpPortTest, OnlyTheConfiguredPeerIsHeard) {
    auto& r7 = Record(7);
    TUdpPeer stranger;
    Open();
    stranger.SendTo(port.BoundPort(), "#7F1;");
    Datagram("#7F2;");
    Sync();
    EXPECT_EQ(r7.Seen(), (Seen{"F:2"}));
}

TEST_F(UdpPortTest, EachCommandIsOneDatagramToThePeer) {
    Open();
    port.Send("#5F1;");
    port.Send("#6SHallo;");
    bool sent = false;
    terminal.SendCommand(7, "#7F2.5;", sent);
    EXPECT_TRUE(sent);
    EXPECT_EQ(peer.Receive(), (Seen{"#5F1;", "#6SHallo;", "#7F2.5;"}));
    port.Disconnect();
    port.Send("#5F1;");
    EXPECT_EQ(peer.Receive(), Seen{});
}

TEST_F(UdpPortTest, SendingToAClosedPeerPortIsNotFatal) {
    port.remotePort = std::to_string(TUdpPeer().Port()); // that socket is closed again at once
    Open();
    port.Send("#5F1;"); // answered with "port unreachable"
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port.Send("#5F2;");
    EXPECT_TRUE(port.connected());
    EXPECT_FALSE(port.IsLost());
}

TEST_F(UdpPortTest, ConnectTracesAndFailures) {
    std::mutex traceLock;
    Seen lines;
    SetTraceSink([&](std::string_view s) {
        std::lock_guard<std::mutex> g(traceLock);
        lines.emplace_back(s);
    });
    TRecordingMark mark;
    port.SetStatusMark(&mark);
    using Step = TPXPort::TFaultStep;
    const struct {
        const char* what;
        std::string local, localPort, remote, remotePort;
        std::string trace; // the failure line starts with this
        Step step;         // what the port reports as the failed step
        int error;         // and the system's reason (0: the detail text says why)
    } failures[] = {
        // Not one of this machine's addresses: bind fails before anything could be sent.
        {"foreign address", "192.0.2.1", "0", "127.0.0.1", peer.PortText(), "UDP:Bind fehlgeschlagen;",
         Step::Bind, EADDRNOTAVAIL},
        {"port in use", "127.0.0.1", peer.PortText(), "127.0.0.1", peer.PortText(),
         "UDP:Bind fehlgeschlagen;", Step::Bind, EADDRINUSE},
        {"not a port", "127.0.0.1", "x1", "127.0.0.1", peer.PortText(), "UDP:Bind fehlgeschlagen;",
         Step::Resolve, 0},
        {"bad remote", "127.0.0.1", "0", "300.1.2.3", peer.PortText(), "UDP:Connect fehlgeschlagen;",
         Step::Resolve, 0},
        {"remote of another family", "127.0.0.1", "0", "::1", peer.PortText(), "UDP:Connect fehlgeschlagen;",
         Step::Resolve, 0},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        lines.clear();
        port.localAddress = f.local;
        port.localPort = f.localPort;
        port.remoteAddress = f.remote;
        port.remotePort = f.remotePort;
        EXPECT_FALSE(port.Connect());
        EXPECT_FALSE(port.connected());
        EXPECT_EQ(port.BoundPort(), 0);
        EXPECT_EQ(mark.color, TPXPort::kStatusRed);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(f.trace, 0), 0u) << lines.back();
        EXPECT_GT(lines.back().size(), f.trace.size()) << "the error text follows";
        EXPECT_EQ(port.LastFault().step, f.step);
        EXPECT_EQ(port.LastFault().error, f.error);
        EXPECT_FALSE(port.LastFault().detail.empty()) << "names the address or the reason";
    }
    lines.clear();
    port.localAddress = " 127.0.0.1 ";
    port.localPort = "0";
    port.remoteAddress = "127.0.0.1";
    EXPECT_TRUE(port.Connect());
    EXPECT_EQ(port.LastFault().step, Step::None);
    EXPECT_EQ(mark.color, TPXPort::kStatusGreen);
    EXPECT_TRUE(port.Connect());
    SetTraceSink(nullptr);
    EXPECT_EQ(lines, (Seen{"UDP:Bind erfolgreich", "UDP:Connect erfolgreich",
                           "UDP: Verbindung ist bereits vorhanden"}));
    port.SetStatusMark(nullptr);
}

// Datagrams that queued up are taken many per system call; each is still cut on its own and
// they are decoded in order. Every datagram ends in a command cut short whose rest starts the
// next datagram: joined, channel 2 would receive.
TEST_F(UdpPortTest, QueuedDatagramsKeepTheirBoundariesAndOrder) {
    auto& r1 = Record(1);
    auto& r2 = Record(2);
    ASSERT_TRUE(port.Connect());
    constexpr int kDatagrams = 100;
    Seen expected;
    for (int i = 0; i < kDatagrams; ++i) {
        Datagram("9;#1F" + std::to_string(i) + ";#2F");
        expected.push_back("F:" + std::to_string(i));
    }
    port.StartReceiving();
    Sync();
    EXPECT_EQ(r1.Seen(), expected);
    EXPECT_TRUE(r2.Seen().empty());
}

// Datagrams that find the receive buffer full are lost in the kernel; the port reports how many
// with the next datagram it receives. Everything sent is either received or counted.
TEST_F(UdpPortTest, CountsDatagramsTheKernelDropped) {
    auto& r5 = Record(5);
    ASSERT_TRUE(port.Connect());
    EXPECT_EQ(port.Dropped(), 0u);
    ASSERT_GT(port.ReceiveBufferSize(), 0);
    // Each datagram takes more than its 1400 bytes of the buffer, so this many overflow it
    // while the thread is not yet reading.
    const int datagrams = port.ReceiveBufferSize() / 1000 + 1000;
    const std::string datagram = "#5F1;" + std::string(1395, ' ');
    for (int i = 0; i < datagrams; ++i)
        Datagram(datagram);
    port.StartReceiving();
    Sync(); // a datagram after the drops, which brings their count
    EXPECT_GT(port.Dropped(), 0u);
    EXPECT_EQ(r5.Seen().size() + port.Dropped(), static_cast<size_t>(datagrams));
    port.Disconnect();
    EXPECT_EQ(port.ReceiveBufferSize(), 0);
}

TEST_F(UdpPortTest, EmptyLocalAddressBindsAllAndStillHearsOnlyThePeer) {
    auto& r7 = Record(7);
    port.localAddress = "";
    Open();
    Datagram("#7F3;");
    Sync();
    EXPECT_EQ(r7.Seen(), (Seen{"F:3"}));
}

TEST(UdpPort, DefaultsDescriptionAndLocalAddresses) {
    TTerminal terminal;
    TUDPPort port(terminal);
    EXPECT_EQ(port.GetDescription(), std::string("UDP ") + kUdpDefaultRemoteAddress + " /15005");
    EXPECT_EQ(port.localPort, "15005");
    EXPECT_EQ(port.remotePort, "15005");
    // Two private addresses of one /24 network, differing in the last number.
    in_addr local{}, remote{};
    ASSERT_EQ(inet_pton(AF_INET, port.localAddress.c_str(), &local), 1);
    ASSERT_EQ(inet_pton(AF_INET, port.remoteAddress.c_str(), &remote), 1);
    uint32_t l = ntohl(local.s_addr), r = ntohl(remote.s_addr);
    EXPECT_EQ(l >> 8, r >> 8);
    EXPECT_NE(l, r);
    EXPECT_TRUE((l >> 16) == 0xC0A8 || (l >> 24) == 10 || (l >> 20) == 0xAC1) << port.localAddress;
    EXPECT_FALSE(port.IsLost());

    auto addresses = TUDPPort::LocalAddresses();
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), "127.0.0.1"), addresses.end());
}

} // namespace
