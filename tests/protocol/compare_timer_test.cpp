#include "protocol/compare_timer.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Polls a schedule at the given clock values and returns the elapsed times it reported.
std::vector<int64_t> Ticks(TTickSchedule& s, int64_t interval, std::initializer_list<int64_t> polls) {
    std::vector<int64_t> out;
    for (int64_t now : polls) {
        int64_t elapsed = 0;
        while (s.Poll(now, interval, elapsed))
            out.push_back(elapsed);
    }
    return out;
}

TEST(TickSchedule, StoppedPeriodsAreLeftOutOfTheElapsedTime) {
    TTickSchedule s;
    s.Start(10'000);
    EXPECT_EQ(Ticks(s, 1000, {10'500, 11'000, 12'003}), (std::vector<int64_t>{1000, 2003}));
    s.Stop(12'500); // stopped after 2.5 s
    s.Start(50'000);
    EXPECT_EQ(Ticks(s, 1000, {50'200, 51'000}), (std::vector<int64_t>{3500})); // 2500 + 1000
    EXPECT_EQ(Ticks(s, 1000, {51'700}), (std::vector<int64_t>{}));
}

TEST(TickSchedule, KeepsAFixedScheduleAndCatchesUpAfterAStall) {
    TTickSchedule s;
    s.Start(0);
    // Late polls do not shift the schedule: ticks stay due at 100, 200, 300 ...
    EXPECT_EQ(Ticks(s, 100, {130, 199, 205}), (std::vector<int64_t>{130, 205}));
    // A stall of 450 ms delivers the missed ticks back to back.
    EXPECT_EQ(Ticks(s, 100, {655}), (std::vector<int64_t>{655, 655, 655, 655}));
    EXPECT_EQ(s.nextStart, 600);
}

TEST(TickSchedule, ResetStartsTheElapsedTimeAgain) {
    TTickSchedule s;
    s.Start(0);
    Ticks(s, 100, {250});
    s.Reset(300);
    EXPECT_EQ(Ticks(s, 100, {399, 400}), (std::vector<int64_t>{100}));
    s.Stop(450);
    s.Reset(1000); // while stopped: the earlier running time is forgotten
    s.Start(2000);
    EXPECT_EQ(Ticks(s, 100, {2100}), (std::vector<int64_t>{100}));
}

// The thread with the real clock: only orderings and generous bounds, no tight timing.
struct TTickLog {
    void Add(int64_t e) {
        std::lock_guard<std::mutex> g(m);
        ticks.push_back(e);
        cv.notify_all();
    }
    bool WaitFor(size_t n, std::chrono::milliseconds timeout = 10s) {
        std::unique_lock<std::mutex> g(m);
        return cv.wait_for(g, timeout, [&] { return ticks.size() >= n; });
    }
    std::vector<int64_t> Copy() {
        std::lock_guard<std::mutex> g(m);
        return ticks;
    }
    std::mutex m;
    std::condition_variable cv;
    std::vector<int64_t> ticks;
};

TEST(CompareTimer, TicksOnlyWhileRunningAndLeavesPausesOut) {
    TTickLog log;
    TCompareTimer timer([&](int64_t e) { log.Add(e); }, 20);
    std::this_thread::sleep_for(60ms); // three intervals in which a running timer would tick
    EXPECT_TRUE(log.Copy().empty());   // created stopped

    timer.SetRunning(true);
    ASSERT_TRUE(log.WaitFor(3));
    timer.SetRunning(false);
    // A tick whose handler was under way when the timer stopped may still land, no other: the
    // thread looks at the flag before each tick. The pause is the time under test, not a wait.
    const size_t atStop = log.Copy().size();
    std::this_thread::sleep_for(1000ms);
    const auto beforePause = log.Copy();
    EXPECT_LE(beforePause.size(), atStop + 1); // no ticks while stopped (50 if it ran on)

    timer.SetRunning(true);
    ASSERT_TRUE(log.WaitFor(beforePause.size() + 1));
    timer.SetRunning(false);
    const auto all = log.Copy();
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i], all[i - 1]);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_GE(all[i], static_cast<int64_t>(20 * (i + 1))) << i;
    // The first tick after the pause counts on from before it, not across the 1 s pause.
    EXPECT_LT(all[beforePause.size()] - beforePause.back(), 700);
}

TEST(CompareTimer, UsesAnInjectedClockAndEndsItsThreadWhenDestroyed) {
    std::atomic<int64_t> now{5000};
    std::atomic<int> reads{0};
    TTickLog log;
    {
        TCompareTimer timer([&](int64_t e) { log.Add(e); }, 1000,
                            [&] {
                                ++reads;
                                return now.load();
                            });
        EXPECT_EQ(timer.Interval(), 1000);
        timer.SetRunning(true);
        // Wait until the thread took its start time and polled once, all at 5000.
        ASSERT_TRUE(WaitFor([&] { return reads.load() >= 2; }));
        now = 6000;
        ASSERT_TRUE(log.WaitFor(1));
        now = 7500;
        ASSERT_TRUE(log.WaitFor(2));
        EXPECT_EQ(log.Copy(), (std::vector<int64_t>{1000, 2500}));
        timer.Reset(); // elapsed 0 at 7500
        timer.SetInterval(100);
        now = 7600;
        ASSERT_TRUE(log.WaitFor(3));
        EXPECT_EQ(log.Copy().back(), 100);
        // Destroyed while running: the destructor ends the thread.
    }
    TCompareTimer idle; // never started: still ends promptly
}

} // namespace
