#pragma once
// The device side of a UDP link in a test: a socket on 127.0.0.1 with a port chosen by the
// kernel, which sends datagrams to a port of the program and collects what comes back. Used by
// the port tests, the widget tests and the tests that start the program or the simulator.
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

class TUdpPeer {
public:
    TUdpPeer() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = Address(0);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            if (fd_ >= 0)
                ::close(fd_);
            throw std::runtime_error("no loopback socket");
        }
        port_ = ntohs(a.sin_port);
    }
    ~TUdpPeer() { ::close(fd_); }
    TUdpPeer(const TUdpPeer&) = delete;
    TUdpPeer& operator=(const TUdpPeer&) = delete;

    int Port() const { return port_; }
    std::string PortText() const { return std::to_string(port_); }
    int Fd() const { return fd_; }

    // A port that was free a moment ago (for the program to bind).
    static int FreePort() { return TUdpPeer().Port(); }

    static sockaddr_in Address(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    // One datagram to port on 127.0.0.1.
    void SendTo(int port, std::string_view datagram) const {
        const sockaddr_in a = Address(port);
        if (::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&a),
                     sizeof a) != static_cast<ssize_t>(datagram.size()))
            throw std::runtime_error("sendto failed");
    }

    // Waits up to timeoutMs for the next datagram; false when none came. An empty datagram counts.
    bool Next(int timeoutMs, std::string& datagram) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char buf[2048];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n < 0)
            return false;
        datagram.assign(buf, static_cast<size_t>(n));
        return true;
    }

    // The next datagram, or an empty text when none comes within timeoutMs.
    std::string ReceiveOne(int timeoutMs) const {
        std::string d;
        return Next(timeoutMs, d) ? d : std::string();
    }

    // The datagrams that arrive until quietMs pass without one.
    std::vector<std::string> Receive(int quietMs = 50) const {
        std::vector<std::string> got;
        for (std::string d; Next(quietMs, d);)
            got.push_back(d);
        return got;
    }

    // Datagrams until count have come or limitMs have passed.
    std::vector<std::string> ReceiveSome(size_t count, int limitMs) const {
        std::vector<std::string> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (got.size() < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            if (std::string d; Next(static_cast<int>(left.count()), d))
                got.push_back(std::move(d));
        }
        return got;
    }

    // Every datagram that arrives within periodMs; meanwhile runs between two looks (a widget
    // test passes its event loop, so that queued sends go out too).
    std::vector<std::string> ReceiveFor(int periodMs, const std::function<void()>& meanwhile = {}) const {
        std::vector<std::string> got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(periodMs);
        while (std::chrono::steady_clock::now() < end) {
            if (meanwhile)
                meanwhile();
            if (std::string d; Next(20, d))
                got.push_back(std::move(d));
        }
        return got;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};
