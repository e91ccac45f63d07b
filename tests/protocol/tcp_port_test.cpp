// The TCP ports on loopback: a listening test socket plays the device for the client port,
// connecting test sockets play the devices of the server port.
#include "protocol/fake_port.h"
#include "protocol/peer_list.h"
#include "protocol/real_port_fixtures.h"
#include "protocol/tcp_peers.h"
#include "protocol/tcp_port.h"

#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using Seen = std::vector<std::string>;
using Step = TPXPort::TFaultStep;

class TcpClientTest : public RealPortTest {
protected:
    void SetUp() override {
        RealPortTest::SetUp();
        port.host = "127.0.0.1";
        port.port = server.PortText();
    }
    void TearDown() override {
        port.Disconnect();
        RealPortTest::TearDown();
    }
    void Open() {
        ASSERT_TRUE(port.Connect());
        device = server.Accept();
        ASSERT_GE(device.Fd(), 0);
        port.StartReceiving();
    }
    void Sync() {
        SyncThrough([&](const std::string& c) { device.Write(c); });
    }
    // Makes the port the monitored one, so that a test sees what its receive thread has read.
    void Monitor() {
        terminal.SetMonitorSink(&monitor);
        MonitorPort(port);
    }
    // Writes text and waits until the receive thread has read it (the port is monitored).
    void WriteRead(const std::string& text) {
        const size_t before = monitor.Chars().size();
        device.Write(text);
        ASSERT_TRUE(WaitFor([&] { return monitor.Chars().size() >= before + text.size(); }));
    }

    TTcpListener server;
    TSocket device;
    TTCPClientPort port{terminal};
};

// A stream, unlike datagrams: a command may be split anywhere and is joined again, and what
// came before a "#" counts even when it arrived in an earlier segment.
TEST_F(TcpClientTest, CommandsSplitAcrossSegmentsAreAssembled) {
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        Seen ch1, ch2;
        double stored3;
    } cases[] = {
        {"several in one segment", {"#1F1;#2F2;"}, {"F:1"}, {"F:2"}, 0},
        {"split inside the number", {"#1F", "1", "2;"}, {"F:12"}, {}, 0},
        {"split at every character", {"#", "2", "S", "a", "b", ";"}, {}, {"S:ab"}, 0},
        {"noise and a line break across segments",
         {"xx#1F-1,5;cd\r", "\n#2Sx\r", "\ny;"},
         {"F:-1.5"},
         {"S:x\ry"},
         0},
        {"slash ending the previous segment makes it inactive", {"x/", "#3F7;"}, {}, {}, 7},
        {"too long is dropped, hunting resumes",
         {"#1S" + std::string(200, 'a'), std::string(100, 'a'), ";#2F9;"},
         {},
         {"F:9"},
         0},
    };
    Monitor();
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshCase();
        auto& r1 = Record(1);
        auto& r2 = Record(2);
        // Each piece is read before the next is written: the port sees them apart.
        for (const std::string& piece : c.pieces)
            WriteRead(piece);
        Sync();
        EXPECT_EQ(r1.Seen(), c.ch1);
        EXPECT_EQ(r2.Seen(), c.ch2);
        EXPECT_EQ(StoredValue(terminal, 3), c.stored3);
    }
}

TEST_F(TcpClientTest, SendWritesEachCommandOnTheStream) {
    Open();
    port.Send("#5F1;");
    port.Send("#6SHallo;");
    bool sent = false;
    terminal.SendCommand(7, "#7F2.5;", sent);
    EXPECT_TRUE(sent);
    EXPECT_EQ(device.Read(), "#5F1;#6SHallo;#7F2.5;");
    port.Disconnect();
    EXPECT_TRUE(device.Ended());
    port.Send("#5F1;");
}

// The device ends the connection in the middle of a command: the command is completed as on a
// serial line, and only then the port is lost.
TEST_F(TcpClientTest, PeerThatClosesOrResetsMakesThePortLost) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "orderly close");
        FreshCase();
        auto& r1 = Record(1);
        Monitor();
        Open();
        // The half command arrives before the end of the stream.
        WriteRead("#1F5");
        EXPECT_FALSE(port.IsLost());
        if (reset)
            device.Reset();
        else
            device.Close();
        ASSERT_TRUE(WaitFor([&] { return port.IsLost(); }));
        if (!reset) {
            EXPECT_EQ(r1.Seen(), Seen{"F:5"});
        }
        EXPECT_TRUE(port.connected()) << "the connection loop disconnects, not the port itself";
        EXPECT_EQ(port.Terminal().Ports().FirstLost(), &port);
        port.Disconnect();
        EXPECT_FALSE(port.IsLost());
    }
}

