#include "protocol/tcp_port.h"

#include "protocol/net_address.h"
#include "protocol/peer_list.h"
#include "protocol/receive_scan.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr auto kErrorPause = std::chrono::milliseconds(10);
constexpr int kListenBacklog = 16;
constexpr size_t kReadBytes = 4096;

using TClock = std::chrono::steady_clock;

int MillisecondsLeft(TClock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - TClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Commands are a few bytes each and wait for nothing else: no coalescing delay.
void SetNoDelay(int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Writes all of data to a non-blocking socket. Returns 0, or the errno value that ended it
// (ETIMEDOUT when the peer took nothing for kTcpSendStall).
int SendAll(int fd, std::string_view data) {
    auto lastProgress = TClock::now();
    while (!data.empty()) {
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data.remove_prefix(static_cast<size_t>(n));
            lastProgress = TClock::now();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return errno;
        const int left = MillisecondsLeft(lastProgress + kTcpSendStall);
        if (left == 0)
            return ETIMEDOUT;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, left);
    }
    return 0;
}

// Waits for a non-blocking connect until end. Returns 0 or the errno value of the failure.
int FinishConnect(int fd, TClock::time_point end) {
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int r = poll(&p, 1, MillisecondsLeft(end));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return errno;
        if (r == 0)
            return ETIMEDOUT;
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            return errno;
        return err;
    }
}

// The end of the stream is a failure, unlike a serial line's empty read.
long ReadStreamSocket(int fd, char* buf, size_t size, short) {
    const ssize_t n = recv(fd, buf, size, MSG_DONTWAIT);
    if (n > 0)
        return n;
    return n < 0 && (errno == EAGAIN || errno == EINTR) ? 0 : -1;
}

std::string Endpoint(const std::string& host, const std::string& port) {
    const std::string h = TrimmedText(host);
    return (h.empty() ? std::string("*") : h) + " /" + TrimmedText(port);
}

} // namespace

// ---- client ----

TTCPClientThread::TTCPClientThread(TTCPClientPort& port, int fd) : port_(port), fd_(fd) {
    Begin([this](std::stop_token stop) { Run(stop); });
}

void TTCPClientThread::Run(std::stop_token stop) {
    // End of stream (the device closed) or a reset: the connection is gone. As on a serial line
    // the loss is reported after a command being collected was completed and delivered.
    if (ReadStream(stop, fd_, port_, &ReadStreamSocket)) {
        Trace("TCP: Verbindung von der Gegenstelle beendet");
        port_.MarkLost();
    }
}

std::unique_ptr<TReceiveThread> TTCPClientPort::StartThread(int fd) {
    return std::make_unique<TTCPClientThread>(*this, fd);
}

bool TTCPClientPort::Connect() {
    if (connected()) {
        Trace("TCP: Verbindung ist bereits vorhanden");
        return true;
    }
    lost_.store(false, std::memory_order_release);
    std::string error;
    TNetAddress remote;
    int fd = -1;
    if (!ResolveAddress(host, port, AF_UNSPEC, SOCK_STREAM, false, remote, error)) {
        SetFault(TFaultStep::Resolve, 0, error);
    } else if ((fd = socket(remote.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) < 0) {
        SetFault(TFaultStep::Open, errno, SystemErrorText(errno));
    } else {
        SetNoDelay(fd);
        int err = 0;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&remote.addr), remote.len) != 0)
            err = errno == EINPROGRESS ? FinishConnect(fd, TClock::now() + connectTimeout) : errno;
        if (err != 0)
            SetFault(TFaultStep::Reach, err, Endpoint(host, port));
        else
            ClearFault();
    }
    if (LastFault().step == TFaultStep::None) {
        Opened(fd);
        Trace("TCP: Verbindung erfolgreich");
    } else {
        if (fd >= 0)
            close(fd);
        Trace("TCP: Verbindung fehlgeschlagen; ",
              LastFault().error != 0 ? SystemErrorText(LastFault().error) : LastFault().detail);
    }
    return TPXPort::Connect();
}

bool TTCPClientPort::IsLost() {
    return lost_.load(std::memory_order_acquire) && connected();
}

void TTCPClientPort::Send(std::string_view command) {
    if (!connected() || lost_.load(std::memory_order_acquire))
        return;
    WithOpenDescriptor([&](int fd) {
        const int err = SendAll(fd, command);
        if (err == 0)
            return;
        // Reset, closed, or a device that stopped reading: it cannot be served any more.
        Trace("TCP: Senden fehlgeschlagen; ", SystemErrorText(err));
        MarkLost();
    });
}

std::string TTCPClientPort::GetDescription() const {
    return "TCP " + Endpoint(host, port);
}

// ---- server ----

