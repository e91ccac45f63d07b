// A connected port that receives nothing leaves its receive thread blocked: no periodic
// wake-ups. Data still wakes it, and a stop ends it while it is blocked. Every real port kind,
// on a pseudo-terminal and on loopback. The thread is found as the task that connecting added;
// its wake-ups are the kernel's count of voluntary context switches.
#include "protocol/com_port.h"
#include "protocol/real_port_fixtures.h"
#include "protocol/tcp_peers.h"
#include "protocol/tcp_port.h"
#include "protocol/udp_port.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

std::vector<int> TaskIds() {
    std::vector<int> ids;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(dir))
            if (e->d_name[0] != '.')
                ids.push_back(std::atoi(e->d_name));
        closedir(dir);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The voluntary context switches of task tid so far, -1 if it is gone.
long VoluntarySwitches(int tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("voluntary_ctxt_switches:"))
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// The scheduler state of task tid ('R' running, 'S' asleep in a blocking call, ...), 0 if it is
// gone.
char TaskState(int tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t name = line.rfind(')'); // the name in parentheses may hold blanks
    return name != std::string::npos && name + 2 < line.size() ? line[name + 2] : 0;
}

bool Alive(int tid) {
    const auto ids = TaskIds();
    return std::find(ids.begin(), ids.end(), tid) != ids.end();
}

class IdlePortTest : public RealPortTest {
protected:
    // Starts port's receive thread and returns its task id (0 if none was added).
    int StartThread(TPXPort& port) {
        // ThreadSanitizer starts a helper thread of its own with the process's first thread;
        // start one before counting, so that only the receive thread is new.
        std::thread([] {}).join();
        const auto before = TaskIds();
        port.StartReceiving();
        std::vector<int> added;
        WaitFor([&] {
            added.clear();
            const auto now = TaskIds();
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                                std::back_inserter(added));
            return !added.empty();
        });
        return added.size() == 1 ? added[0] : 0;
    }

    // Connects port, checks that its idle thread stays asleep, that data wakes it, and that a
    // disconnect ends the blocked thread.
    void Check(TPXPort& port, const std::function<void(std::string_view)>& send) {
        auto& r5 = Record(5);
        ASSERT_TRUE(port.Connect());
        const int tid = StartThread(port);
        ASSERT_NE(tid, 0);
        send("#5F1;");
        ASSERT_TRUE(WaitFor([&] { return r5.Seen().size() == 1; }));
        // Once the thread is back in its wait, watch it for half a second: a 10 ms time-out would
        // wake it about 50 times.
        ASSERT_TRUE(WaitFor([&] { return TaskState(tid) == 'S'; }));
        const long before = VoluntarySwitches(tid);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long after = VoluntarySwitches(tid);
        ASSERT_GE(before, 0);
        EXPECT_LE(after - before, 2) << "the idle receive thread woke up";
        send("#5F2;");
        ASSERT_TRUE(WaitFor([&] { return r5.Seen().size() == 2; }));
        ASSERT_TRUE(WaitFor([&] { return TaskState(tid) == 'S'; }));
        port.Disconnect(); // ends the thread blocked in its wait, and joins it
        // The kernel drops the joined task from the list a moment after the join returns.
        EXPECT_TRUE(WaitFor([&] { return !Alive(tid); })) << "the receive thread did not end";
        EXPECT_FALSE(port.connected());
    }
};

TEST_F(IdlePortTest, SerialThreadSleepsUntilDataOrStop) {
    TPty pty;
    TComPort port{terminal};
    port.device = pty.SlavePath();
    Check(port, [&](std::string_view d) { pty.Write(d); });
}

TEST_F(IdlePortTest, UdpThreadSleepsUntilDataOrStop) {
    TUdpPeer peer;
    TUDPPort port{terminal};
    port.localAddress = "127.0.0.1";
    port.localPort = "0";
    port.remoteAddress = "127.0.0.1";
    port.remotePort = peer.PortText();
    Check(port, [&](std::string_view d) { peer.SendTo(port.BoundPort(), d); });
}

TEST_F(IdlePortTest, TcpClientThreadSleepsUntilDataOrStop) {
    TTcpListener server;
    TSocket device;
    TTCPClientPort port{terminal};
    port.port = server.PortText();
    Check(port, [&](std::string_view d) {
        if (device.Fd() < 0)
            device = server.Accept();
        device.Write(d);
    });
}

// The server's thread watches the listening socket and a connected device.
TEST_F(IdlePortTest, TcpServerThreadSleepsUntilDataOrStop) {
    TSocket device;
    TTCPServerPort port{terminal};
    port.address = "127.0.0.1";
    port.port = "0";
    Check(port, [&](std::string_view d) {
        if (device.Fd() < 0)
            device = ConnectLoopback(port.BoundPort());
        device.Write(d);
    });
}

} // namespace
