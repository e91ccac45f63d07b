// What connected ports cost while nothing arrives: CPU time and wake-ups of the process per
// second of idling, with a serial port (on a pseudo-terminal) and a UDP port (on loopback)
// connected and receiving, beside the same process with no port. The main thread only sleeps,
// so the difference is the receive threads'.
#include "protocol/com_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kIdle = std::chrono::seconds(1);

struct TUsage {
    double cpuSeconds = 0;
    long wakeups = 0; // voluntary context switches of all threads
};

TUsage Usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_nvcsw};
}

void Idle(benchmark::State& state, bool withPorts) {
    TTerminal terminal;
    int master = -1;
    // Owned by the port list, destroyed by FreeAll.
    TComPort* serial = nullptr;
    TUDPPort* udp = nullptr;
    if (withPorts) {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
            ptsname_r(master, name, sizeof name) != 0) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        serial = new TComPort(terminal);
        serial->device = name;
        udp = new TUDPPort(terminal);
        udp->localAddress = "127.0.0.1";
        udp->localPort = "0";
        udp->remoteAddress = "127.0.0.1";
        udp->remotePort = "9"; // nothing is sent
        if (!serial->Connect() || !udp->Connect()) {
            state.SkipWithError("a port does not connect");
            terminal.Ports().Clear();
            close(master);
            return;
        }
        serial->StartReceiving();
        udp->StartReceiving();
    }
    double cpu = 0;
    long wakeups = 0;
    for (auto _ : state) {
        const TUsage before = Usage();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kIdle);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const TUsage after = Usage();
        cpu += after.cpuSeconds - before.cpuSeconds;
        wakeups += after.wakeups - before.wakeups;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    const double seconds =
        static_cast<double>(state.iterations()) * std::chrono::duration<double>(kIdle).count();
    state.counters["cpu_us_per_s"] = cpu * 1e6 / seconds;
    state.counters["wakeups_per_s"] = static_cast<double>(wakeups) / seconds;
    terminal.Ports().Clear();
    if (master >= 0)
        close(master);
}

} // namespace

BENCHMARK_CAPTURE(Idle, no_port, false)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Idle, serial_and_udp_connected, true)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
