#include "protocol/buffers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string DrainChars(TCharBuffer& b) {
    std::string out;
    bool ok = false;
    b.BeginRead(ok);
    if (ok)
        while (b.Next())
            out += b.Get();
    return out;
}

std::string Letters(int n, int from = 0) {
    std::string s;
    for (int i = from; i < from + n; ++i)
        s += static_cast<char>('A' + i % 26);
    return s;
}

TEST(FixedBuffer, AFullHalfKeepsTheFirstCapacityMinusOneItems) {
    const struct {
        int added;
        int delivered;
    } cases[] = {{0, 0}, {1, 1}, {998, 998}, {999, 999}, {1000, 999}, {1005, 999}};
    for (const auto& c : cases) {
        TCharBuffer b(1000);
        const std::string in = Letters(c.added);
        b.Add(std::string_view(in));
        EXPECT_EQ(DrainChars(b), in.substr(0, c.delivered)) << c.added;
    }
}

TEST(FixedBuffer, BeginReadReportsEmptyHalvesWithoutSwapping) {
    TCharBuffer b(10);
    bool ok = true;
    b.BeginRead(ok);
    EXPECT_FALSE(ok);
    b.Add('x');
    EXPECT_EQ(DrainChars(b), "x");
    b.BeginRead(ok); // right after a complete drain
    EXPECT_FALSE(ok);
    b.Add('y'); // lands in the half that was just written again
    EXPECT_EQ(DrainChars(b), "y");
}