TEST_F(TcpClientTest, ConnectFailuresSayWhy) {
    TRecordingMark mark;
    port.SetStatusMark(&mark);
    int closedPort = 0;
    {
        TTcpListener gone;
        closedPort = gone.Port();
    }
    // A listener whose queue is full takes no further connection: the connect gets no answer.
    TTcpListener full(0);
    TSocket queued = ConnectLoopback(full.Port());
    const struct {
        const char* what;
        std::string host, port;
        Step step;
        int error;
    } failures[] = {
        {"nobody listens", "127.0.0.1", std::to_string(closedPort), Step::Reach, ECONNREFUSED},
        {"no answer in time", "127.0.0.1", full.PortText(), Step::Reach, ETIMEDOUT},
        {"not an address", "300.1.2.3", server.PortText(), Step::Resolve, 0},
        {"not a port", "127.0.0.1", "x1", Step::Resolve, 0},
    };
    port.connectTimeout = std::chrono::milliseconds(200);
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        port.host = f.host;
        port.port = f.port;
        EXPECT_FALSE(port.Connect());
        EXPECT_FALSE(port.connected());
        EXPECT_EQ(mark.color, TPXPort::kStatusRed);
        EXPECT_EQ(port.LastFault().step, f.step);
        EXPECT_EQ(port.LastFault().error, f.error);
        EXPECT_FALSE(port.LastFault().detail.empty()) << "names the address or the reason";
    }
    port.host = " 127.0.0.1 ";
    port.port = server.PortText();
    EXPECT_TRUE(port.Connect());
    EXPECT_EQ(port.LastFault().step, Step::None);
    EXPECT_EQ(mark.color, TPXPort::kStatusGreen);
    port.SetStatusMark(nullptr);
}

// A device that reads nothing fills the connection; the send then gives up after a bounded
// wait and the port counts as lost, so the connection loop ends the connection.
TEST_F(TcpClientTest, DeviceThatStopsReadingMakesThePortLost) {
    Open();
    const std::string big(64 * 1024, 'x');
    for (int i = 0; i < 4000 && !port.IsLost(); ++i)
        port.Send(big);
    EXPECT_TRUE(port.IsLost());
}

TEST(TcpClientPort, DefaultsAreHarmlessAndDescribed) {
    TTerminal terminal;
    TTCPClientPort port(terminal);
    EXPECT_EQ(port.host, "127.0.0.1");
    EXPECT_EQ(port.GetDescription(), "TCP 127.0.0.1 /" + port.port);
    EXPECT_FALSE(port.IsLost());
}

// ---- server ----

class TcpServerTest : public RealPortTest {
protected:
    void SetUp() override {
        RealPortTest::SetUp();
        port.address = "127.0.0.1";
        port.port = "0";
    }
    void TearDown() override {
        port.Disconnect();
        RealPortTest::TearDown();
    }
    void Open() {
        ASSERT_TRUE(port.Connect());
        ASSERT_GT(port.BoundPort(), 0);
        port.StartReceiving();
    }
    // Writes text on device s and waits until the receive thread has read it (with the port
    // monitored), so the next write from another device comes after it.
    void WriteRead(const TSocket& s, const std::string& text) {
        const size_t before = monitor.Chars().size();
        s.Write(text);
        ASSERT_TRUE(WaitFor([&] { return monitor.Chars().size() >= before + text.size(); }));
    }
    TSocket& Join(int family = AF_INET) {
        const int before = port.Clients();
        TSocket& s = devices.emplace_back(ConnectLoopback(port.BoundPort(), family));
        EXPECT_TRUE(WaitFor([&] { return port.Clients() == before + 1; }));
        return s;
    }

    TTCPServerPort port{terminal};
    std::deque<TSocket> devices;
};

