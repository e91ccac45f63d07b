// Receive throughput of the real ports beside a bare read loop on the same traffic, and the
// CPU an idle connected port uses.
//   UDP: datagrams of ten "#5F12.3;" commands over loopback, sent in windows of 64 datagrams
//        with at most two windows in flight, so nothing overflows the socket.
//   Serial: 64 KiB blocks of "#5F12.3;" written into a pseudo-terminal, and blocks of noise
//           with one command at the end.
//   TCP: the same blocks written into a loopback TCP connection, read by the client port, by the
//        server port, or by a bare recv loop.
// The port variants go through the receive thread, the command assembler and the decoder into
// a counting receiver; the bare variants only count the bytes a poll/read loop gets.
#include "protocol/com_port.h"
#include "protocol/serial_line.h"
#include "protocol/tcp_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"
#include "receive_counting.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kCommand = "#5F12.3;";
constexpr int kCommandsPerDatagram = 10;
constexpr int kWindow = 64;
constexpr size_t kSerialBlock = 64 * 1024;

// Receive-thread CPU time, so the comparison holds on a loaded machine: the threads of this
// process as the kernel lists them, and the run time of one of them in nanoseconds.
std::set<int> Tasks() {
    std::set<int> tids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        tids.insert(std::stoi(e.path().filename().string()));
    return tids;
}

int64_t TaskCpuNs(int tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    int64_t ns = 0;
    in >> ns;
    return ns;
}

// Runs start(), which creates one receive thread, and returns that thread's id (0 if unclear).
template <class TStart> int NewThread(TStart start) {
    std::set<int> before = Tasks();
    start();
    std::set<int> after = Tasks();
    std::vector<int> fresh;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(fresh));
    return fresh.size() == 1 ? fresh[0] : 0;
}

// Items per second of receive-thread CPU time, from the thread's run time over the benchmark.
void ReportThreadRate(benchmark::State& state, int tid, int64_t cpuBefore, double items, const char* name) {
    int64_t used = tid ? TaskCpuNs(tid) - cpuBefore : 0;
    state.counters[name] = used > 0 ? items / (static_cast<double>(used) / 1e9) : 0;
}

int LoopbackSocket(int& port) {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no loopback socket");
    port = ntohs(a.sin_port);
    return fd;
}

void ConnectTo(int fd, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("connect failed");
}

std::string Repeated(size_t bytes) {
    std::string s;
    while (s.size() + kCommand.size() <= bytes)
        s += kCommand;
    return s;
}

// Sends windows of datagrams to the connected fd until the benchmark ends; consumed counts
// commands at the receiving end. At most two windows are in flight, so the receiver always has
// work queued while the sender waits and the socket buffer never overflows.
void RunUdpSender(benchmark::State& state, int fd, const std::atomic<int64_t>& consumed, int receiverTid) {
    const int64_t cpuBefore = receiverTid ? TaskCpuNs(receiverTid) : 0;
    const std::string datagram = Repeated(kCommand.size() * kCommandsPerDatagram);
    constexpr int64_t kPerWindow = kWindow * kCommandsPerDatagram;
    int64_t target = consumed.load();
    int64_t lost = 0;
    for (auto _ : state) {
        lost += WaitCount(consumed, target - lost - kPerWindow);
        for (int i = 0; i < kWindow; ++i)
            send(fd, datagram.data(), datagram.size(), 0);
        target += kPerWindow;
    }
    lost += WaitCount(consumed, target - lost);
    state.SetItemsProcessed(state.iterations() * kPerWindow);
    ReportThreadRate(state, receiverTid, cpuBefore, static_cast<double>(state.iterations() * kPerWindow),
                     "items_per_rx_cpu_s");
    state.counters["lost"] = static_cast<double>(lost);
}

// A bare receive loop on a socket or device: poll with a 10 ms time-out, one read (recv, or
// recvmmsg of up to kBareBatch datagrams), count the ";".
constexpr unsigned kBareBatch = 16;

