#pragma once
// The decoder lock: a recursive mutex that also knows which thread holds it, so that code which is
// only safe under it (the interpreter's shared value stack, deliveries to instruments) can check,
// in debug builds, that it really runs there.
#include <atomic>
#include <mutex>
#include <thread>

class TDecoderMutex {
public:
    void lock() {
        mutex_.lock();
        if (depth_++ == 0)
            owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    bool try_lock() {
        if (!mutex_.try_lock())
            return false;
        if (depth_++ == 0)
            owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }
    void unlock() {
        if (--depth_ == 0)
            owner_.store(std::thread::id(), std::memory_order_relaxed);
        mutex_.unlock();
    }

    // Whether the calling thread holds the lock. Exact for the calling thread: only the owner
    // writes its own id, and it clears it before letting go.
    bool HeldByThisThread() const {
        return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

private:
    std::recursive_mutex mutex_;
    int depth_ = 0; // changed only by the thread holding the mutex
    std::atomic<std::thread::id> owner_{};
};
