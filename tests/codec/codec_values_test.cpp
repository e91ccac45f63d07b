// Value texts of every entry type: what is read, what is refused, and how values are written.
#include "codec/entries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// One row of a parse table. The optional keeps a refusal apart from every real value: for colours
// "-1" is accepted as 0xFFFFFFFF, so no number could stand for "refused". An empty {} in a row
// becomes nullopt.
template <class V> struct TCase {
    const char* text;
    std::optional<V> expected; // nullopt: the text is refused
};

// V is named at each call because it cannot be deduced from a braced table. What Parse leaves in v
// after a refusal is not checked here.
template <class V, class Parse> void CheckParse(const std::vector<TCase<V>>& cases, Parse parse) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        V v{};
        bool ok = parse(c.text, v);
        EXPECT_EQ(ok, c.expected.has_value());
        // Both conditions are needed: a text accepted against the table has already failed above,
        // and reading an empty optional would be undefined.
        if (ok && c.expected) {
            EXPECT_EQ(v, *c.expected);
        }
    }
}

template <class V, class Format>
void CheckFormat(const std::vector<std::pair<V, const char*>>& cases, Format format) {
    for (const auto& [value, text] : cases) {
        // A fresh string per row, so no row depends on what the one before it wrote.
        std::string out;
        format(value, out);
        EXPECT_EQ(out, text);
    }
}

TEST(CodecValues, Integer) {
    // The limits are tested from both sides: 2147483647 passes and 2147483648 is refused, as is a
    // number too long even for 64 bits. The whole text must be the number, so a blank at either
    // end refuses it.
    CheckParse<int32_t>({{"12", 12},
                         {"-7", -7},
                         {"0", 0},
                         {"2147483647", 2147483647},
                         {"-2147483648", std::numeric_limits<int32_t>::min()},
                         {"2147483648", {}},
                         {"99999999999999999999", {}},
                         {"+5", {}},
                         {" 5", {}},
                         {"5 ", {}},
                         {"1e3", {}},
                         {"", {}},
                         {"-", {}}},
                        TFLEInteger::Parse);
    // The smallest value is the hard one: its magnitude, 2147483648, does not fit in int32_t, so
    // negating it before writing the digits would overflow.
    CheckFormat<int32_t>({{-12, "-12"}, {0, "0"}, {std::numeric_limits<int32_t>::min(), "-2147483648"}},
                         TFLEInteger::Format);
}

TEST(CodecValues, Real) {
    // Comma and dot both serve as decimal separator, but only one may appear. "1E400" is refused
    // because it lies beyond the range of a double, and the words "nan" and "inf" are no numbers
    // here.
    CheckParse<double>({{"12,5", 12.5},
                        {"12.5", 12.5},
                        {"0,5", 0.5},
                        {"0.5", 0.5},
                        {"-1,5E20", -1.5e20},
                        {"1E-5", 1e-5},
                        {"1E400", {}},
                        {"1,2,3", {}},
                        {"abc", {}},
                        {"nan", {}},
                        {"inf", {}},
                        {"", {}}},
                       TFLEReal::Parse);
    // Writing uses the comma only, and exponents carry neither plus sign nor padding. 0.1 + 0.2 is
    // 0.30000000000000004 as a double and comes out as "0,3", so the text is rounded and need not
    // read back to the same bits.
    CheckFormat<double>(
        {{12.5, "12,5"}, {0.5, "0,5"}, {-3, "-3"}, {1e20, "1E20"}, {1e-5, "1E-5"}, {0.1 + 0.2, "0,3"}},
        TFLEReal::Format);
}

TEST(CodecValues, Bool) {
    // Case matters, and "trueish" shows that letters after "true" are tolerated.
    CheckParse<bool>({{"true", true},
                      {"trueish", true},
                      {"false", false},
                      {"True", {}},
                      {"FALSE", {}},
                      {"1", {}},
                      {"", {}}},
                     TFLEBool::Parse);
    CheckFormat<bool>({{true, "true"}, {false, "false"}}, TFLEBool::Format);
}

TEST(CodecValues, Color) {
    // Hex after "$" may use all 32 bits, while decimal follows the signed range: "-1" gives
    // 0xFFFFFFFF, yet "4294967295", the same bits unsigned, is refused.
    CheckParse<uint32_t>({{"$00C0C0C0", 0xC0C0C0u},
                          {"$ff", 0xFFu},
                          {"16777215", 0xFFFFFFu},
                          {"-1", 0xFFFFFFFFu},
                          {"$FFFFFFFF", 0xFFFFFFFFu},
                          {"$1FFFFFFFF", {}},
                          {"4294967295", {}},
                          {"$", {}},
                          {"$GG", {}},
                          {"$-1", {}},
                          {"12a", {}},
                          {"", {}}},
                         TFLEColor::Parse);
    // Always eight upper-case hex digits, padded with zeros on the left.
    CheckFormat<uint32_t>({{0xC0C0C0u, "$00C0C0C0"}, {0xFFFFFFu, "$00FFFFFF"}, {0xABCDEF12u, "$ABCDEF12"}},
                          TFLEColor::Format);
}

