#pragma once
// UDP port: a datagram socket bound to a local address and connected to one remote peer, so
// the kernel delivers only that peer's datagrams. Each datagram carries whole commands; each
// sent command is one datagram.
#include "protocol/device_port.h"
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Defaults of a new port: two addresses of one private network. The remote one is the address
// that ESP8266/ESP32 boards take in their own access-point network; the local one is the
// address such a board hands to the first computer that joins it.
inline constexpr const char* kUdpDefaultLocalAddress = "192.168.4.2";
inline constexpr const char* kUdpDefaultRemoteAddress = "192.168.4.1";
inline constexpr const char* kUdpDefaultPort = "15005";

class TUDPPort;
struct msghdr;

// Receive thread of one UDP port: waits for datagrams (or a stop), takes up to a batch of them
// with one system call and cuts each into commands. Incomplete
// tails are dropped, never joined with the next datagram.
class TUDPThread : public TReceiveThread {
public:
    TUDPThread(TUDPPort& port, int fd);
    ~TUDPThread() override { Stop(); }

private:
    void Run(std::stop_token stop);
    TUDPPort& port_;
    int fd_;
};

class TUDPPort : public TDevicePort {
public:
    // The file section description of the class, registered at start-up.
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TUDPPort(TTerminal& terminal) : TDevicePort(terminal) { entrySet = entrySetOfClass; }
    ~TUDPPort() override { Disconnect(); }

    bool Connect() override;
    void Disconnect() override;
    // A UDP port is never considered lost: IsLost stays the base's false.
    // Sends the command as one datagram to the remote address.
    void Send(std::string_view command) override;
    std::string GetDescription() const override;

    // The machine's own addresses (IPv4 first, then IPv6), for the local-addresses list.
    static std::vector<std::string> LocalAddresses();

    // The local port the socket is bound to while connected (the kernel's choice for "0"),
    // 0 while disconnected.
    int BoundPort() const { return boundPort_.load(std::memory_order_acquire); }
    // Datagrams the kernel dropped for this socket because its receive buffer was full, as last
    // reported with a received datagram (so drops show once another datagram arrives). Counted
    // from the connect; kept after a disconnect.
    std::uint32_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // The receive buffer the kernel granted (its own accounting, twice the bytes asked for),
    // 0 while disconnected.
    int ReceiveBufferSize() const { return receiveBuffer_.load(std::memory_order_relaxed); }

    // Settings as texts (addresses may be IPv4 or IPv6), edited only while disconnected.
    // An empty local address binds every local address.
    std::string localAddress = kUdpDefaultLocalAddress;
    std::string localPort = kUdpDefaultPort;
    std::string remoteAddress = kUdpDefaultRemoteAddress;
    std::string remotePort = kUdpDefaultPort;

protected:
    std::unique_ptr<TReceiveThread> StartThread(int fd) override;

private:
    friend class TUDPThread;
    void SizeReceiveBuffer(int fd);
    void NoteDrops(const msghdr& message);
    std::atomic<int> boundPort_{0};
    std::atomic<int> receiveBuffer_{0};
    std::atomic<std::uint32_t> dropped_{0};
};
