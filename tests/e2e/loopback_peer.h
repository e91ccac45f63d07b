#pragma once
// The device side of an end-to-end test: a UDP socket on 127.0.0.1 with a port chosen by the
// kernel, which sends commands to the program and collects the datagrams it answers with.
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

class TLoopbackPeer {
public:
    TLoopbackPeer() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a = Address(0);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            socklen_t len = sizeof a;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
            port_ = ntohs(a.sin_port);
        }
    }
    ~TLoopbackPeer() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TLoopbackPeer(const TLoopbackPeer&) = delete;
    TLoopbackPeer& operator=(const TLoopbackPeer&) = delete;

    int Port() const { return port_; }

    // A port that was free a moment ago (for the program to bind).
    static int FreePort() { return TLoopbackPeer().Port(); }

    void SendTo(int port, const std::string& text) const {
        const sockaddr_in a = Address(port);
        ::sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }

    // The next datagram, or an empty text when none comes within timeoutMs.
    std::string Receive(int timeoutMs) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return {};
        char buf[2048];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, size_t(n)) : std::string();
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
            std::string d = Receive(int(left.count()));
            if (!d.empty())
                got.push_back(std::move(d));
        }
        return got;
    }

    static sockaddr_in Address(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

private:
    int fd_;
    int port_ = 0;
};
