// The bulk scan (TCommandAssembler::FeedRun, ScanReceived) against the assembler fed one
// character at a time, on random streams cut into random reads; the sliced scan (ScanSliced)
// against the plain one.
#include "protocol/command_assembler.h"
#include "protocol/receive_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using TFeed = TCommandAssembler::TFeed;

// What a scan reports, in order: commands with their active flag, too-long drops (with the
// position in the stream), raw pieces for the terminal page and where each read ended.
struct TEvent {
    char kind; // 'C' command, 'L' too long, 'R' raw piece, 'E' end of a read
    std::string text;
    bool active = true;
    size_t at = 0;
    bool operator==(const TEvent&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TEvent& e) {
    return os << e.kind << '@' << e.at << (e.active ? " " : " /") << '"' << e.text << '"';
}

// The scan as it was before the bulk path: one Feed per character.
size_t ScanOneByOne(TCommandAssembler& assembler, std::string_view data, bool stopAtTooLong, bool monitored,
                    std::vector<TEvent>& out, size_t base) {
    size_t shown = 0;
    size_t i = 0;
    for (; i < data.size(); ++i) {
        const TFeed r = assembler.Feed(data[i]);
        if (r == TFeed::Complete) {
            if (monitored) {
                out.push_back({'R', std::string(data.substr(shown, i + 1 - shown)), true, base + shown});
                shown = i + 1;
            }
            out.push_back({'C', std::string(assembler.Command()), assembler.Active(), base + i});
        } else if (r == TFeed::TooLong) {
            out.push_back({'L', {}, true, base + i});
            if (stopAtTooLong)
                break;
        }
    }
    if (monitored && i > shown)
        out.push_back({'R', std::string(data.substr(shown, i - shown)), true, base + shown});
    return i;
}

// The same through FeedRun directly, so too-long drops are seen even without stopAtTooLong.
size_t ScanInRuns(TCommandAssembler& assembler, std::string_view data, bool stopAtTooLong,
                  std::vector<TEvent>& out, size_t base) {
    size_t i = 0;
    while (i < data.size()) {
        TFeed r = TFeed::None;
        const size_t took = assembler.FeedRun(data.substr(i), r);
        EXPECT_GT(took, 0u);
        i += took;
        if (r == TFeed::Complete) {
            out.push_back({'C', std::string(assembler.Command()), assembler.Active(), base + i - 1});
        } else if (r == TFeed::TooLong) {
            out.push_back({'L', {}, true, base + i - 1});
            if (stopAtTooLong)
                return i - 1;
        } else {
            EXPECT_EQ(i, data.size()) << "FeedRun stopped early without a result";
        }
    }
    return i;
}

struct TProfile {
    const char* name;
    uint32_t seed;
    // Relative weights of the pieces a stream is made of.
    int commands, noise, controls, slashes, hashes, semicolons, overlong, highBytes;
    size_t minRead, maxRead;
    bool datagrams; // every read is a datagram: Reset before it, scanning stops at a too-long
};

std::string RandomStream(const TProfile& p, std::mt19937& rng, size_t pieces) {
    static const char* const kCommands[] = {"#5F12,3;", "#25STest;", "#0SHallo;", "#123F-1e5;", "#5F;", "#;"};
    static const char kControls[] = {'\r', '\n', '\t', '\0', '\x1f', '\x1b', '\r', '\n'};
    const int weights[] = {p.commands, p.noise,      p.controls, p.slashes,
                           p.hashes,   p.semicolons, p.overlong, p.highBytes};
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    std::uniform_int_distribution<int> any(0, 1 << 20);
    std::string s;
    for (size_t k = 0; k < pieces; ++k) {
        switch (pick(rng)) {
        case 0:
            s += kCommands[any(rng) % std::size(kCommands)];
            break;
        case 1:
            s += static_cast<char>('a' + any(rng) % 26);
            break;
        case 2:
            s += kControls[any(rng) % std::size(kControls)];
            break;
        case 3:
            s += '/';
            break;
        case 4:
            s += '#';
            break;
        case 5:
            s += ';';
            break;
        case 6: {
            // Around the limit of 255 stored characters, sometimes with controls inside that do
            // not count, sometimes without an end.
            const int length = 245 + any(rng) % 20;
            std::string cmd = "#9S";
            for (int i = 0; i < length; ++i)
                cmd += any(rng) % 40 == 0 ? kControls[any(rng) % std::size(kControls)] : 'x';
            if (any(rng) % 4 != 0)
                cmd += ';';
            s += cmd;
            break;
        }
        default:
            s += static_cast<char>(0x80 + any(rng) % 128);
            break;
        }
    }
    return s;
}

TEST(ReceiveScan, BulkPathCutsLikeTheCharacterPath) {
    const TProfile profiles[] = {
        {"commands in noise", 1, 10, 10, 0, 0, 0, 0, 0, 0, 1, 16, false},
        {"controls and CR LF", 2, 10, 3, 10, 0, 0, 0, 0, 0, 1, 7, false},
        {"slashes before hashes", 3, 5, 2, 1, 8, 8, 3, 0, 1, 1, 5, false},
        {"overlong commands", 4, 3, 1, 1, 1, 1, 1, 4, 0, 1, 600, false},
        {"everything, one byte per read", 5, 6, 3, 3, 3, 3, 3, 1, 2, 1, 1, false},
        {"everything, large reads", 6, 6, 3, 3, 3, 3, 3, 1, 2, 1000, 5000, false},
        {"datagrams", 7, 6, 3, 3, 3, 3, 3, 1, 2, 1, 300, true},
        {"datagrams with overlong commands", 8, 2, 1, 1, 1, 1, 1, 4, 0, 200, 1200, true},
    };
    for (const TProfile& p : profiles) {
        std::mt19937 rng(p.seed);
        std::uniform_int_distribution<size_t> readSize(p.minRead, p.maxRead);
        size_t tooLong = 0;
        for (int round = 0; round < 40; ++round) {
            const std::string stream = RandomStream(p, rng, 400);
            TCommandAssembler byChar, inRuns, scanned;
            std::vector<TEvent> expected, runs, got;
            size_t commands = 0;
            for (size_t at = 0; at < stream.size();) {
                const std::string_view read = std::string_view(stream).substr(at, readSize(rng));
                if (p.datagrams) {
                    byChar.Reset();
                    inRuns.Reset();
                    scanned.Reset();
                }
                const bool monitored = round % 2 == 1;
                const size_t took = ScanOneByOne(byChar, read, p.datagrams, monitored, expected, at);
                expected.push_back({'E', {}, byChar.Collecting(), at + took});
                const size_t tookInRuns = ScanInRuns(inRuns, read, p.datagrams, runs, at);
                runs.push_back({'E', {}, inRuns.Collecting(), at + tookInRuns});
                const size_t tookScanned = ScanReceived(
                    scanned, read, p.datagrams, monitored,
                    [&](std::string_view raw) {
                        got.push_back({'R', std::string(raw), true,
                                       at + static_cast<size_t>(raw.data() - read.data())});
                    },
                    [&](std::string_view command, bool active) {
                        got.push_back({'C', std::string(command), active, 0});
                    });
                got.push_back({'E', {}, scanned.Collecting(), at + tookScanned});
                at += read.size();
            }
            // The serial thread ends a stream with Finish; the result must agree too.
            if (!p.datagrams) {
                EXPECT_EQ(byChar.Finish(), inRuns.Finish()) << p.name << " round " << round;
                EXPECT_EQ(byChar.Command(), inRuns.Command()) << p.name << " round " << round;
            }

            // FeedRun sees every event, too-long drops included, at the same character.
            std::vector<TEvent> noRaw;
            for (const TEvent& e : expected) {
                if (e.kind != 'R')
                    noRaw.push_back(e);
                tooLong += e.kind == 'L';
            }
            ASSERT_EQ(runs, noRaw) << p.name << " round " << round;

            // ScanReceived hands on the same commands and raw pieces and ends each read at the
            // same place; the position of a command is not part of what it reports.
            std::vector<TEvent> reported;
            for (TEvent e : expected) {
                if (e.kind == 'L')
                    continue;
                if (e.kind == 'C') {
                    e.at = 0;
                    ++commands;
                }
                reported.push_back(e);
            }
            for (TEvent& e : got) {
                if (e.kind == 'C')
                    e.at = 0;
            }
            ASSERT_EQ(got, reported) << p.name << " round " << round;
            EXPECT_GT(commands, 0u) << p.name << ": the profile yields no commands";
        }
        if (p.overlong > 0) {
            EXPECT_GT(tooLong, 0u) << p.name << ": the profile yields no overlong commands";
        }
    }
}

// A lock that writes what happens to it into the same log as the scan's commands.
struct TLoggedLock {
    std::vector<std::string>& log;
    bool held = false;
    void lock() {
        EXPECT_FALSE(held);
        held = true;
        log.push_back("lock");
    }
    void unlock() {
        EXPECT_TRUE(held);
        held = false;
        log.push_back("unlock");
    }
    void LetWaitersIn() {
        EXPECT_FALSE(held) << "gives way while holding the lock";
        log.push_back("way");
    }
};

// Commands numbered from first, at least bytes long; with pad, blanks fill up to exactly pad.
std::string Commands(int first, size_t bytes, size_t pad = 0) {
    std::string s;
    for (int i = first; s.size() < bytes; ++i)
        s += "#" + std::to_string(i % 7 + 1) + "F" + std::to_string(i) + ";";
    if (pad > s.size())
        s.resize(pad, ' ');
    return s;
}

// Datagrams or messages under one hold: the same commands and raw characters as scanning each
// whole, every command under the lock, and the lock let go (with way given) after every full
// slice, also within one datagram and across a command that spans the slice's end.
TEST(ScanSliced, GivesWayBetweenSlicesAndLosesNothing) {
    const std::string overlong = "#1S" + std::string(300, 'a') + ";";
    const struct {
        const char* what;
        std::vector<std::string> datagrams;
    } cases[] = {
        {"one large message", {Commands(1, 3 * kLockSliceBytes + 100)}},
        {"exactly one slice", {Commands(1, kLockSliceBytes - 20, kLockSliceBytes)}},
        {"small datagrams share slices", std::vector<std::string>(90, Commands(5, 100))},
        {"too long in the second slice ends that message only",
         {Commands(1, kLockSliceBytes + 50) + overlong + Commands(9, 2 * kLockSliceBytes), Commands(3, 50)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool monitored : {false, true}) {
            std::vector<std::string> expected;
            std::string expectedRaw;
            size_t expectedTaken = 0;
            TCommandAssembler whole;
            for (const std::string& d : c.datagrams) {
                whole.Reset();
                expectedTaken += ScanReceived(
                    whole, d, true, monitored, [&](std::string_view raw) { expectedRaw += raw; },
                    [&](std::string_view command, bool) { expected.push_back("C " + std::string(command)); });
            }

            std::vector<std::string> log;
            std::string raw;
            size_t taken = 0;
            TLoggedLock lock{log};
            {
                TSlicedLock<TLoggedLock> hold(lock);
                TCommandAssembler sliced;
                for (const std::string& d : c.datagrams) {
                    sliced.Reset();
                    taken += ScanSliced(
                        hold, sliced, d, true, monitored, [&](std::string_view r) { raw += r; },
                        [&](std::string_view command, bool) {
                            EXPECT_TRUE(lock.held);
                            log.push_back("C " + std::string(command));
                        });
                }
            }
            EXPECT_FALSE(lock.held);
            EXPECT_EQ(taken, expectedTaken);
            EXPECT_EQ(raw, monitored ? expectedRaw : "");

            std::vector<std::string> commands;
            size_t ways = 0;
            for (const std::string& e : log) {
                if (e[0] == 'C')
                    commands.push_back(e);
                ways += e == "way";
            }
            EXPECT_EQ(commands, expected);
            ASSERT_GE(log.size(), 3u);
            EXPECT_EQ(log.front(), "lock");
            EXPECT_EQ(log[log.size() - 2], "unlock");
            EXPECT_EQ(log.back(), "way");
            // Way given after each full slice that more bytes follow, and once at the end.
            EXPECT_EQ(ways, (taken - 1) / kLockSliceBytes + 1);
        }
    }
}

} // namespace