TTCPServerThread::TTCPServerThread(TTCPServerPort& port, int listenFd) : port_(port), listenFd_(listenFd) {
    Begin([this](std::stop_token stop) { Run(stop); });
}

void TTCPServerThread::Run(std::stop_token stop) {
    struct TClient {
        int fd;
        TClock::time_point lastHeard; // connected, or last bytes received
        TCommandAssembler assembler;  // each device's stream is cut on its own
    };
    std::vector<std::unique_ptr<TClient>> clients;
    std::array<pollfd, kTcpMaxClients + 2> fds{};
    char buf[kReadBytes];
    auto onRaw = [this](std::string_view chars) { port_.MonitorRaw(chars); };
    auto onCommand = [this](std::string_view command, bool active) {
        port_.HandleCommandLocked(command, active);
    };
    auto finish = [&](TClient& c) {
        if (c.assembler.Finish()) {
            std::lock_guard<TDecoderMutex> last(port_.Terminal().Lock());
            onCommand(c.assembler.Command(), c.assembler.Active());
        }
    };
    while (!stop.stop_requested()) {
        fds[0] = {listenFd_, POLLIN, 0};
        for (size_t i = 0; i < clients.size(); ++i)
            fds[i + 1] = {clients[i]->fd, POLLIN, 0};
        const int r = WaitForAny(fds.data(), clients.size() + 1);
        if (r == 0 || (r < 0 && errno == EINTR))
            continue;
        if (r < 0) {
            Pause(kErrorPause);
            continue;
        }
        // From the back, so erasing keeps the indexes of those still to be looked at.
        for (size_t i = clients.size(); i-- > 0;) {
            const short revents = fds[i + 1].revents;
            if (revents == 0)
                continue;
            TClient& c = *clients[i];
            const ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                c.lastHeard = TClock::now();
                {
                    std::lock_guard<TDecoderMutex> batch(port_.Terminal().Lock());
                    ScanReceived(c.assembler, std::string_view(buf, static_cast<size_t>(n)), false,
                                 port_.monitored(), onRaw, onCommand);
                }
                port_.Terminal().Lock().LetWaitersIn();
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // This device left; the others and the listening go on.
            finish(c);
            port_.RemoveClient(c.fd);
            clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
            Trace("TCP-Server: Gerät getrennt");
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            port_.lost_.store(true, std::memory_order_release);
            port_.WakeWatcher();
            break;
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        sockaddr_storage peer{};
        socklen_t peerLen = sizeof peer;
        const int fd =
            accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &peerLen, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors, or the device gave up while waiting: try again shortly.
            if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED)
                Pause(kErrorPause);
            continue;
        }
        if (!port_.peers_.Admits(peer)) {
            Trace("TCP-Server: Gegenstelle nicht zugelassen; ", PeerAddressText(peer));
            port_.NoteRefused();
            close(fd);
            continue;
        }
        if (clients.size() >= static_cast<size_t>(kTcpMaxClients)) {
            // The place of the device silent longest, if it is silent long enough; the first
            // connected of equally silent ones.
            const auto quietest = std::min_element(
                clients.begin(), clients.end(), [](auto& a, auto& b) { return a->lastHeard < b->lastHeard; });
            if (TClock::now() - (*quietest)->lastHeard < port_.grace_) {
                Trace("TCP-Server: zu viele Geräte; Verbindung abgewiesen");
                port_.NoteRefused();
                close(fd);
                continue;
            }
            Trace("TCP-Server: stilles Gerät getrennt, ein neues nimmt seinen Platz");
            finish(**quietest);
            port_.RemoveClient((*quietest)->fd);
            clients.erase(quietest);
        }
        SetNoDelay(fd);
        clients.push_back(std::make_unique<TClient>(TClient{fd, TClock::now(), {}}));
        port_.AddClient(fd);
        Trace("TCP-Server: Gerät verbunden");
    }
    for (auto& c : clients)
        finish(*c);
    port_.CloseClients();
}

std::unique_ptr<TReceiveThread> TTCPServerPort::StartThread(int fd) {
    return std::make_unique<TTCPServerThread>(*this, fd);
}

void TTCPServerPort::AddClient(int fd) {
    std::lock_guard<std::mutex> g(clientsLock_);
    clientFds_.push_back(fd);
    NoteClients();
}

void TTCPServerPort::RemoveClient(int fd) {
    // Closed under the lock: a send never writes to a descriptor that is closed or reused.
    std::lock_guard<std::mutex> g(clientsLock_);
    clientFds_.erase(std::remove(clientFds_.begin(), clientFds_.end(), fd), clientFds_.end());
    close(fd);
    NoteClients();
}