// Two devices' streams are cut apart: a command one device leaves half done is neither
// completed nor cut short by the other device's bytes.
TEST_F(TcpServerTest, EachDevicesStreamIsAssembledOnItsOwn) {
    auto& r1 = Record(1);
    auto& r2 = Record(2);
    terminal.SetMonitorSink(&monitor);
    MonitorPort(port);
    Open();
    TSocket& a = Join();
    TSocket& b = Join();
    WriteRead(a, "#1F1");
    WriteRead(b, "#2F2;x/");
    WriteRead(a, "2;#3F5;");
    EXPECT_EQ(monitor.Chars(), "#1F1#2F2;x/2;#3F5;") << "read in the order written";
    b.Write("#3F6;");
    SyncThrough([&](const std::string& c) { a.Write(c); });
    SyncThrough([&](const std::string& c) { b.Write(c); });
    EXPECT_EQ(r1.Seen(), Seen{"F:12"});
    EXPECT_EQ(r2.Seen(), Seen{"F:2"});
    // b's "/" made its own next command inactive, not a's.
    EXPECT_EQ(StoredValue(terminal, 3), 6);
}

TEST_F(TcpServerTest, SendReachesEveryConnectedDevice) {
    Open();
    TSocket& a = Join();
    TSocket& b = Join();
    bool sent = false;
    terminal.SendCommand(5, "#5F1;", sent);
    port.Send("#6SHallo;");
    EXPECT_TRUE(sent);
    EXPECT_EQ(a.Read(), "#5F1;#6SHallo;");
    EXPECT_EQ(b.Read(), "#5F1;#6SHallo;");
}

// A device that leaves ends its half command; the port goes on listening and serving the rest.
TEST_F(TcpServerTest, ADeviceLeavingIsNotALostPort) {
    auto& r1 = Record(1);
    terminal.SetMonitorSink(&monitor);
    MonitorPort(port);
    Open();
    TSocket& a = Join();
    TSocket& b = Join();
    WriteRead(a, "#1F7"); // the half command is read before the device leaves
    a.Close();
    ASSERT_TRUE(WaitFor([&] { return port.Clients() == 1; }));
    EXPECT_EQ(r1.Seen(), Seen{"F:7"});
    EXPECT_FALSE(port.IsLost());
    EXPECT_TRUE(port.connected());
    port.Send("#5F1;");
    EXPECT_EQ(b.Read(), "#5F1;");
    TSocket& c = Join();
    c.Write("#1F8;");
    SyncThrough([&](const std::string& m) { c.Write(m); });
    EXPECT_EQ(r1.Seen(), (Seen{"F:7", "F:8"}));
    port.Disconnect();
    EXPECT_TRUE(b.Ended());
    EXPECT_TRUE(c.Ended());
    EXPECT_EQ(port.Clients(), 0);
}

// A device that reads nothing fills its connection; after a bounded wait it is dropped, while
// the port stays connected and a device that reads gets every byte.
TEST_F(TcpServerTest, ADeviceThatTakesNothingIsDroppedAndTheOthersStayServed) {
    Open();
    Join(); // never reads
    TSocket& reading = Join();
    std::atomic<size_t> got{0};
    std::jthread drain([&](std::stop_token stop) {
        std::vector<char> buf(64 * 1024);
        while (!stop.stop_requested()) {
            pollfd p{reading.Fd(), POLLIN, 0};
            if (poll(&p, 1, 10) != 1)
                continue;
            const ssize_t n = recv(reading.Fd(), buf.data(), buf.size(), 0);
            if (n <= 0)
                return;
            got += static_cast<size_t>(n);
        }
    });
    const std::string big(64 * 1024, 'x');
    size_t sent = 0;
    for (int i = 0; i < 4000 && port.Clients() == 2; ++i, sent += big.size())
        port.Send(big);
    ASSERT_TRUE(WaitFor([&] { return port.Clients() == 1; }));
    EXPECT_TRUE(port.connected());
    EXPECT_FALSE(port.IsLost());
    port.Send("#5F1;");
    EXPECT_TRUE(WaitFor([&] { return got.load() == sent + 5; })) << got.load() << " of " << sent + 5;
}

TEST_F(TcpServerTest, DevicesBeyondTheLimitAreClosedAtOnce) {
    Open();
    for (int i = 0; i < kTcpMaxClients; ++i)
        Join();
    TSocket extra = ConnectLoopback(port.BoundPort());
    EXPECT_TRUE(extra.Ended());
    EXPECT_EQ(port.Clients(), kTcpMaxClients);
    EXPECT_EQ(port.Refused(), 1);
    devices.front().Close();
    ASSERT_TRUE(WaitFor([&] { return port.Clients() == kTcpMaxClients - 1; }));
    Join(); // room again
}