TEST(FixedBuffer, ItemsAddedDuringADrainComeWithTheNextOne) {
    TStringBuffer b(100);
    b.Add("one");
    b.Add("two");
    bool ok = false;
    b.BeginRead(ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(b.Next());
    EXPECT_EQ(b.Get(), "one");
    b.Add("three");
    ASSERT_TRUE(b.Next());
    EXPECT_EQ(b.Get(), "two");
    EXPECT_FALSE(b.Next());
    b.BeginRead(ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(b.Next());
    EXPECT_EQ(b.Get(), "three");
    EXPECT_FALSE(b.Next());
}

TEST(FixedBuffer, ClearEmptiesBothHalves) {
    TStringBoolBuffer b(100);
    b.Add("'#5F1;'", true);
    bool ok = false;
    b.BeginRead(ok);
    b.Add("'#6F1;'", false);
    b.Clear();
    EXPECT_FALSE(b.Next());
    b.BeginRead(ok);
    EXPECT_FALSE(ok);
    b.Add("'#7F1;'", false);
    b.Add("'#8F1;'", true);
    b.BeginRead(ok);
    ASSERT_TRUE(ok && b.Next());
    EXPECT_EQ(b.GetText(), "'#7F1;'");
    EXPECT_FALSE(b.GetBool());
    ASSERT_TRUE(b.Next());
    EXPECT_TRUE(b.GetBool());
}

TEST(ArrayBuffer, StoresRowsOfTheCurrentWidth) {
    TDoubleArrayBuffer b(100);
    EXPECT_EQ(b.Width(), 2);
    const double row1[] = {1, 2};
    const double tooLong[] = {3, 4, 5};
    const double tooShort[] = {6};
    b.Add(row1);
    b.Add(tooLong);
    b.Add(tooShort);
    bool ok = false;
    b.BeginRead(ok);
    std::vector<std::vector<double>> rows;
    while (b.Next())
        rows.emplace_back(b.Get().begin(), b.Get().end());
    EXPECT_EQ(rows, (std::vector<std::vector<double>>{{1, 2}, {3, 4}, {6, 0}}));
}

TEST(ArrayBuffer, SetWidthKeepsContentsOnlyForTheSameWidth) {
    TRealArrayBuffer b(100);
    const double row[] = {1, 2, 3};
    b.Add(row);
    b.SetWidth(2);
    bool ok = false;
    b.BeginRead(ok);
    EXPECT_TRUE(ok);
    b.Add(row);
    b.SetWidth(3);
    EXPECT_FALSE(b.Next());
    b.BeginRead(ok);
    EXPECT_FALSE(ok);
    b.Add(row);
    b.BeginRead(ok);
    ASSERT_TRUE(ok && b.Next());
    EXPECT_EQ(std::vector<double>(b.Get().begin(), b.Get().end()), (std::vector<double>{1, 2, 3}));
}

namespace {
// Adds n rows {first + i} and reads the buffer up; returns the rows read.
int AddAndReadUp(TRealArrayExtendBuffer& b, int n, int first = 0) {
    for (int i = 0; i < n; ++i) {
        const double row[] = {double(first + i)};
        b.Add(row);
    }
    bool ok = false;
    b.BeginRead(ok);
    int read = 0;
    while (ok && b.Next()) {
        EXPECT_EQ(b.Get()[0], first + read);
        ++read;
    }
    return read;
}
} // namespace

// The growing row buffer keeps every row however many arrive between two reads and pads and
// cuts rows to its width.
TEST(ArrayExtendBuffer, KeepsEveryRowOfABurst) {
    TRealArrayExtendBuffer b(10, 2);
    for (int i = 0; i < 250; ++i) {
        const double row[] = {double(i), double(-i), 99};
        b.Add(row);
    }
    const double tooShort[] = {7};
    b.Add(tooShort);
    EXPECT_EQ(b.HalfCapacity(0), 260);
    bool ok = false;
    b.BeginRead(ok);
    ASSERT_TRUE(ok);
    std::vector<std::vector<double>> rows;
    while (b.Next())
        rows.emplace_back(b.Get().begin(), b.Get().end());
    ASSERT_EQ(rows.size(), 251u);
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(rows[size_t(i)], (std::vector<double>{double(i), double(-i)})) << i;
    EXPECT_EQ(rows.back(), (std::vector<double>{7, 0}));

    for (int i = 0; i < 15; ++i)
        b.Add(tooShort);
    b.SetWidth(3); // a new width empties both halves and restores the growth step
    EXPECT_EQ(b.HalfCapacity(0), 10);
    EXPECT_EQ(b.HalfCapacity(1), 10);
    b.BeginRead(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(b.Width(), 3);
}

// A steady flow keeps the size it needs (no freeing and growing again every period); a burst's
// memory goes at the first calmer read of its half.
TEST(ArrayExtendBuffer, KeepsTheSizeOfASteadyFlowAndShrinksAfterABurst) {
    TRealArrayExtendBuffer b(10, 1);
    int next = 0;
    for (int period = 0; period < 6; ++period) {
        ASSERT_EQ(AddAndReadUp(b, 95, next), 95);
        next += 95;
        if (period >= 1) { // both halves have seen the flow
            EXPECT_EQ(b.HalfCapacity(0), 100) << period;
            EXPECT_EQ(b.HalfCapacity(1), 100) << period;
        }
    }
    // A burst into one half, then calm periods: each half shrinks when a read used less than
    // half of it, to what that read needed.
    ASSERT_EQ(AddAndReadUp(b, 1000, next), 1000);
    const int burstHalf = b.HalfCapacity(0) > 100 ? 0 : 1;
    EXPECT_EQ(b.HalfCapacity(burstHalf), 1010);
    next += 1000;
    for (int period = 0; period < 2; ++period, next += 3)
        ASSERT_EQ(AddAndReadUp(b, 3, next), 3);
    EXPECT_EQ(b.HalfCapacity(0), 10);
    EXPECT_EQ(b.HalfCapacity(1), 10);
}

TEST(CellArrayExtendBuffer, GrowsInStepsAndShrinksAtACalmerRead) {
    TCellArrayExtendBuffer b(10, 2);
    for (int i = 0; i < 25; ++i) {
        b.Lock();
        b.SetNumber(0, i);
        b.SetText(1, "row" + std::to_string(i));
        b.SetText(2, "beyond the width");
        b.SetNumber(-1, 7);
        b.Commit();
    }
    EXPECT_EQ(b.HalfCapacity(0), 30);
    bool ok = false;
    b.BeginRead(ok);
    ASSERT_TRUE(ok);
    int rows = 0;
    while (b.Next()) {
        EXPECT_EQ(b.GetKind(0), TCellKind::Number);
        EXPECT_DOUBLE_EQ(b.GetNumber(0), rows);
        EXPECT_EQ(b.GetKind(1), TCellKind::Text);
        EXPECT_EQ(b.GetText(1), "row" + std::to_string(rows));
        EXPECT_EQ(b.GetText(2), "");
        ++rows;
    }
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(b.HalfCapacity(0), 30); // what the read needed stays for the next period

    // Two calm periods: the row written into the reused half shows nothing of the old rows, and
    // that half shrinks back once read.
    for (int period = 0; period < 2; ++period) {
        b.Lock();
        b.SetText(0, "next");
        b.Commit();
        b.BeginRead(ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(b.Next());
        EXPECT_EQ(b.GetText(0), "next");
        EXPECT_EQ(b.GetKind(1), TCellKind::Number); // a cell left unset does not show an old row
        EXPECT_DOUBLE_EQ(b.GetNumber(1), 0);
        EXPECT_FALSE(b.Next());
    }
    EXPECT_EQ(b.HalfCapacity(0), 10);
}

TEST(CellArrayExtendBuffer, ClearAndSetWidthRestoreTheGrowthStep) {
    TCellArrayExtendBuffer b(10, 2);
    for (int i = 0; i < 15; ++i) {
        b.Lock();
        b.Commit();
    }
    EXPECT_EQ(b.HalfCapacity(0), 20);
    b.Clear();
    EXPECT_EQ(b.HalfCapacity(0), 10);
    bool ok = true;
    b.BeginRead(ok);
    EXPECT_FALSE(ok);

    b.Lock();
    b.SetNumber(1, 5);
    b.Commit();
    b.SetWidth(2); // same width: contents kept
    b.SetWidth(3);
    b.BeginRead(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(b.Width(), 3);
}

// One producer adds numbered items while the consumer drains; every item arrives once, in
// order, as long as the consumer keeps up (a half never fills in this test).
TEST(BufferConcurrency, ProducerAndConsumerHandOverEveryItemInOrder) {
    constexpr int kItems = 20000;
    TRealArrayBuffer b(kItems + 1, 1);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) {
            const double v = i;
            b.Add(std::span<const double>(&v, 1));
        }
        done = true;
    });
    std::vector<int> got;
    got.reserve(kItems);
    bool ok = false;
    for (;;) {
        const bool finished = done.load();
        b.BeginRead(ok);
        if (ok)
            while (b.Next())
                got.push_back(static_cast<int>(b.Get()[0]));
        if (finished && !ok)
            break;
    }
    producer.join();
    ASSERT_EQ(got.size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
        ASSERT_EQ(got[i], i);
}

// Several producers into a small fixed buffer: items may be lost when a half fills, but what
// arrives is intact, in each producer's order, and never more than capacity - 1 per drain.
TEST(BufferConcurrency, SeveralProducersIntoASmallBuffer) {
    constexpr int kProducers = 3;
    constexpr int kPerProducer = 5000;
    TStringBuffer b(16);
    std::atomic<int> running{kProducers};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
                b.Add(std::to_string(p) + ":" + std::to_string(i));
            --running;
        });
    int last[kProducers] = {-1, -1, -1};
    int total = 0;
    for (;;) {
        const bool finished = running.load() == 0;
        bool ok = false;
        b.BeginRead(ok);
        int inDrain = 0;
        while (ok && b.Next()) {
            const std::string& s = b.Get();
            const int p = s[0] - '0';
            const int i = std::stoi(s.substr(2));
            ASSERT_TRUE(p >= 0 && p < kProducers) << s;
            EXPECT_GT(i, last[p]) << s;
            last[p] = i;
            ++inDrain;
            ++total;
        }
        EXPECT_LE(inDrain, 15);
        if (finished && !ok)
            break;
    }
    for (auto& t : producers)
        t.join();
    EXPECT_GT(total, 0);
}

} // namespace
