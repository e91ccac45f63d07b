// The TCP ports on loopback: a listening test socket plays the device for the client port,
// connecting test sockets play the devices of the server port.
#include "protocol/fake_port.h"
#include "protocol/real_port_fixtures.h"
#include "protocol/tcp_peers.h"
#include "protocol/tcp_port.h"

#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using Seen = std::vector<std::string>;
using Step = TPXPort::TFaultStep;

// Writes each piece as a segment of its own: the receiver may see them apart.
void WritePieces(const TSocket& s, const std::vector<std::string>& pieces) {
    for (const std::string& p : pieces) {
        s.Write(p);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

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
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshCase();
        auto& r1 = Record(1);
        auto& r2 = Record(2);
        WritePieces(device, c.pieces);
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
        Open();
        device.Write("#1F5");
        // The half command arrives before the end of the stream.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
        EXPECT_EQ(TPXPort::FirstLost(), &port);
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
    Open();
    TSocket& a = Join();
    TSocket& b = Join();
    a.Write("#1F1");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b.Write("#2F2;x/");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    a.Write("2;#3F5;");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
    Open();
    TSocket& a = Join();
    TSocket& b = Join();
    a.Write("#1F7");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
    devices.front().Close();
    ASSERT_TRUE(WaitFor([&] { return port.Clients() == kTcpMaxClients - 1; }));
    Join(); // room again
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
