#pragma once
// Fixtures for tests of the real ports: a pseudo-terminal pair standing in for a serial device,
// the UDP peer socket on loopback (support/udp_peer.h), and thread-safe recorders for what the
// receive threads deliver.
#include "protocol/monitor.h"
#include "protocol/number_text.h"
#include "protocol/port.h"
#include "protocol/receiver.h"
#include "protocol/terminal.h"
#include "support/udp_peer.h"
#include "support/wait_for.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Reads whatever arrives on fd within waitMs of quiet.
inline std::string ReadQuiet(int fd, int waitMs) {
    std::string got;
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLIN))
            return got;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return got;
        got.append(buf, static_cast<size_t>(n));
    }
}

// The device side of a serial port: the test writes and reads the master, the port opens the
// slave path.
class TPty {
public:
    TPty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
            ptsname_r(master_, name, sizeof name) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave_ = name;
    }
    ~TPty() { Close(); }
    TPty(const TPty&) = delete;
    TPty& operator=(const TPty&) = delete;

    const std::string& SlavePath() const { return slave_; }
    int Master() const { return master_; }
    void Write(std::string_view data) const {
        while (!data.empty()) {
            ssize_t n = write(master_, data.data(), data.size());
            if (n <= 0)
                throw std::runtime_error("pty write failed");
            data.remove_prefix(static_cast<size_t>(n));
        }
    }
    std::string Read(int quietMs = 50) const { return ReadQuiet(master_, quietMs); }
    // The device goes away, as an unplugged adapter.
    void Close() {
        if (master_ >= 0)
            close(master_);
        master_ = -1;
    }
    // True when nobody has the slave open any more.
    bool SlaveClosed() const {
        pollfd p{master_, POLLIN, 0};
        return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

private:
    int master_ = -1;
    std::string slave_;
};

// An instrument stand-in on one channel: records each delivery as "F:<number>" or "S:<text>".
class TChannelRecorder : public TReceiver {
public:
    TChannelRecorder(TTerminal& terminal, int channel) : terminal_(terminal), channel_(channel) {
        terminal.AddReceiver(channel, this);
    }
    void Calculate() override { Add("F:" + FormatNumber(terminal_.Value(channel_))); }
    void CalculateStr() override { Add("S:" + terminal_.Kanal(channel_).text); }

    std::vector<std::string> Seen() const {
        std::lock_guard<std::mutex> g(lock_);
        return seen_;
    }
    size_t Count() const {
        std::lock_guard<std::mutex> g(lock_);
        return seen_.size();
    }

private:
    void Add(std::string s) {
        std::lock_guard<std::mutex> g(lock_);
        seen_.push_back(std::move(s));
    }
    TTerminal& terminal_;
    int channel_;
    mutable std::mutex lock_;
    std::vector<std::string> seen_;
};

// The terminal page stand-in: collects the monitored port's raw characters and commands.
class TMonitorRecorder : public TMonitorSink {
public:
    void MonitorChars(std::string_view chars) override {
        std::lock_guard<std::mutex> g(lock_);
        chars_.append(chars);
    }
    void MonitorCommand(std::string_view command, bool forwarded) override {
        std::lock_guard<std::mutex> g(lock_);
        commands_.push_back(std::string(command) + (forwarded ? " +" : " -"));
    }
    std::string Chars() const {
        std::lock_guard<std::mutex> g(lock_);
        return chars_;
    }
    std::vector<std::string> Commands() const {
        std::lock_guard<std::mutex> g(lock_);
        return commands_;
    }

private:
    mutable std::mutex lock_;
    std::string chars_;
    std::vector<std::string> commands_;
};

// Makes port the monitored one (the terminal page's choice).
inline void MonitorPort(const TPXPort& port) {
    TPortList& list = port.Terminal().Ports();
    const auto& ports = list.Ports();
    for (size_t i = 0; i < ports.size(); ++i)
        if (ports[i] == &port)
            list.SelectMonitor(static_cast<int>(i) + 1);
}

// A channel's stored value and text, read under the decoder lock (receive threads write them).
inline double StoredValue(TTerminal& terminal, int channel) {
    std::lock_guard<TDecoderMutex> g(terminal.Lock());
    return terminal.Value(channel);
}
inline std::string StoredText(TTerminal& terminal, int channel) {
    std::lock_guard<TDecoderMutex> g(terminal.Lock());
    return terminal.Kanal(channel).text;
}

// Base of the real-port fixtures: a decoder whose deliveries are recorded. Derived fixtures
// declare their port as a member, so its receive thread ends before the recorders go.
class RealPortTest : public ::testing::Test {
protected:
    void SetUp() override { terminal.SetConnected(true); }
    void TearDown() override {
        terminal.Ports().SelectMonitor(0);
        terminal.SetMonitorSink(nullptr);
    }
    TChannelRecorder& Record(int channel) { return recorders.emplace_back(terminal, channel); }
    // Starts a case of a table afresh: no recorders but the marker, channel 3 back at 0.
    void FreshCase() {
        std::lock_guard<TDecoderMutex> g(terminal.Lock());
        terminal.ClearReceivers();
        recorders.clear();
        terminal.Kanal(3).value = 0;
        terminal.AddReceiver(49, &marker);
    }
    // Sends a marker command on channel 49 through send and waits until it is decoded: then
    // everything sent before it has been decoded too.
    template <class TSend> void SyncThrough(TSend send) {
        static int round = 0;
        size_t before = marker.Count();
        send("#49F" + std::to_string(++round) + ";");
        ASSERT_TRUE(WaitFor([&] { return marker.Count() > before; }));
    }

    TTerminal terminal;
    TChannelRecorder marker{terminal, 49};
    std::deque<TChannelRecorder> recorders;
    TMonitorRecorder monitor;
};
