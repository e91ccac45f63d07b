#pragma once
// TCP ports. The client connects to a device that listens (a Wi-Fi board, a serial-to-network
// bridge); the server listens for devices that connect to the computer. Either way each
// connection is a byte stream cut into commands exactly as a serial line is.
#include "protocol/device_port.h"
#include "protocol/peer_list.h"
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Defaults of a new port: the client reaches a device on this computer, the server listens on
// this computer only (a device elsewhere needs the address opened on purpose). Both on a port no
// well-known service uses.
inline constexpr const char* kTcpDefaultHost = "127.0.0.1";
inline constexpr const char* kTcpServerDefaultAddress = "127.0.0.1";
inline constexpr const char* kTcpDefaultPort = "15007";
// How long a connect may wait for the device's answer; the window waits as long at most.
inline constexpr std::chrono::milliseconds kTcpConnectTimeout{3000};
// Devices the server serves at once. Further connections are accepted and closed at once, so
// such a device sees a closed connection instead of waiting unanswered.
inline constexpr int kTcpMaxClients = 8;
// With every place taken, a new device gets the place of the one that has sent nothing for the
// longest time, if that is at least this long. Peers that connect and keep silent thus cannot
// lock the real device out, while a quiet device is only dropped when someone needs its place.
inline constexpr std::chrono::seconds kTcpIdleGrace{30};
// A send waits this long for a peer that takes nothing (its receive window is full); then the
// client port counts as lost and the server drops that device.
inline constexpr std::chrono::milliseconds kTcpSendStall{500};

class TTCPClientPort;
class TTCPServerPort;

// Receive thread of a client port: reads the stream and cuts it into commands. End of stream or
// a reset is a lost connection; on stop or loss a command being collected is completed.
class TTCPClientThread : public TReceiveThread {
public:
    TTCPClientThread(TTCPClientPort& port, int fd);
    ~TTCPClientThread() override { Stop(); }

private:
    void Run(std::stop_token stop);
    TTCPClientPort& port_;
    int fd_;
};

class TTCPClientPort : public TDevicePort {
public:
    // The file section description of the class, registered at start-up.
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TTCPClientPort(TTerminal& terminal) : TDevicePort(terminal) { entrySet = entrySetOfClass; }
    ~TTCPClientPort() override { Disconnect(); }

    // Connects within connectTimeout; a refused, unreachable or silent device fails it.
    bool Connect() override;
    // True once the device closed or reset the connection, or stopped taking commands.
    bool IsLost() override;
    // Writes the whole command; waits at most kTcpSendStall for a device that takes nothing.
    void Send(std::string_view command) override;
    std::string GetDescription() const override;

    // Settings as texts (IPv4, IPv6 or a name), edited only while disconnected.
    std::string host = kTcpDefaultHost;
    std::string port = kTcpDefaultPort;
    // Not saved; tests shorten it.
    std::chrono::milliseconds connectTimeout = kTcpConnectTimeout;

protected:
    std::unique_ptr<TReceiveThread> StartThread(int fd) override;

private:
    friend class TTCPClientThread;
    void MarkLost() {
        lost_.store(true, std::memory_order_release);
        WakeWatcher();
    }
    std::atomic<bool> lost_{false};
};

// Receive thread of a server port: accepts devices on the listening socket and reads every
// connected device, each stream with its own command assembler.
class TTCPServerThread : public TReceiveThread {
public:
    TTCPServerThread(TTCPServerPort& port, int listenFd);
    ~TTCPServerThread() override { Stop(); }

private:
    void Run(std::stop_token stop);
    TTCPServerPort& port_;
    int listenFd_;
};

class TTCPServerPort : public TDevicePort {
public:
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TTCPServerPort(TTerminal& terminal) : TDevicePort(terminal) { entrySet = entrySetOfClass; }
    ~TTCPServerPort() override { Disconnect(); }

    // Listens on the local address and port. Devices are accepted once receiving starts.
    bool Connect() override;
    // Closes every device connection and the listening socket.
    void Disconnect() override;
    // Devices come and go; only a failure of the listening socket itself is a lost port.
    bool IsLost() override;
    // Writes the command to every connected device. A device that takes nothing for
    // kTcpSendStall is dropped.
    void Send(std::string_view command) override;
    std::string GetDescription() const override;

    // The port the socket listens on while connected (the kernel's choice for "0"), else 0.
    int BoundPort() const { return boundPort_.load(std::memory_order_acquire); }
    // Devices connected now.
    int Clients() const { return clients_.load(std::memory_order_acquire); }
    // Connections turned away since the last Connect: from a peer not allowed, or with every
    // place taken by devices that are not silent long enough.
    int Refused() const { return refused_.load(std::memory_order_acquire); }
    // Whether the address lets devices of other computers connect (empty, 0.0.0.0, ::).
    bool ListensEverywhere() const { return IsEveryAddress(address); }
    // Called from the receive thread whenever a device came or went or was turned away (under
    // the port's lock: it must not call back into the port). Removing it waits for a call in
    // progress.
    void SetClientsHook(std::function<void()> hook);

    // An empty address listens on every local address (IPv6 and IPv4).
    std::string address = kTcpServerDefaultAddress;
    std::string port = kTcpDefaultPort;
    // The peers that may connect (TPeerList); empty lets any peer in.
    std::string allowedPeers;
    // Taken at Connect. Not saved; tests shorten it.
    std::chrono::milliseconds idleGrace = kTcpIdleGrace;

protected:
    std::unique_ptr<TReceiveThread> StartThread(int fd) override;

private:
    friend class TTCPServerThread;
    void AddClient(int fd);
    void RemoveClient(int fd); // closes it
    void CloseClients();
    void NoteRefused();
    void NoteClients(); // with clientsLock_ held

    // Taken at Connect for the receive thread: allowedPeers read, and idleGrace.
    TPeerList peers_;
    std::chrono::milliseconds grace_{};

    std::mutex clientsLock_; // the descriptors and the hook; sends hold it while writing
    std::vector<int> clientFds_;
    std::function<void()> clientsHook_;
    std::atomic<int> clients_{0};
    std::atomic<int> refused_{0};
    std::atomic<int> boundPort_{0};
    std::atomic<bool> lost_{false};
};
