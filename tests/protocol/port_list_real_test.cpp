// The port list with real ports: a serial port on a pseudo-terminal and UDP ports on loopback.
#include "protocol/com_port.h"
#include "protocol/fake_port.h"
#include "protocol/real_port_fixtures.h"
#include "protocol/udp_port.h"

#include <gtest/gtest.h>

namespace {

using Seen = std::vector<std::string>;

// Local port 0 lets the system pick a free port, so tests do not collide; BoundPort() then tells
// the peer where to send.
void SetLoopback(TUDPPort& port, const TUdpPeer& peer) {
    port.localAddress = "127.0.0.1";
    port.localPort = "0";
    port.remoteAddress = "127.0.0.1";
    port.remotePort = peer.PortText();
}

// A (serial, filter off) and B (UDP, filter 100..199): the same rule in both directions.
TEST(PortListReal, FiltersApplyToSendingAndReceiving) {
    TPty device;
    TUdpPeer peer;
    TTerminal terminal;
    // Declared before the ports, so the ports are destroyed first and no receive thread can
    // deliver to a recorder that is gone.
    TChannelRecorder r60(terminal, 60), r150(terminal, 150), r20(terminal, 20), marker(terminal, 49);
    TComPort a(terminal);
    a.device = device.SlavePath();
    TUDPPort b(terminal);
    SetLoopback(b, peer);
    b.filterActive = true;
    b.lowerBound = 100;
    b.upperBound = 199;

    ASSERT_TRUE(terminal.Ports().ConnectAll());
    terminal.Ports().StartAll();
    terminal.SetConnected(true);

    // Channel 100 is the lower bound itself and passes B, 200 is just past the upper one and does
    // not. Channel 20 is outside 100..199 too, yet is expected on both ports.
    const struct {
        int channel;
        bool toA, toB;
    } sends[] = {
        {150, true, true}, {60, true, false}, {20, true, true}, {200, true, false}, {100, true, true}};
    for (const auto& s : sends) {
        std::string command = "#" + std::to_string(s.channel) + "F1;";
        bool sent = false;
        terminal.SendCommand(s.channel, command, sent);
        EXPECT_TRUE(sent);
        // Reading also empties the line for the next row; an empty result is only known after 50
        // ms of quiet.
        EXPECT_EQ(device.Read(), s.toA ? command : "") << s.channel;
        EXPECT_EQ(peer.Receive(), s.toB ? Seen{command} : Seen{}) << s.channel;
    }

    // Received on B: channel 60 is outside its filter and dropped; on A it passes.
    peer.SendTo(b.BoundPort(), "#60F5;#150F6;#20F7;");
    // The marker goes last through the same port, so once it is counted the commands before it
    // have been handled and the silence on channel 60 means something.
    peer.SendTo(b.BoundPort(), "#49F1;");
    ASSERT_TRUE(WaitFor([&] { return marker.Count() == 1; }));
    EXPECT_EQ(r60.Seen(), Seen{});
    EXPECT_EQ(StoredValue(terminal, 60), 0);
    EXPECT_EQ(r150.Seen(), (Seen{"F:6"}));
    EXPECT_EQ(r20.Seen(), (Seen{"F:7"}));
    device.Write("#60F8;#49F2;");
    // The marker already counted the command that came through B, so A's makes two.
    ASSERT_TRUE(WaitFor([&] { return marker.Count() == 2; }));
    EXPECT_EQ(r60.Seen(), (Seen{"F:8"}));

    terminal.Ports().DisconnectAll();
    terminal.SetConnected(false);
}

TEST(PortListReal, FailureOfTheSecondPortClosesTheFirstAgain) {
    TPty device;
    TUdpPeer peer;
    TTerminal terminal;
    TComPort first(terminal);
    first.device = device.SlavePath();
    TUDPPort second(terminal);
    SetLoopback(second, peer);
    second.localAddress = "192.0.2.1"; // not this machine's
    TUDPPort third(terminal);
    SetLoopback(third, peer);
    TRecordingMark marks[3];
    first.SetStatusMark(&marks[0]);
    second.SetStatusMark(&marks[1]);
    third.SetStatusMark(&marks[2]);

    EXPECT_FALSE(terminal.Ports().ConnectAll());
    // Green records that the port could be opened, and it stays green although the port was closed
    // again.
    EXPECT_EQ(marks[0].color, TPXPort::kStatusGreen);
    EXPECT_EQ(marks[1].color, TPXPort::kStatusRed);
    for (TPXPort* p :
         {static_cast<TPXPort*>(&first), static_cast<TPXPort*>(&second), static_cast<TPXPort*>(&third)})
        EXPECT_FALSE(p->connected()) << p->GetDescription();
    // Really closed: the device end sees nobody on the line, the socket is released.
    EXPECT_TRUE(device.SlaveClosed());
    EXPECT_EQ(third.BoundPort(), 0);
    bool sent = false;
    // The terminal is set connected while its ports are closed; the command must still reach
    // neither far end.
    terminal.SetConnected(true);
    terminal.SendCommand(5, "#5F1;", sent);
    EXPECT_EQ(device.Read(), "");
    EXPECT_EQ(peer.Receive(), Seen{});
    terminal.SetConnected(false);

    second.localAddress = "127.0.0.1";
    // The same port objects must open again after the failed attempt.
    EXPECT_TRUE(terminal.Ports().ConnectAll());
    EXPECT_FALSE(device.SlaveClosed());
    terminal.Ports().DisconnectAll();
    // marks is declared after the ports and so destroyed before them; the ports must let go of the
    // pointers first.
    first.SetStatusMark(nullptr);
    second.SetStatusMark(nullptr);
    third.SetStatusMark(nullptr);
}

} // namespace
