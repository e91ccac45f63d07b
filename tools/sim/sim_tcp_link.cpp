// The simulator's TCP links: connected to the program's server port, or listening for its client.
#include "sim_link.h"

#include "panelyx_device.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Upper bound on the wait for one connection attempt: an address that never answers makes
// OpenTcpLink fail after about three seconds.
constexpr int kConnectWaitMs = 3000;

// Turns off Nagle's algorithm, so a short command goes out at once instead of waiting for earlier
// bytes to be acknowledged. The result is ignored because a failure costs only latency.
void NoDelay(int fd) {
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Sends without waiting: the bytes taken, 0 when the connection is full, -1 when it failed.
long SendStream(int fd, const char* data, size_t size) {
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that would
    // by default kill the process. The count may be short: if 60 of 100 bytes fit, 60 is returned
    // and the other 40 remain with the caller.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0)
        return long(n);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

// Feeds what has arrived to reader: 1 while the connection stands, 0 at its end, -1 on a failure.
int ReceiveStream(int fd, TDeviceReader& reader) {
    char buf[4096];
    // Reads until the socket is drained, so bytes that arrived just before a close are fed to
    // reader before the 0 is returned.
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            // The cast cannot truncate, as one read yields at most 4096 bytes.
            reader.Feed(buf, uint16_t(n));
            continue;
        }
        if (n == 0)
            return 0;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 1 : -1;
    }
}

// Owns one connected socket for its whole life. Once the connection ends it is not reopened;
// Ended() tells an ordinary end from a failure.
class TTcpLink : public TSimLink {
public:
    TTcpLink(int fd, std::string text) : fd_(fd), text_(std::move(text)) {}
    ~TTcpLink() override { ::close(fd_); }

    int Fd() const override { return fd_; }
    bool Datagrams() const override { return false; }
    long Send(const char* data, size_t size) override {
        const long n = SendStream(fd_, data, size);
        // errno counts only when n is negative, so it is tested after that check and before any
        // other call could change it.
        ended_ = n < 0 && (errno == EPIPE || errno == ECONNRESET);
        return n;
    }
    bool Receive(TDeviceReader& reader) override {
        const int r = ReceiveStream(fd_, reader);
        // A program that ends with our commands still unread resets the connection instead of
        // closing it: that is its end too, not a failure of the device.
        ended_ = r == 0 || (r < 0 && errno == ECONNRESET);
        return r > 0;
    }
    bool Ended() const override { return ended_; }
    std::string Describe() const override { return text_; }

private:
    int fd_;
    std::string text_;
    bool ended_ = false;
};

// Serves one program at a time; while none is connected, nothing can be sent.
class TTcpListenLink : public TSimLink {
public:
    TTcpListenLink(int fd, std::string text) : listen_(fd), text_(std::move(text)) {}
    ~TTcpListenLink() override {
        Drop();
        ::close(listen_);
    }

    // The descriptor to wait on changes with the state: the listener while no program is
    // connected, then the client. Receive and Send can both switch it, so a value kept across them
    // may be stale.
    int Fd() const override { return client_ >= 0 ? client_ : listen_; }
    bool Datagrams() const override { return false; }

    long Send(const char* data, size_t size) override {
        if (client_ < 0)
            return 0;
        const long n = SendStream(client_, data, size);
        if (n < 0)
            Drop();
        // A lost client is reported as 0 bytes taken, the same as a full connection, so the link
        // outlives its programs.
        return n < 0 ? 0 : n;
    }

    bool Receive(TDeviceReader& reader) override {
        if (client_ < 0) {
            client_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client_ >= 0) {
                NoDelay(client_);
                reader.Reset(); // a fresh stream
                std::printf("Program connected\n");
                std::fflush(stdout);
            }
            // Also true when accept4 found nobody. A new client's first bytes are read by the next
            // call.
            return true;
        }
        if (ReceiveStream(client_, reader) <= 0)
            Drop();
        return true;
    }

    std::string Describe() const override { return text_; }

private:
    void Drop() {
        if (client_ < 0)
            return;
        ::close(client_);
        // Sends Fd() back to the listener and makes a second Drop, such as the destructor's, do
        // nothing.
        client_ = -1;
        std::printf("Program disconnected\n");
        std::fflush(stdout);
    }

    int listen_;
    int client_ = -1;
    std::string text_;
};

} // namespace

std::unique_ptr<TSimLink> OpenTcpLink(const std::string& peer, std::string& error) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!ToAddress(peer, address, length, error))
        return nullptr;
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("cannot create a TCP socket: ") + std::strerror(errno);
        return nullptr;
    }
    NoDelay(fd);
    int err = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        err = errno;
        if (err == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            socklen_t len = sizeof err;
            // The socket is non-blocking, so connect usually finishes here. Writable means only
            // that the attempt is over: a refused one also makes poll return 1, and SO_ERROR then
            // puts ECONNREFUSED into err.
            err = ::poll(&p, 1, kConnectWaitMs) == 1 ? 0 : ETIMEDOUT;
            if (err == 0)
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        }
    }
    if (err != 0) {
        error = "cannot connect to " + peer + ": " + std::strerror(err);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TTcpLink>(fd, "TCP " + peer);
}

std::unique_ptr<TSimLink> OpenTcpListenLink(const std::string& local, std::string& error) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!ToAddress(local, address, length, error))
        return nullptr;
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("cannot create a TCP socket: ") + std::strerror(errno);
        return nullptr;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Up to about four further programs can queue in the backlog while one is served.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
        error = "cannot listen on " + local + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<TTcpListenLink>(fd, "TCP listening on " + BoundAddressText(fd, local));
}
