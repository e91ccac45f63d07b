#include "protocol/udp_port.h"

#include "protocol/net_address.h"
#include "protocol/receive_scan.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ifaddrs.h>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr auto kErrorPause = std::chrono::milliseconds(10);
constexpr size_t kMaxDatagram = 65536;
// Datagrams taken by one system call.
constexpr size_t kBatch = 16;
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

// Room for the drop counter that the kernel attaches to a datagram.
struct TDropControl {
    alignas(cmsghdr) char bytes[CMSG_SPACE(sizeof(std::uint32_t))];
};

std::string Trimmed(const std::string& s) {
    return TrimmedText(s);
}

std::string ErrorText(int err) {
    return SystemErrorText(err);
}

using TAddress = TNetAddress;

bool Resolve(const std::string& hostText, const std::string& portText, int family, bool passive,
             TAddress& out, std::string& error) {
    return ResolveAddress(hostText, portText, family, SOCK_DGRAM, passive, out, error);
}

} // namespace

TUDPThread::TUDPThread(TUDPPort& port, int fd) : port_(port), fd_(fd) {
    Begin([this](std::stop_token stop) { Run(stop); });
}

void TUDPThread::Run(std::stop_token stop) {
    TCommandAssembler assembler;
    // Slots for one batch of datagrams. Left uninitialised: the kernel touches only the pages
    // that datagrams fill, so small datagrams cost little memory.
    const auto data = std::make_unique_for_overwrite<char[]>(kBatch * kMaxDatagram);
    std::array<iovec, kBatch> slots{};
    std::array<mmsghdr, kBatch> messages{};
    std::array<TDropControl, kBatch> controls{};
    auto onRaw = [this](std::string_view chars) { port_.MonitorRaw(chars); };
    // Called only while this thread holds the decoder lock for the read.
    auto onCommand = [this](std::string_view command, bool active) {
        port_.HandleCommandLocked(command, active);
    };
    while (!stop.stop_requested()) {
        short revents = 0;
        const int r = WaitFor(fd_, revents);
        if (r == 0)
            continue;
        for (size_t i = 0; i < kBatch; ++i) {
            slots[i] = {data.get() + i * kMaxDatagram, kMaxDatagram};
            messages[i].msg_hdr = {};
            messages[i].msg_hdr.msg_iov = &slots[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_control = controls[i].bytes;
            messages[i].msg_hdr.msg_controllen = sizeof controls[i].bytes;
        }
        const int count = r > 0 ? recvmmsg(fd_, messages.data(), kBatch, MSG_DONTWAIT, nullptr) : -1;
        if (count < 0) {
            // Receive errors are not reported (a refused earlier send shows up here too).
            if (errno != EAGAIN && errno != EINTR)
                Pause(kErrorPause);
            continue;
        }
        for (int i = 0; i < count; ++i)
            port_.NoteDrops(messages[static_cast<size_t>(i)].msg_hdr);
        const bool monitored = port_.monitored();
        // One lock for all commands of the batch instead of one per command, let go between
        // slices (TSlicedLock).
        TSlicedLock<TDecoderMutex> hold(port_.Terminal().Lock());
        for (int i = 0; i < count; ++i) {
            const auto& m = messages[static_cast<size_t>(i)];
            // Every datagram starts afresh: a "#" at its first byte is active, and a command left
            // incomplete at its end is dropped.
            assembler.Reset();
            ScanSliced(hold, assembler,
                       std::string_view(static_cast<const char*>(m.msg_hdr.msg_iov->iov_base), m.msg_len),
                       true, monitored, onRaw, onCommand);
            if (monitored)
                port_.MonitorRaw("|");
        }
    }
}

void TUDPPort::NoteDrops(const msghdr& message) {
    for (const cmsghdr* c = CMSG_FIRSTHDR(&message); c;
         c = CMSG_NXTHDR(const_cast<msghdr*>(&message), const_cast<cmsghdr*>(c))) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL &&
            c->cmsg_len >= CMSG_LEN(sizeof(std::uint32_t))) {
            std::uint32_t total = 0;
            std::memcpy(&total, CMSG_DATA(c), sizeof total);
            // The kernel's running count for the socket: the latest is the largest.
            if (total > dropped_.load(std::memory_order_relaxed))
                dropped_.store(total, std::memory_order_relaxed);
        }
    }
}