class TBareReader {
public:
    enum class TMode { Read, Recv, RecvBatch };
    TBareReader(int fd, TMode mode) : fd_(fd), mode_(mode) {
        thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    const std::atomic<int64_t>& Count() const { return count_; }

private:
    void Run(std::stop_token stop) {
        static constexpr size_t kSlot = 65536;
        std::vector<char> buf(kSlot * (mode_ == TMode::RecvBatch ? kBareBatch : 1));
        std::array<iovec, kBareBatch> slots{};
        std::array<mmsghdr, kBareBatch> messages{};
        for (size_t i = 0; i < kBareBatch && mode_ == TMode::RecvBatch; ++i) {
            slots[i] = {buf.data() + i * kSlot, kSlot};
            messages[i].msg_hdr.msg_iov = &slots[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        while (!stop.stop_requested()) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0)
                continue;
            if (mode_ == TMode::RecvBatch) {
                const int n = recvmmsg(fd_, messages.data(), kBareBatch, MSG_DONTWAIT, nullptr);
                for (int m = 0; m < n; ++m)
                    Count(static_cast<const char*>(slots[static_cast<size_t>(m)].iov_base),
                          messages[static_cast<size_t>(m)].msg_len);
                continue;
            }
            const ssize_t n = mode_ == TMode::Recv ? recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT)
                                                   : read(fd_, buf.data(), buf.size());
            if (n > 0)
                Count(buf.data(), static_cast<size_t>(n));
        }
    }
    void Count(const char* data, size_t n) {
        int64_t semicolons = 0;
        for (size_t i = 0; i < n; ++i)
            semicolons += data[i] == ';';
        count_.fetch_add(semicolons, std::memory_order_relaxed);
    }
    int fd_;
    TMode mode_;
    std::atomic<int64_t> count_{0};
    std::jthread thread_;
};

void UdpBare(benchmark::State& state, TBareReader::TMode mode) {
    int receiverPort = 0;
    int senderPort = 0;
    int receiver = LoopbackSocket(receiverPort);
    int sender = LoopbackSocket(senderPort);
    ConnectTo(sender, receiverPort);
    {
        std::unique_ptr<TBareReader> reader;
        int tid = NewThread([&] { reader = std::make_unique<TBareReader>(receiver, mode); });
        RunUdpSender(state, sender, reader->Count(), tid);
    }
    close(receiver);
    close(sender);
}

void BM_UdpBareRecv(benchmark::State& state) {
    UdpBare(state, TBareReader::TMode::Recv);
}
BENCHMARK(BM_UdpBareRecv)->UseRealTime()->MinTime(2.0);

// The same with up to 16 datagrams per system call, as the port takes them.
void BM_UdpBareRecvmmsg(benchmark::State& state) {
    UdpBare(state, TBareReader::TMode::RecvBatch);
}
BENCHMARK(BM_UdpBareRecvmmsg)->UseRealTime()->MinTime(2.0);

void BM_UdpPortReceive(benchmark::State& state) {
    TTerminal terminal;
    TCounter counter;
    terminal.AddReceiver(5, &counter);
    int senderPort = 0;
    int sender = LoopbackSocket(senderPort);
    {
        TUDPPort port(terminal);
        port.localAddress = "127.0.0.1";
        port.localPort = "0";
        port.remoteAddress = "127.0.0.1";
        port.remotePort = std::to_string(senderPort);
        if (!port.Connect()) {
            state.SkipWithError("UDP port did not connect");
            close(sender);
            return;
        }
        int tid = NewThread([&] { port.StartReceiving(); });
        ConnectTo(sender, port.BoundPort());
        RunUdpSender(state, sender, counter.n, tid);
        state.counters["kernel_dropped"] = port.Dropped();
        port.Disconnect();
    }
    close(sender);
}
BENCHMARK(BM_UdpPortReceive)->UseRealTime()->MinTime(2.0);

struct TPtyPair {
    int master = -1;
    std::string slave;
    TPtyPair() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            ptsname_r(master, name, sizeof name))
            throw std::runtime_error("no pseudo-terminal");
        slave = name;
    }
    ~TPtyPair() { close(master); }
};

// Writes blocks into the master until the benchmark ends; the pseudo-terminal holds the writer
// back while the reader lags. consumed counts commands read; it is drained at the end (the few
// KiB buffered then are a small fraction of the run).
// Arg 0: blocks of commands only. Arg 1: blocks of noise ending in one command, which shows
// the cost of the thread and the assembler alone.
void RunPtyWriter(benchmark::State& state, int master, const std::atomic<int64_t>& consumed, int readerTid) {
    const int64_t cpuBefore = readerTid ? TaskCpuNs(readerTid) : 0;
    const bool noise = state.range(0) == 1;
    const std::string block = noise ? std::string(kSerialBlock - kCommand.size(), 'x') + std::string(kCommand)
                                    : Repeated(kSerialBlock);
    const int64_t perBlock = noise ? 1 : static_cast<int64_t>(block.size() / kCommand.size());
    state.SetLabel(noise ? "noise" : "commands");
    int64_t target = consumed.load();
    for (auto _ : state) {
        std::string_view rest = block;
        while (!rest.empty()) {
            ssize_t n = write(master, rest.data(), rest.size());
            if (n <= 0) {
                state.SkipWithError("pty write failed");
                return;
            }
            rest.remove_prefix(static_cast<size_t>(n));
        }
        target += perBlock;
    }
    if (WaitCount(consumed, target) != 0)
        state.SkipWithError("characters lost");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
    ReportThreadRate(state, readerTid, cpuBefore, static_cast<double>(state.iterations()) * block.size(),
                     "chars_per_rx_cpu_s");
}

