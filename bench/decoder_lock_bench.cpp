// How long a thread waits for the decoder lock while a receive thread takes it again and again
// (a flood: one take per read). The receive thread gives way between reads (LetWaitersIn) or, as
// the baseline in the same run, does not. The figure is the waiter's mean and worst wait.
#include "protocol/decoder_mutex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// One read's worth of work under the lock (a few microseconds of decoding).
void Work() {
    volatile unsigned sink = 0;
    for (unsigned i = 0; i < 2000; ++i)
        sink = sink + i;
}

void Waits(benchmark::State& state) {
    const bool giveWay = state.range(0) != 0;
    TDecoderMutex lock;
    std::atomic<bool> done{false};
    std::jthread flood([&] {
        while (!done.load(std::memory_order_relaxed)) {
            {
                std::lock_guard<TDecoderMutex> g(lock);
                Work();
            }
            if (giveWay)
                lock.LetWaitersIn();
        }
    });
    using Clock = std::chrono::steady_clock;
    double worst = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        lock.lock();
        const double waited = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        lock.unlock();
        total += waited;
        worst = std::max(worst, waited);
        // The GUI thread takes the lock now and then, not in a loop.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
    state.counters["mean_wait_us"] = total / static_cast<double>(state.iterations());
    state.counters["worst_wait_us"] = worst;
}
BENCHMARK(Waits)->ArgName("give_way")->Arg(0)->Arg(1)->Iterations(2000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