TEST(CodecValues, String) {
    // Only the outer pair of quotes is removed; inner quotes stay and need no escape. A lone quote
    // is refused, since it cannot both open and close the text. Blanks inside the quotes survive
    // reading, though Format drops them at the ends.
    CheckParse<std::string>({{"\"Level\"", "Level"},
                             {"\"\"", ""},
                             {"\"say \"hi\"\"", "say \"hi\""},
                             {"\"  padded \"", "  padded "},
                             {"\"", {}},
                             {"Level", {}},
                             {"\"Level", {}},
                             {"Level\"", {}}},
                            TFLEString::Parse);
    // Blanks at the ends are lost; a text holding quotes is still written in quotes.
    CheckFormat<std::string>(
        {{"Level", "\"Level\""}, {"  a b \t", "\"a b\""}, {"say \"hi\"", "\"say \"hi\"\""}, {"", "\"\""}},
        TFLEString::Format);
}

TEST(CodecValues, IntXY) {
    // x and y count only when ok is true; the zeros in refused rows are fillers.
    struct TXY {
        const char* text;
        bool ok;
        int32_t x, y;
    };
    const TXY cases[] = {{"x=20 y=30", true, 20, 30},
                         {"x=5,y=6", true, 5, 6},     // any one character separates
                         {"x=1 y=2junk", true, 1, 2}, // y ends at the first non-digit
                         {"x=0 y=0", true, 0, 0},
                         {"x=-5 y=10", false, 0, 0}, // no minus signs
                         {"x=5 y=-1", false, 0, 0},
                         {"x=5y=6", false, 0, 0},
                         {"x=5  y=6", false, 0, 0},
                         {"x=5 y=", false, 0, 0},
                         {"x=5", false, 0, 0},
                         {"X=5 y=6", false, 0, 0},
                         {"x=99999999999 y=1", false, 0, 0},
                         {"y=1 x=2", false, 0, 0},
                         {"", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No accepted text can yield -1, because minus signs are refused, so a half-finished write
        // shows up. In "x=5 y=-1" the x half is valid and must still not be stored.
        int32_t x = -1, y = -1;
        EXPECT_EQ(TFLEIntXY::Parse(c.text, x, y), c.ok);
        if (c.ok) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        } else {
            EXPECT_EQ(x, -1); // nothing is set when either half fails
            EXPECT_EQ(y, -1);
        }
    }
    std::string out;
    // Format does write a minus sign, so this text could not be read back by Parse.
    TFLEIntXY::Format(-5, 30, out);
    EXPECT_EQ(out, "x=-5 y=30");
}

TEST(CodecValues, Font) {
    // The four flags are bold, italic, strikeout and underline, in that order. The text written
    // for f is also the first parse row below, which makes the pair a round trip.
    TFLFont f{"DejaVu Sans", 16, 0x000080, true, false, false, true};
    std::string out;
    TFLEFont::Format(f, out);
    EXPECT_EQ(out, "name=\"DejaVu Sans\" size=16 color=$00000080 style=bold,underline");
    out.clear();
    // Without any flag the style key is left out altogether.
    TFLEFont::Format(TFLFont{"A", 10, 0, false, false, false, false}, out);
    EXPECT_EQ(out, "name=\"A\" size=10 color=$00000000");

    struct TFontCase {
        const char* text;
        TFLFont expected;
    };
    // Each row lists the complete font expected, including fields its text does not mention.
    // Styles may come in any order, as "strikeout,italic" shows.
    const TFontCase cases[] = {
        {"name=\"DejaVu Sans\" size=16 color=$00000080 style=bold,underline", f},
        {"name=\"X\" size=8 color=$000000FF style=strikeout,italic",
         {"X", 8, 0xFF, false, true, true, false}},
        // Missing pieces keep the default font's values.
        {"size=12 color=255", {"", 12, 0xFF, false, false, false, false}},
        {"name=\"\" size=12 color=0", {"", 12, 0, false, false, false, false}},
        {"name=\"Open size=12", {"", 0, 0, false, false, false, false}},
        // The size is taken only when a blank follows it.
        {"name=\"A\" size=12", {"A", 0, 0, false, false, false, false}},
        // Absurd values leave the default.
        {"name=\"A\" size=2147483647 color=$ZZ style=bold", {"A", 0, 0, true, false, false, false}},
        {"name=\"A\" size=-5 color=$1FFFFFFFF ", {"A", 0, 0, false, false, false, false}},
        {"name=\"A\" size=99999999999999999999 color=1", {"A", 0, 1, false, false, false, false}},
        // Words inside the face name do not count as keys or styles.
        {"name=\"Fake size=99 bold\" size=9 color=$00000001 style=italic",
         {"Fake size=99 bold", 9, 1, false, true, false, false}},
        {"garbage", {}},
        {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every field differs from the default font, so a value Parse failed to reset, such as
        // size 77, makes the comparison fail.
        TFLFont v{"old", 77, 5, true, true, true, true};
        // Unlike the other entries, a font text is never refused in these rows: even "garbage" and
        // the empty text return true and give the default font.
        EXPECT_TRUE(TFLEFont::Parse(c.text, v));
        EXPECT_EQ(v, c.expected);
    }
}

} // namespace