void BM_SerialBareRead(benchmark::State& state) {
    TPtyPair pty;
    int slave = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ConfigureSerialLine(slave, TSerialLine{});
    {
        std::unique_ptr<TBareReader> reader;
        int tid = NewThread([&] { reader = std::make_unique<TBareReader>(slave, TBareReader::TMode::Read); });
        RunPtyWriter(state, pty.master, reader->Count(), tid);
    }
    close(slave);
}
BENCHMARK(BM_SerialBareRead)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

void BM_SerialPortReceive(benchmark::State& state) {
    TPtyPair pty;
    TTerminal terminal;
    TCounter counter;
    terminal.AddReceiver(5, &counter);
    TComPort port(terminal);
    port.device = pty.slave;
    if (!port.Connect()) {
        state.SkipWithError("serial port did not connect");
        return;
    }
    int tid = NewThread([&] { port.StartReceiving(); });
    RunPtyWriter(state, pty.master, counter.n, tid);
    port.Disconnect();
}
BENCHMARK(BM_SerialPortReceive)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

// ---- TCP: the serial blocks over a loopback connection ----

// A listening socket on 127.0.0.1; port receives the kernel's choice.
int TcpListener(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("no loopback listener");
    port = ntohs(a.sin_port);
    return fd;
}

int TcpConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ConnectTo(fd, port);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void BM_TcpBareRecv(benchmark::State& state) {
    int port = 0;
    const int listener = TcpListener(port);
    const int writer = TcpConnect(port);
    const int reading = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    {
        std::unique_ptr<TBareReader> reader;
        int tid =
            NewThread([&] { reader = std::make_unique<TBareReader>(reading, TBareReader::TMode::Recv); });
        RunPtyWriter(state, writer, reader->Count(), tid);
    }
    for (int fd : {reading, writer, listener})
        close(fd);
}
BENCHMARK(BM_TcpBareRecv)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

void BM_TcpClientPortReceive(benchmark::State& state) {
    TTerminal terminal;
    TCounter counter;
    terminal.AddReceiver(5, &counter);
    int listenPort = 0;
    const int listener = TcpListener(listenPort);
    {
        TTCPClientPort port(terminal);
        port.port = std::to_string(listenPort);
        if (!port.Connect()) {
            state.SkipWithError("TCP client port did not connect");
            close(listener);
            return;
        }
        const int writer = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        int tid = NewThread([&] { port.StartReceiving(); });
        RunPtyWriter(state, writer, counter.n, tid);
        port.Disconnect();
        close(writer);
    }
    close(listener);
}
BENCHMARK(BM_TcpClientPortReceive)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

void BM_TcpServerPortReceive(benchmark::State& state) {
    TTerminal terminal;
    TCounter counter;
    terminal.AddReceiver(5, &counter);
    TTCPServerPort port(terminal);
    port.address = "127.0.0.1";
    port.port = "0";
    if (!port.Connect()) {
        state.SkipWithError("TCP server port did not listen");
        return;
    }
    int tid = NewThread([&] { port.StartReceiving(); });
    const int writer = TcpConnect(port.BoundPort());
    RunPtyWriter(state, writer, counter.n, tid);
    port.Disconnect();
    close(writer);
}
BENCHMARK(BM_TcpServerPortReceive)->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One serial port (pseudo-terminal) and one UDP port connected and receiving, nothing arriving:
// the process's CPU time over 2 s, in percent of one core.
void BM_IdleConnectedPorts(benchmark::State& state) {
    TPtyPair pty;
    TTerminal terminal;
    int peerPort = 0;
    int peer = LoopbackSocket(peerPort);
    double percent = 0;
    {
        TComPort serial(terminal);
        serial.device = pty.slave;
        TUDPPort udp(terminal);
        udp.localAddress = "127.0.0.1";
        udp.localPort = "0";
        udp.remoteAddress = "127.0.0.1";
        udp.remotePort = std::to_string(peerPort);
        if (!terminal.Ports().ConnectAll()) {
            state.SkipWithError("ports did not connect");
            close(peer);
            return;
        }
        terminal.Ports().StartAll();
        for (auto _ : state) {
            double before = CpuSeconds();
            auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
            percent = 100.0 * (CpuSeconds() - before) / wall.count();
        }
        terminal.Ports().DisconnectAll();
    }
    close(peer);
    state.counters["cpu_percent_of_one_core"] = percent;
}
BENCHMARK(BM_IdleConnectedPorts)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
