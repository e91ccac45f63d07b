#pragma once
// The decoder lock: a recursive mutex that also knows which thread holds it, so that code which is
// only safe under it (the interpreter's shared value stack, deliveries to instruments) can check,
// in debug builds, that it really runs there.
//
// The mutex is not fair: a receive thread that lets go and takes it again at once for its next
// read usually wins against a thread the release has only just woken, so under a flood the GUI
// thread and the other ports' threads could wait for a long run of reads. Receive threads
// therefore call LetWaitersIn between reads, and between slices of a long datagram or message
// (TSlicedLock in receive_scan.h).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

class TDecoderMutex {
public:
    void lock() {
        waiting_.fetch_add(1, std::memory_order_relaxed);
        mutex_.lock();
        waiting_.fetch_sub(1, std::memory_order_relaxed);
        Taken();
    }
    bool try_lock() {
        if (!mutex_.try_lock())
            return false;
        Taken();
        return true;
    }
    void unlock() {
        if (--depth_ == 0)
            owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

    // For a thread that does not hold the lock and is about to take it again: if other threads
    // wait for it, gives way until one of them got it (bounded, so a waiter that cannot run soon
    // does not stall the caller for long).
    void LetWaitersIn() {
        if (waiting_.load(std::memory_order_relaxed) == 0)
            return;
        const std::uint32_t before = takes_.load(std::memory_order_relaxed);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (takes_.load(std::memory_order_relaxed) == before && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }

    // First-level takes so far (wrapping). A thread that holds the lock sees it unchanged until it
    // lets go; a long decode that gave way in between sees it grow.
    std::uint32_t Takes() const { return takes_.load(std::memory_order_relaxed); }

    // Whether the calling thread holds the lock. Exact for the calling thread: only the owner
    // writes its own id, and it clears it before letting go.
    bool HeldByThisThread() const {
        return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    void Taken() {
        if (depth_++ == 0) {
            owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
            takes_.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::recursive_mutex mutex_;
    std::atomic<int> waiting_{0};         // threads inside lock(), not yet holding
    std::atomic<std::uint32_t> takes_{0}; // first-level takes so far
    int depth_ = 0;                       // changed only by the thread holding the mutex
    std::atomic<std::thread::id> owner_{};
};