// Counted before the connection is closed, so the count is there once the peer sees the close.
void TTCPServerPort::NoteRefused() {
    std::lock_guard<std::mutex> g(clientsLock_);
    refused_.fetch_add(1, std::memory_order_acq_rel);
    NoteClients();
}

void TTCPServerPort::CloseClients() {
    std::lock_guard<std::mutex> g(clientsLock_);
    if (clientFds_.empty())
        return;
    for (int fd : clientFds_)
        close(fd);
    clientFds_.clear();
    NoteClients();
}

// Called with the lock held, so a hook being removed is never called afterwards.
void TTCPServerPort::NoteClients() {
    clients_.store(static_cast<int>(clientFds_.size()), std::memory_order_release);
    if (clientsHook_)
        clientsHook_();
}

void TTCPServerPort::SetClientsHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> g(clientsLock_);
    clientsHook_ = std::move(hook);
}

bool TTCPServerPort::Connect() {
    if (connected()) {
        Trace("TCP-Server: Verbindung ist bereits vorhanden");
        return true;
    }
    lost_.store(false, std::memory_order_release);
    refused_.store(0, std::memory_order_release);
    std::string error;
    TNetAddress local;
    int fd = -1;
    if (!peers_.Parse(allowedPeers, error)) {
        // E2BIG: more entries than the list takes; else the entry that is no address.
        const bool tooMany = error.empty();
        SetFault(TFaultStep::Peers, tooMany ? E2BIG : 0,
                 tooMany ? std::to_string(TPeerList::kMaxEntries) : error);
        Trace("TCP-Server: Liste der zugelassenen Geräte ungültig; ", LastFault().detail);
        return TPXPort::Connect();
    }
    grace_ = idleGrace;
    const bool everywhere = TrimmedText(address).empty();
    // Every local address: one IPv6 socket that takes IPv4 devices too, or IPv4 alone on a
    // machine without IPv6.
    bool resolved = everywhere ? ResolveAddress("::", port, AF_INET6, SOCK_STREAM, true, local, error)
                               : ResolveAddress(address, port, AF_UNSPEC, SOCK_STREAM, true, local, error);
    if (resolved) {
        fd = socket(local.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0 && everywhere && errno == EAFNOSUPPORT) {
            resolved = ResolveAddress("", port, AF_INET, SOCK_STREAM, true, local, error);
            fd = resolved ? socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0) : -1;
        }
    }
    if (!resolved) {
        SetFault(TFaultStep::Resolve, 0, error);
    } else if (fd < 0) {
        SetFault(TFaultStep::Open, errno, SystemErrorText(errno));
    } else {
        const int one = 1;
        const int zero = 0;
        // A port of a server just stopped (connections in TIME_WAIT) can be taken again at once;
        // a port another program listens on still cannot.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (everywhere && local.family == AF_INET6)
            setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&local.addr), local.len) != 0 ||
            listen(fd, kListenBacklog) != 0)
            SetFault(TFaultStep::Bind, errno, Endpoint(address, port));
        else
            ClearFault();
    }
    if (LastFault().step == TFaultStep::None) {
        sockaddr_storage actual{};
        socklen_t len = sizeof actual;
        getsockname(fd, reinterpret_cast<sockaddr*>(&actual), &len);
        boundPort_.store(PortOfAddress(actual), std::memory_order_release);
        Opened(fd);
        // With port 0 the kernel chose one: the trace tells which.
        Trace("TCP-Server: wartet auf Geräte an ", Endpoint(address, std::to_string(boundPort_.load())));
    } else {
        if (fd >= 0)
            close(fd);
        Trace("TCP-Server: Listen fehlgeschlagen; ",
              LastFault().error != 0 ? SystemErrorText(LastFault().error) : LastFault().detail);
    }
    return TPXPort::Connect();
}

void TTCPServerPort::Disconnect() {
    TDevicePort::Disconnect(); // the thread closes the device connections on its way out
    CloseClients();            // none when receiving never started
    boundPort_.store(0, std::memory_order_release);
}

bool TTCPServerPort::IsLost() {
    return lost_.load(std::memory_order_acquire) && connected();
}

void TTCPServerPort::Send(std::string_view command) {
    if (!connected())
        return;
    std::lock_guard<std::mutex> g(clientsLock_);
    for (int fd : clientFds_) {
        const int err = SendAll(fd, command);
        if (err == 0)
            continue;
        // The receive thread sees the shut connection and lets the device go.
        Trace("TCP-Server: Senden fehlgeschlagen, Gerät getrennt; ", SystemErrorText(err));
        shutdown(fd, SHUT_RDWR);
    }
}

std::string TTCPServerPort::GetDescription() const {
    return "TCP-Server " + Endpoint(address, port);
}
