/*
 * Feeds character streams to the command assembler and checks which commands it cuts out, from a
 * "#" up to the next ";", and whether each is active. Most tests go through Cut, which collects
 * the completed commands; the assembler keeps its state between calls, so a command can be begun
 * in one call and ended in another. Finish and Reset are the two ways to end a half command from
 * outside: the first completes it, the second throws it away.
 */
#include "protocol/command_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TCut {
    std::string command;
    bool active;
    bool operator==(const TCut&) const = default;
};

// Lets gtest print readable failures; an inactive command is shown with the slash that made it so.
std::ostream& operator<<(std::ostream& os, const TCut& c) {
    return os << (c.active ? "" : "/") << '"' << c.command << '"';
}

// Does not reset the assembler, so a call goes on where the last one stopped. The count in tooLong
// is added to, not set, and the caller has to zero it.
std::vector<TCut> Cut(TCommandAssembler& a, std::string_view stream, int* tooLong = nullptr) {
    std::vector<TCut> out;
    for (char c : stream) {
        const auto r = a.Feed(c);
        if (r == TCommandAssembler::TFeed::Complete)
            out.push_back({std::string(a.Command()), a.Active()});
        else if (r == TCommandAssembler::TFeed::TooLong && tooLong)
            ++*tooLong;
    }
    return out;
}

// The previous character matters only for LF, which is dropped right after a CR and kept
// otherwise.
TEST(IsDroppedControl, KeepsCrAndLoneLfOnly) {
    const struct {
        char c;
        char previous;
        bool dropped;
    } cases[] = {
        {'\r', 'A', false}, {'\r', '\r', false}, {'\n', '\r', true},  {'\n', 'A', false}, {'\n', '#', false},
        {'\t', 'A', true},  {'\0', 'A', true},   {'\x1f', 'A', true}, {' ', 'A', false},  {'A', '\r', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDroppedControl(c.c, c.previous), c.dropped) << int(c.c) << " after " << int(c.previous);
}

TEST(CommandAssembler, CutsStreamsIntoCommands) {
    const struct {
        const char* name;
        // A std::string rather than a char pointer, so that the row with a NUL can give its length
        // and keep what follows the NUL.
        std::string stream;
        std::vector<TCut> expected;
    } cases[] = {
        {"noise around", "abc#5F1;xyz", {{"#5F1;", true}}},
        {"restart at #", "#5F1#6F2;", {{"#6F2;", true}}},
        {"slash makes inactive", "/#5F7;", {{"#5F7;", false}}},
        {"blank between slash and #", "/ #5F7;", {{"#5F7;", true}}},
        {"slash only just before #", "/x#5F7;", {{"#5F7;", true}}},
        {"restart inherits slash", "#5F1/#6F2;", {{"#6F2;", false}}},
        {"double hash", "##5F1;", {{"#5F1;", true}}},
        {"back to back", "#5F1;#6F2;/#7F3;", {{"#5F1;", true}, {"#6F2;", true}, {"#7F3;", false}}},
        {"CR LF becomes CR", std::string("#9SA\r\nB;"), {{"#9SA\rB;", true}}},
        {"CR LF LF becomes CR", std::string("#9SA\r\n\nB;"), {{"#9SA\rB;", true}}},
        {"lone LF kept", std::string("#9SA\nB;"), {{"#9SA\nB;", true}}},
        {"lone CR kept", std::string("#9SA\rB;"), {{"#9SA\rB;", true}}},
        {"TAB removed", std::string("#9SA\tB;"), {{"#9SAB;", true}}},
        {"NUL removed", std::string("#9SA\0B;", 7), {{"#9SAB;", true}}},
        {"semicolon while hunting", ";;#1F1;", {{"#1F1;", true}}},
        {"empty text", "#5S;", {{"#5S;", true}}},
    };
    for (const auto& c : cases) {
        // A fresh assembler for each case, so no slash or half command carries over. In "CR LF LF"
        // the second LF goes too: the first was never stored, so the last character kept is still
        // the CR.
        TCommandAssembler a;
        EXPECT_EQ(Cut(a, c.stream), c.expected) << c.name;
    }
}

TEST(CommandAssembler, ControlCharactersDoNotCountTowardsTheLimit) {
    std::string cmd = "#9S" + std::string(251, 'x') + ";"; // 255 characters
    // 275 characters go in but only 255 are stored, so the command still fits.
    std::string stream = cmd.substr(0, 100) + std::string(20, '\t') + cmd.substr(100);
    TCommandAssembler a;
    const auto cut = Cut(a, stream);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].command, cmd);
}

TEST(CommandAssembler, Takes255CharactersAndDrops256) {
    const std::string ok255 = "#9S" + std::string(251, 'x') + ";";
    const std::string long256 = "#9S" + std::string(252, 'x') + ";";
    ASSERT_EQ(ok255.size(), 255u);

    TCommandAssembler a;
    int tooLong = 0;
    // The 255 characters before the final ";" fill the buffer, and that ";" is the one too many.
    // The command after it must come through whole.
    auto cut = Cut(a, long256 + ok255, &tooLong);
    EXPECT_EQ(tooLong, 1);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].command, ok255);

    // The character that overflows is taken as hunting: a "#" there starts the next command.
    const std::string full = "#9S" + std::string(252, 'x'); // 255 stored, no ";"
    tooLong = 0;
    cut = Cut(a, full + "#1F2;", &tooLong);
    EXPECT_EQ(tooLong, 1);
    EXPECT_EQ(cut, (std::vector<TCut>{{"#1F2;", true}}));
}

TEST(CommandAssembler, FinishCompletesWhatWasCollected) {
    TCommandAssembler a;
    Cut(a, "#5F12");
    EXPECT_TRUE(a.Collecting());
    ASSERT_TRUE(a.Finish());
    EXPECT_EQ(a.Command(), "#5F12;");
    EXPECT_FALSE(a.Collecting());
    EXPECT_FALSE(a.Finish()); // nothing collected any more

    // A full buffer cannot take the ";" either: the command is too long and dropped.
    Cut(a, "#9S" + std::string(252, 'x'));
    // Finish fails but still ends the collecting, so the next command is cut normally.
    EXPECT_FALSE(a.Finish());
    EXPECT_EQ(Cut(a, "#1F1;"), (std::vector<TCut>{{"#1F1;", true}}));
}

TEST(CommandAssembler, ResetDropsTheTailAndForgetsTheSlash) {
    TCommandAssembler a;
    Cut(a, "#5F1");
    // Without the reset, the "2;" that follows would complete the old text to "#5F12;".
    a.Reset(); // next datagram
    EXPECT_EQ(Cut(a, "2;#6F2;"), (std::vector<TCut>{{"#6F2;", true}}));
    Cut(a, "xx/");
    // Without the reset, the slash would stand directly before the next "#" and make its command
    // inactive.
    a.Reset();
    EXPECT_EQ(Cut(a, "#7F3;"), (std::vector<TCut>{{"#7F3;", true}}));
}

} // namespace
