#include "sim_link.h"

#include "panelyx_device.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

// Splits "1.2.3.4:5" or "[::1]:5" and resolves it without any name lookup.
bool ToAddress(const std::string& text, sockaddr_storage& address, socklen_t& length, std::string& error) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        error = "\"" + text + "\" is not ADDR:PORT";
        return false;
    }
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        error = "\"" + text + "\" is not a numeric address with a port";
        return false;
    }
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    length = found->ai_addrlen;
    freeaddrinfo(found);
    return true;
}

std::string BoundAddressText(int fd, const std::string& fallback) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fallback;
    char host[INET6_ADDRSTRLEN] = "";
    const bool v4 = address.ss_family == AF_INET;
    const void* where = v4 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in&>(address).sin_addr)
                           : static_cast<const void*>(&reinterpret_cast<sockaddr_in6&>(address).sin6_addr);
    const int port = ntohs(v4 ? reinterpret_cast<sockaddr_in&>(address).sin_port
                              : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
    if (!::inet_ntop(address.ss_family, where, host, sizeof host))
        return fallback;
    return (v4 ? std::string(host) : "[" + std::string(host) + "]") + ":" + std::to_string(port);
}

namespace {

bool SameAddress(const sockaddr_storage& a, const sockaddr_storage& b) {
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET) {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
    const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
    return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, sizeof x.sin6_addr) == 0;
}

// Not a connected socket: a connected one turns the ICMP "port unreachable" of a peer that is not
// listening yet into send errors, while a device just goes on sending. The peer check is ours.
class TUdpLink : public TSimLink {
public:
    TUdpLink(int fd, const sockaddr_storage& peer, socklen_t peerLength, std::string text)
        : fd_(fd), peer_(peer), peerLength_(peerLength), text_(std::move(text)) {}
    ~TUdpLink() override { ::close(fd_); }

    int Fd() const override { return fd_; }
    bool Datagrams() const override { return true; }

    long Send(const char* data, size_t size) override {
        const ssize_t n =
            ::sendto(fd_, data, size, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&peer_), peerLength_);
        if (n >= 0)
            return long(n);
        // A full send buffer or a refusal costs this datagram only.
        return errno == EBADF || errno == ENOTSOCK ? -1 : 0;
    }

    bool Receive(TDeviceReader& reader) override {
        char buf[65535]; // the largest UDP payload fits, and Feed counts in 16 bits
        for (;;) {
            sockaddr_storage from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buf, sizeof buf, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0)
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNREFUSED;
            if (!SameAddress(from, peer_))
                continue;
            // Commands never span datagrams.
            reader.Reset();
            reader.Feed(buf, uint16_t(n));
        }
    }

    std::string Describe() const override { return text_; }

private:
    int fd_;
    sockaddr_storage peer_;
    socklen_t peerLength_;
    std::string text_;
};

class TPtyLink : public TSimLink {
public:
    TPtyLink(int master, int slave, std::string path)
        : master_(master), slave_(slave), path_(std::move(path)) {}
    ~TPtyLink() override {
        // Closing the master hangs the slave up and its unread input is lost: while the program is
        // still reading what was sent, let it finish (but do not wait for a reader that is not there).
        // The count covers only what the kernel has moved to the slave's read buffer, so "nothing
        // unread" must hold for a while before it is believed.
        int unread = Unread();
        for (int still = 0, empty = 0; still < 200 && empty < 100; still += 10) {
            ::usleep(10000);
            const int now = Unread();
            if (now < unread)
                still = 0;
            empty = now == 0 ? empty + 10 : 0;
            unread = now;
        }
        ::close(slave_);
        ::close(master_);
    }

    int Fd() const override { return master_; }
    bool Datagrams() const override { return false; }

    long Send(const char* data, size_t size) override {
        const ssize_t n = ::write(master_, data, size);
        if (n >= 0)
            return long(n);
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    }

    bool Receive(TDeviceReader& reader) override {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                reader.Feed(buf, uint16_t(n));
                continue;
            }
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        }
    }

    std::string Describe() const override { return "Serial device: " + path_; }

private:
    int Unread() const {
        int n = 0;
        return ::ioctl(slave_, FIONREAD, &n) == 0 ? n : 0;
    }

    int master_;
    int slave_;
    std::string path_;
};

} // namespace

std::unique_ptr<TSimLink> OpenUdpLink(const std::string& local, const std::string& peer, std::string& error) {
    sockaddr_storage localAddress{}, peerAddress{};
    socklen_t localLength = 0, peerLength = 0;
    if (!ToAddress(local, localAddress, localLength, error) ||
        !ToAddress(peer, peerAddress, peerLength, error))
        return nullptr;
    if (localAddress.ss_family != peerAddress.ss_family) {
        error = "--local and --peer must both be IPv4 or both IPv6";
        return nullptr;
    }
    const int fd = ::socket(localAddress.ss_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("cannot create a UDP socket: ") + std::strerror(errno);
        return nullptr;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&localAddress), localLength) != 0) {
        error = "cannot bind " + local + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // With port 0 the kernel chose one: tell the real one, a test or script needs it.
    const std::string bound = BoundAddressText(fd, local);
    return std::make_unique<TUdpLink>(fd, peerAddress, peerLength, "UDP " + bound + " -> " + peer);
}

std::unique_ptr<TSimLink> OpenPtyLink(std::string& error) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return nullptr;
    }
    const char* name = ::ptsname(master);
    const std::string path = name ? name : "";
    const int slave = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (slave < 0 || ::tcgetattr(slave, &mode) != 0) {
        error = std::string("cannot open the pseudo-terminal's device: ") + std::strerror(errno);
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return nullptr;
    }
    // Raw: no echo of the panel's commands back to it, no line editing, no CR/LF translation.
    ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
    return std::make_unique<TPtyLink>(master, slave, path);
}