// A large receive buffer rides out bursts while the thread waits for the decoder lock. Without
// the privilege to force it, the kernel caps the request at net.core.rmem_max.
void TUDPPort::SizeReceiveBuffer(int fd) {
    int bytes = kReceiveBufferBytes;
    if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    int granted = 0;
    socklen_t len = sizeof granted;
    if (getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &granted, &len) != 0)
        granted = 0;
    receiveBuffer_.store(granted, std::memory_order_relaxed);
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &one, sizeof one);
}

bool TUDPPort::Connect() {
    if (connected()) {
        Trace("UDP: Verbindung ist bereits vorhanden");
        return true;
    }
    std::string error;
    TAddress local;
    TAddress remote;
    int fd = -1;
    bool bound = false;
    if (!Trimmed(localAddress).empty()) {
        bound = Resolve(localAddress, localPort, AF_UNSPEC, true, local, error);
    } else if (Resolve(remoteAddress, remotePort, AF_UNSPEC, false, remote, error)) {
        bound = Resolve("", localPort, remote.family, true, local, error);
    }
    if (!bound) {
        SetFault(TFaultStep::Resolve, 0, error);
    } else {
        fd = socket(local.family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            SetFault(TFaultStep::Open, errno, ErrorText(errno));
            bound = false;
        } else if (bind(fd, reinterpret_cast<const sockaddr*>(&local.addr), local.len) != 0) {
            SetFault(TFaultStep::Bind, errno, Trimmed(localAddress) + " /" + Trimmed(localPort));
            bound = false;
        }
        if (!bound)
            error = ErrorText(LastFault().error);
    }
    bool ok = false;
    if (!bound) {
        Trace("UDP:Bind fehlgeschlagen;", error);
    } else {
        Trace("UDP:Bind erfolgreich");
        ok = Resolve(remoteAddress, remotePort, local.family, false, remote, error);
        if (!ok) {
            SetFault(TFaultStep::Resolve, 0, error);
        } else if (connect(fd, reinterpret_cast<const sockaddr*>(&remote.addr), remote.len) != 0) {
            SetFault(TFaultStep::Connect, errno, Trimmed(remoteAddress) + " /" + Trimmed(remotePort));
            error = ErrorText(errno);
            ok = false;
        }
        if (ok)
            Trace("UDP:Connect erfolgreich");
        else
            Trace("UDP:Connect fehlgeschlagen;", error);
    }
    if (ok) {
        ClearFault();
        dropped_.store(0, std::memory_order_relaxed);
        SizeReceiveBuffer(fd);
        sockaddr_storage actual{};
        socklen_t len = sizeof actual;
        getsockname(fd, reinterpret_cast<sockaddr*>(&actual), &len);
        boundPort_.store(PortOfAddress(actual), std::memory_order_release);
        Opened(fd);
    } else if (fd >= 0) {
        close(fd);
    }
    return TPXPort::Connect();
}

std::unique_ptr<TReceiveThread> TUDPPort::StartThread(int fd) {
    return std::make_unique<TUDPThread>(*this, fd);
}

void TUDPPort::Disconnect() {
    TDevicePort::Disconnect();
    boundPort_.store(0, std::memory_order_release);
    receiveBuffer_.store(0, std::memory_order_relaxed);
}

void TUDPPort::Send(std::string_view command) {
    WithOpenDescriptor([&](int fd) {
        ssize_t n = send(fd, command.data(), command.size(), MSG_NOSIGNAL);
        // A refusal (ICMP port unreachable) of an earlier datagram is reported on this call
        // instead of sending; it is cleared now, so this command still goes out.
        if (n < 0 && errno == ECONNREFUSED)
            n = send(fd, command.data(), command.size(), MSG_NOSIGNAL);
        if (n < 0)
            Trace("UDP.Connect:Fehler beim Senden; ", ErrorText(errno));
    });
}

std::string TUDPPort::GetDescription() const {
    return "UDP " + remoteAddress + " /" + remotePort;
}

std::vector<std::string> TUDPPort::LocalAddresses() {
    std::vector<std::string> v4;
    std::vector<std::string> v6;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text,
                      sizeof text);
            v4.emplace_back(text);
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
            std::string s = text;
            // A link-local address is usable only together with its interface.
            if (IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr))
                s += std::string("%") + a->ifa_name;
            v6.push_back(std::move(s));
        }
    }
    freeifaddrs(list);
    std::vector<std::string> all;
    for (auto* part : {&v4, &v6})
        for (auto& s : *part)
            if (std::find(all.begin(), all.end(), s) == all.end())
                all.push_back(std::move(s));
    return all;
}