// Peers that connect and send nothing cannot hold every place: a new device takes the place of
// the one silent longest once that one has been silent for idleGrace. Here the grace is 0, so
// only the order of silence counts.
TEST_F(TcpServerTest, SilentPeersHoldingEveryPlaceDoNotLockADeviceOut) {
    auto& r1 = Record(1);
    port.idleGrace = std::chrono::milliseconds(0);
    Open();
    for (int i = 0; i < kTcpMaxClients; ++i)
        Join();
    // The second peer speaks, so the third is now the one silent longest after the first.
    TSocket& talker = devices[1];
    SyncThrough([&](const std::string& c) { talker.Write(c); });
    for (size_t dropped : {0u, 2u}) {
        SCOPED_TRACE(dropped);
        TSocket& device = devices.emplace_back(ConnectLoopback(port.BoundPort()));
        EXPECT_TRUE(devices[dropped].Ended()) << "the quietest peer made room";
        device.Write("#1F" + std::to_string(dropped) + ";");
        SyncThrough([&](const std::string& c) { device.Write(c); });
        EXPECT_EQ(port.Clients(), kTcpMaxClients);
    }
    EXPECT_EQ(r1.Seen(), (Seen{"F:0", "F:2"}));
    EXPECT_EQ(port.Refused(), 0);
    port.Send("#5F1;");
    EXPECT_EQ(talker.Read(), "#5F1;") << "the peer that spoke kept its place";
}

