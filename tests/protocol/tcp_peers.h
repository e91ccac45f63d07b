#pragma once
// Plain loopback TCP sockets that play the device side of the TCP ports in tests and benches.
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

// A descriptor closed with its owner.
class TSocket {
public:
    TSocket() = default;
    explicit TSocket(int fd) : fd_(fd) {}
    ~TSocket() { Close(); }
    TSocket(TSocket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    TSocket& operator=(TSocket&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    int Fd() const { return fd_; }
    void Close() {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    // Closes with a reset instead of an orderly end.
    void Reset() {
        const linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        Close();
    }
    void Write(std::string_view data) const {
        while (!data.empty()) {
            const ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("tcp write failed");
            data.remove_prefix(static_cast<size_t>(n));
        }
    }
    // What arrives within quietMs of quiet.
    std::string Read(int quietMs = 50) const {
        std::string got;
        char buf[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, quietMs) <= 0)
                return got;
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0)
                return got;
            got.append(buf, static_cast<size_t>(n));
        }
    }
    // True when the other side ended the connection within waitMs.
    bool Ended(int waitMs = 3000) const {
        pollfd p{fd_, POLLIN, 0};
        char c;
        return poll(&p, 1, waitMs) == 1 && recv(fd_, &c, 1, MSG_DONTWAIT) <= 0;
    }

private:
    int fd_ = -1;
};

inline sockaddr_in Loopback4(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// A listening socket on 127.0.0.1 with a port chosen by the kernel.
class TTcpListener {
public:
    explicit TTcpListener(int backlog = 8) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in a = Loopback4(0);
        socklen_t len = sizeof a;
        if (socket_.Fd() < 0 || bind(socket_.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(socket_.Fd(), backlog) != 0 ||
            getsockname(socket_.Fd(), reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no loopback listener");
        port_ = ntohs(a.sin_port);
    }
    int Port() const { return port_; }
    std::string PortText() const { return std::to_string(port_); }
    // The next connection, or an empty socket after waitMs.
    TSocket Accept(int waitMs = 3000) const {
        pollfd p{socket_.Fd(), POLLIN, 0};
        if (poll(&p, 1, waitMs) != 1)
            return TSocket();
        TSocket s(accept4(socket_.Fd(), nullptr, nullptr, SOCK_CLOEXEC));
        const int one = 1;
        setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return s;
    }

private:
    TSocket socket_;
    int port_ = 0;
};

// A connection to port on the loopback address of family (127.0.0.1 or ::1).
inline TSocket ConnectLoopback(int port, int family = AF_INET) {
    TSocket s(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int r = -1;
    if (family == AF_INET) {
        sockaddr_in a = Loopback4(port);
        r = connect(s.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        r = connect(s.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (r != 0)
        throw std::runtime_error("loopback connect failed");
    const int one = 1;
    setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}
