#pragma once
// Shared by the receive benches: a receiver that counts deliveries, and the sender's wait for
// the receiving side to catch up.
#include "protocol/receiver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

struct TCounter : TReceiver {
    std::atomic<int64_t> n{0};
    void Calculate() override { n.fetch_add(1, std::memory_order_relaxed); }
    void CalculateStr() override {}
};

// Waits until counter reaches target; gives up after a second without progress (a lost
// datagram or message) and returns how many are missing.
inline int64_t WaitCount(const std::atomic<int64_t>& counter, int64_t target) {
    int64_t last = counter.load();
    auto lastChange = std::chrono::steady_clock::now();
    for (;;) {
        int64_t now = counter.load(std::memory_order_relaxed);
        if (now >= target)
            return 0;
        if (now != last) {
            last = now;
            lastChange = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastChange > std::chrono::seconds(1)) {
            return target - now;
        }
        // Sleep rather than spin: on two shared cores a spinning sender starves the receiver.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}
