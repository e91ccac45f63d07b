/*
 * Runs a thread that sleeps until switched on, then polls the clock and hands the handler the
 * elapsed running time whenever an interval has passed. stateLock_ guards the schedule that
 * callers and thread share. Stopping stores the elapsed time, and the next start goes on from it.
 */
#include "protocol/compare_timer.h"

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

TCompareTimer::TCompareTimer(TTickHandler handler, int intervalMs, TClock clock)
    : clock_(std::move(clock)), interval_(intervalMs), handler_(std::move(handler)),
      thread_([this](std::stop_token stop) { Body(stop); }) {}

TCompareTimer::~TCompareTimer() {
    thread_.request_stop();
    if (thread_.joinable())
        thread_.join();
}

int64_t TCompareTimer::SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TCompareTimer::SetRunning(bool on) {
    {
        // Without the lock the change could fall between the thread's check and its wait, and the
        // notification would be lost.
        std::lock_guard<std::mutex> guard(stateLock_);
        running_.store(on);
    }
    wake_.notify_all();
}

void TCompareTimer::Reset() {
    std::lock_guard<std::mutex> guard(stateLock_);
    schedule_.Reset(Now());
}

int64_t TCompareTimer::StoppedElapsed() {
    std::lock_guard<std::mutex> guard(stateLock_);
    return schedule_.pausedElapsed;
}

void TCompareTimer::SetStoppedElapsed(int64_t ms) {
    // Takes effect at the next start; while running, the coming stop overwrites it.
    std::lock_guard<std::mutex> guard(stateLock_);
    schedule_.pausedElapsed = ms;
}

void TCompareTimer::SetTickHandler(TTickHandler handler) {
    std::lock_guard<std::mutex> guard(handlerLock_);
    handler_ = std::move(handler);
}

void TCompareTimer::Body(std::stop_token stop) {
    std::unique_lock<std::mutex> lock(stateLock_);
    while (!stop.stop_requested()) {
        // Stopped: look again every 100 ms, or at once when switched on or asked to end.
        if (!wake_.wait_for(lock, stop, 100ms, [this] { return running_.load(); }))
            continue;
        schedule_.Start(Now());
        int64_t now = schedule_.nextStart;
        while (running_.load() && !stop.stop_requested()) {
            now = Now();
            int64_t elapsed = 0;
            const int64_t interval = std::max(interval_.load(), 1);
            // Interval 1000, started at 5000, first polled at 7003: two ticks follow back to back,
            // moving nextStart to 6000, then 7000.
            if (schedule_.Poll(now, interval, elapsed)) {
                // Released so the handler may call SetRunning or Reset; it must not call
                // SetTickHandler, which needs handlerLock_.
                lock.unlock();
                {
                    std::lock_guard<std::mutex> guard(handlerLock_);
                    if (handler_)
                        handler_(elapsed);
                }
                lock.lock();
            } else {
                wake_.wait_for(lock, stop, 5ms, [this] { return !running_.load(); });
            }
        }
        schedule_.Stop(now);
    }
}
