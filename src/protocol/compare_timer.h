#pragma once
// The time chart's tick thread: ticks on a fixed schedule base + k * interval without drift and
// reports the running time since Reset with stopped periods left out.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// The schedule arithmetic of TCompareTimer, kept apart from the thread so it can be checked
// with made-up clock values. All times in milliseconds of a monotonic clock.
struct TTickSchedule {
    int64_t base = 0;          // clock value that corresponds to elapsed time 0
    int64_t nextStart = 0;     // scheduled start of the current period
    int64_t pausedElapsed = 0; // running time accumulated before the last stop

    void Start(int64_t now) {
        nextStart = now;
        base = nextStart - pausedElapsed;
    }
    // A tick is due when a whole interval has passed since the scheduled start; the schedule
    // then moves on by one interval, so missed ticks follow back to back.
    bool Poll(int64_t now, int64_t interval, int64_t& elapsed) {
        if (now - nextStart < interval)
            return false;
        nextStart += interval;
        elapsed = now - base;
        return true;
    }
    void Stop(int64_t lastNow) { pausedElapsed = lastNow - base; }
    void Reset(int64_t now) {
        pausedElapsed = 0;
        nextStart = base = now;
    }
};

// The time chart's tick thread (it compares the clock with its schedule); not a Qt timer.
class TCompareTimer {
public:
    using TTickHandler = std::function<void(int64_t elapsedMs)>;
    using TClock = std::function<int64_t()>; // milliseconds, monotonic

    // The thread starts at once and waits until SetRunning(true). Without a clock the steady
    // clock is used.
    explicit TCompareTimer(TTickHandler handler = {}, int intervalMs = 1000, TClock clock = {});
    // Ends the thread; a tick handler running at that moment is waited for.
    ~TCompareTimer();
    TCompareTimer(const TCompareTimer&) = delete;
    TCompareTimer& operator=(const TCompareTimer&) = delete;

    void SetRunning(bool on);
    bool Running() const { return running_.load(); }
    // Elapsed time back to 0.
    void Reset();
    // The running time accumulated while stopped, and setting it (a chart read in anew goes on
    // where the one it replaces stood).
    int64_t StoppedElapsed();
    void SetStoppedElapsed(int64_t ms);
    // Intervals below 1 ms count as 1 ms.
    void SetInterval(int ms) { interval_.store(ms); }
    int Interval() const { return interval_.load(); }
    // Called in the timer's thread; may be replaced while the timer runs.
    void SetTickHandler(TTickHandler handler);

    static int64_t SteadyMilliseconds();

private:
    void Body(std::stop_token stop);
    int64_t Now() const { return clock_ ? clock_() : SteadyMilliseconds(); }

    TClock clock_;
    std::atomic<int> interval_;
    std::atomic<bool> running_{false};
    std::mutex stateLock_; // schedule and wake-ups
    std::condition_variable_any wake_;
    TTickSchedule schedule_;
    std::mutex handlerLock_; // held while the handler runs
    TTickHandler handler_;
    std::jthread thread_; // last: ends before the members it uses
};