// A socket on 127.0.0.2 (Linux routes all of 127/8 to the loopback device) connected to port.
TSocket ConnectFrom127_0_0_2(int port) {
    TSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in from = Loopback4(0);
    from.sin_addr.s_addr = htonl(0x7F000002);
    const sockaddr_in to = Loopback4(port);
    if (bind(s.Fd(), reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        connect(s.Fd(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        throw std::runtime_error("no connection from 127.0.0.2");
    return s;
}

TEST_F(TcpServerTest, OnlyAllowedPeersAreServedAndTheRefusedCounted) {
    auto& r1 = Record(1);
    port.allowedPeers = "10.0.0.0/8; 127.0.0.1";
    Open();
    TSocket stranger = ConnectFrom127_0_0_2(port.BoundPort());
    EXPECT_TRUE(stranger.Ended());
    EXPECT_EQ(port.Refused(), 1);
    EXPECT_EQ(port.Clients(), 0);
    TSocket& allowed = Join();
    allowed.Write("#1F4;");
    SyncThrough([&](const std::string& c) { allowed.Write(c); });
    EXPECT_EQ(r1.Seen(), Seen{"F:4"});
    port.Disconnect();

    // A range lets the whole range in; an empty list lets everyone in.
    for (const char* list : {"127.0.0.0/30", ""}) {
        SCOPED_TRACE(list);
        port.allowedPeers = list;
        Open();
        EXPECT_EQ(port.Refused(), 0) << "counted anew for each connect";
        devices.push_back(ConnectFrom127_0_0_2(port.BoundPort()));
        EXPECT_TRUE(WaitFor([&] { return port.Clients() == 1; }));
        port.Disconnect();
    }
}

// A list the port cannot read stops the connect instead of letting everyone in.
TEST_F(TcpServerTest, AnUnreadablePeerListStopsTheConnect) {
    std::string many;
    for (size_t i = 0; i <= TPeerList::kMaxEntries; ++i)
        many += "10.0.0." + std::to_string(i) + " ";
    const struct {
        std::string list;
        int error;
        std::string detail;
    } cases[] = {{"127.0.0.1, geraet.local", 0, "geraet.local"},
                 {"127.0.0.1/33", 0, "127.0.0.1/33"},
                 {many, E2BIG, std::to_string(TPeerList::kMaxEntries)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        port.allowedPeers = c.list;
        EXPECT_FALSE(port.Connect());
        EXPECT_EQ(port.LastFault().step, Step::Peers);
        EXPECT_EQ(port.LastFault().error, c.error);
        EXPECT_EQ(port.LastFault().detail, c.detail);
        EXPECT_EQ(port.BoundPort(), 0) << "nothing listens";
    }
}

TEST_F(TcpServerTest, ListenFailuresSayWhy) {
    TTcpListener taken;
    TRecordingMark mark;
    port.SetStatusMark(&mark);
    const struct {
        const char* what;
        std::string address, port;
        Step step;
        int error;
    } failures[] = {
        {"port in use", "127.0.0.1", taken.PortText(), Step::Bind, EADDRINUSE},
        {"not this machine's address", "192.0.2.1", "0", Step::Bind, EADDRNOTAVAIL},
        {"not a port", "127.0.0.1", "x1", Step::Resolve, 0},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        port.address = f.address;
        port.port = f.port;
        EXPECT_FALSE(port.Connect());
        EXPECT_FALSE(port.connected());
        EXPECT_EQ(port.BoundPort(), 0);
        EXPECT_EQ(mark.color, TPXPort::kStatusRed);
        EXPECT_EQ(port.LastFault().step, f.step);
        EXPECT_EQ(port.LastFault().error, f.error);
        EXPECT_FALSE(port.LastFault().detail.empty());
    }
    port.SetStatusMark(nullptr);
}

TEST(TcpServerPort, ANewPortListensOnThisComputerOnly) {
    TTerminal terminal;
    TTCPServerPort port(terminal);
    EXPECT_EQ(port.address, "127.0.0.1");
    EXPECT_EQ(port.allowedPeers, "");
    EXPECT_FALSE(port.ListensEverywhere());
    const std::pair<const char*, bool> addresses[] = {
        {"", true},
        {" ", true},
        {"0.0.0.0", true},
        {"::", true},
        {"0", true},
        {"::0", true},
        {"127.0.0.1", false},
        {"::1", false},
        {"192.168.1.1", false},
        {"localhost", false},
        {"::ffff:0.0.0.1", false},
    };
    for (const auto& [address, everywhere] : addresses)
        EXPECT_EQ(IsEveryAddress(address), everywhere) << "'" << address << "'";
}

sockaddr_storage SocketAddress(const char* text) {
    sockaddr_storage a{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(a);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(a);
    if (inet_pton(AF_INET, text, &v4.sin_addr) == 1)
        v4.sin_family = AF_INET;
    else if (inet_pton(AF_INET6, text, &v6.sin6_addr) == 1)
        v6.sin6_family = AF_INET6;
    return a;
}

TEST(PeerList, AdmitsAddressesAndRangesOfEitherFamily) {
    const struct {
        const char* list;
        const char* peer;
        bool admitted;
    } cases[] = {
        {"", "203.0.113.9", true},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"192.168.1.0/24", "192.168.1.77", true},
        {"192.168.1.0/24", "192.168.2.1", false},
        {"192.168.1.5/24", "192.168.1.200", true}, // host bits of the entry do not count
        {"10.0.0.0/9", "10.127.255.255", true},
        {"10.0.0.0/9", "10.128.0.0", false},
        {"0.0.0.0/0", "198.51.100.1", true},
        {"192.168.1.0/24", "::ffff:192.168.1.9", true}, // IPv4 through an IPv6 socket
        {"::ffff:192.168.1.0/120", "192.168.1.9", true},
        {"127.0.0.1", "::1", false},
        {"::1", "127.0.0.1", false},
        {"fd00::/8", "fd12:3456::1", true},
        {"fd00::/8", "fe80::1", false},
        {"2001:db8::/33", "2001:db8:7fff::1", true},
        {"2001:db8::/33", "2001:db8:8000::1", false},
        {"  10.0.0.1 ,, ;\t::1  ", "::1", true},
    };
    for (const auto& c : cases) {
        TPeerList list;
        std::string bad = "x";
        ASSERT_TRUE(list.Parse(c.list, bad)) << c.list << " bad: " << bad;
        EXPECT_EQ(list.Admits(SocketAddress(c.peer)), c.admitted) << c.list << " / " << c.peer;
    }
    for (const char* wrong : {"300.1.1.1", "1.2.3.4/", "1.2.3.4/33", "1.2.3.4/-1", "1.2.3.4/8x", "::1/129",
                              "localhost", "1.2.3.4/24/1"}) {
        TPeerList list;
        std::string bad;
        EXPECT_FALSE(list.Parse(std::string("10.0.0.1, ") + wrong, bad)) << wrong;
        EXPECT_EQ(bad, wrong);
        EXPECT_TRUE(list.Empty());
    }
}

// An empty address listens on every local address, IPv4 and IPv6 alike.
TEST_F(TcpServerTest, EmptyAddressTakesDevicesOfBothFamilies) {
    port.address = "";
    Open();
    Join(AF_INET);
    if (TSocket probe(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0)); probe.Fd() >= 0)
        Join(AF_INET6);
    EXPECT_EQ(port.GetDescription(), "TCP-Server * /0");
}

} // namespace
