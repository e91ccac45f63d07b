// What the device library writes, read back by the program's own number conversion and receive
// path.
#include "device_agreement.h"
#include "protocol/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The value text of "#<channel>F<value>;" as the program reads it; fails the test if the frame
// is not that.
double ReadBack(const char* command, uint8_t length, const std::string& head, std::string& valueText) {
    const std::string s(command, length);
    // The returned length leaves out the terminating zero, and the command holds no zero byte
    // before its end.
    EXPECT_EQ(std::strlen(command), length);
    // These checks do not stop the function, so callers first assert that the length is above 0;
    // an empty command would make back() below undefined.
    EXPECT_EQ(s.substr(0, head.size()), head);
    EXPECT_EQ(s.back(), ';');
    // The text between the head and the final ";": for "#5F1;" with head "#5F" that is 5 - 3 - 1 =
    // 1 character, "1".
    valueText = s.substr(head.size(), s.size() - head.size() - 1);
    bool ok = false;
    const double v = TryTextToNumber(valueText, ok);
    EXPECT_TRUE(ok) << s;
    return v;
}

// Sign and point are skipped and the scan ends at 'E', so exponent digits do not count. Zeros at
// both ends are then dropped: "1.5E20" gives 2, "-0.004" gives 1, "100" gives 1.
int SignificantDigits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == 'E')
            break;
        if (c >= '0' && c <= '9')
            digits += c;
    }
    const size_t first = digits.find_first_not_of('0');
    // Text with no digit but zeros, such as "0", counts as 0 digits.
    return first == std::string::npos ? 0 : static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// Checks one number written with the given digits: it comes back as the nearest decimal of that
// many digits. The writer scales the value into an integer with double arithmetic, one rounding
// per factor 10^22 of scaling, so a value that close to halfway may go to the other neighbour.
void ExpectNumberReadBack(double value, int digits) {
    char buffer[64];
    const uint8_t n = WriteNumberCommand(buffer, sizeof buffer, 42, value, static_cast<uint8_t>(digits));
    ASSERT_GT(n, 0) << value;
    std::string text;
    const double read = ReadBack(buffer, n, "#42F", text);
    SCOPED_TRACE(std::string(buffer) + " for " + std::to_string(digits) + " digits of " +
                 FormatNumber(value));
    // An upper bound only, as trailing zeros are not counted: 0.125 asked for with 5 digits still
    // has 3.
    EXPECT_LE(SignificantDigits(text), digits);
    // True for -0.0 as well. Returning here also keeps zero away from ilogb below, which has no
    // real exponent for it.
    if (value == 0) {
        EXPECT_EQ(text, "0") << "negative zero goes out as 0";
        return;
    }
    char nearest[64];
    // "%.*e" puts one digit before the point, hence digits - 1 after it: 12.345 with 3 digits
    // becomes 1.23e+01, so 12.3 is wanted.
    std::snprintf(nearest, sizeof nearest, "%.*e", digits - 1, value);
    const double wanted = std::strtod(nearest, nullptr);
    // DBL_MAX with 2 digits prints as 1.8e+308, which strtod turns into infinity. The accepted
    // answer is then 1.7e308, less than 10^(309 - 2) = 1e307 below the value.
    if (std::isinf(wanted)) {
        // Rounded up past the largest double the panel could not read it: the writer gives the
        // decimal of that many digits just below.
        EXPECT_LE(std::fabs(value) - std::fabs(read), std::pow(10.0, 309 - digits)) << read;
        // The bound above compares magnitudes only, so the sign needs its own check.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
        return;
    }
    if (read == wanted)
        return;
    // ilogb * 3 / 10 approximates the decimal exponent, as log10(2) is about 0.3; less the digits,
    // it tells how many powers of ten the value is scaled by. For 1e308 with 15 digits: 1023 gives
    // 306, 306 - 15 = 291, 291 / 22 = 13, so 14 steps.
    const int steps = 1 + std::abs(std::ilogb(value) * 3 / 10 - digits) / 22;
    const double slack = steps * std::ldexp(std::fabs(value), -52);
    // Distances are taken from the value, not from the wanted decimal, so the other neighbour
    // passes only when the value lies almost halfway between the two.
    EXPECT_LE(std::fabs(read - value), std::fabs(wanted - value) + slack)
        << " read " << FormatNumber(read) << ", nearest " << nearest;
}

TEST(DeviceWriter, NumbersComeBackAsTheValueRoundedToTheirDigits) {
    // Among these are values that carry into a further digit when rounded (9.5, 99.95, 999999.5),
    // the surroundings of 1e22, the largest power of ten a double holds exactly, and both ends of
    // the range including subnormals.
    const double fixed[] = {1,
                            -1,
                            0.1,
                            0.3,
                            2.5,
                            0.125,
                            9.5,
                            0.95,
                            99.95,
                            999999.5,
                            1e-5,
                            1.5e-5,
                            0.0001,
                            123456789012345.0,
                            1e15,
                            1e14,
                            0.999999999999999,
                            9.999999999999999e22,
                            1e22,
                            1e23,
                            DBL_MAX,
                            -DBL_MAX,
                            DBL_MIN,
                            DBL_TRUE_MIN,
                            4.9e-322,
                            1e308,
                            1e-308,
                            3.4028235e38,
                            M_PI,
                            -M_E,
                            1.0 / 3,
                            2.0 / 3,
                            12.345,
                            -0.004,
                            1.5e20};
    for (int digits = 1; digits <= 15; ++digits)
        for (double v : fixed) {
            ExpectNumberReadBack(v, digits);
            // An ASSERT in the helper leaves only the helper, so the loop has to look for the
            // failure itself.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    // A fixed seed, so that a failure can be repeated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Drawing the binary exponent separately spreads the values over all magnitudes; a uniform
        // draw over the whole range would hardly ever give a small one.
        const double v = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng),
                                    std::uniform_int_distribution<int>(-1070, 1024)(rng));
        ExpectNumberReadBack(v, 1 + i % 15);
        if (::testing::Test::HasFailure())
            return;
    }
    // The lowest powers lie below DBL_MIN, about 2.2e-308, and are subnormal.
    for (int e = -320; e <= 308; ++e)
        ExpectNumberReadBack(std::pow(10.0, e), 15);
}

TEST(DeviceWriter, NegativeZeroAndTheDigitsBoundsAreTakenCareOf) {
    char buffer[64];
    ASSERT_GT(WriteNumberCommand(buffer, sizeof buffer, 5, -0.0), 0);
    EXPECT_STREQ(buffer, "#5F0;");
    // 2.5 is an exact tie at one digit and goes out as 3, away from zero. The read-back test
    // accepts either neighbour of a tie.
    ASSERT_GT(WriteNumberCommand(buffer, sizeof buffer, 5, 2.5, 0), 0);
    EXPECT_STREQ(buffer, "#5F3;") << "0 digits count as 1";
    ASSERT_GT(WriteNumberCommand(buffer, sizeof buffer, 5, 1.0 / 3, 40), 0);
    EXPECT_STREQ(buffer, "#5F0.333333333333333;") << "more than 15 digits count as 15";
    ASSERT_GT(WriteNumberCommand(buffer, sizeof buffer, 5, 1.5e20), 0);
    EXPECT_STREQ(buffer, "#5F1.5E20;");
    ASSERT_GT(WriteNumberCommand(buffer, sizeof buffer, 5, -0.004), 0);
    EXPECT_STREQ(buffer, "#5F-0.004;");
    for (double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(WriteNumberCommand(buffer, sizeof buffer, 5, v), 0);
}

TEST(DeviceWriter, IntegersAreExactOverThe32BitRange) {
    // INT32_MIN matters most: its magnitude does not fit an int32_t, so it cannot simply be
    // negated.
    std::vector<int32_t> values = {
        0, 1, -1, 9, 10, 99, 100, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
    std::mt19937 rng(3);
    for (int i = 0; i < 5000; ++i)
        values.push_back(static_cast<int32_t>(rng()));
    char buffer[32];
    for (int32_t v : values) {
        std::string text;
        const uint8_t n = WriteIntegerCommand(buffer, sizeof buffer, 7, v);
        ASSERT_GT(n, 0) << v;
        EXPECT_EQ(ReadBack(buffer, n, "#7F", text), static_cast<double>(v));
        // Comparing the text too rules out other spellings of the same value, such as an exponent.
        EXPECT_EQ(text, std::to_string(v));
        const uint8_t m = WriteNumberCommand(buffer, sizeof buffer, 7, v, 10);
        ASSERT_GT(m, 0) << v;
        EXPECT_EQ(ReadBack(buffer, m, "#7F", text), static_cast<double>(v)) << "ten digits hold every int32";
    }
}

TEST(DeviceWriter, TextsReachTheProgramAndFramingCharactersAreRefused) {
    char buffer[300];
    // One receiver serves every case, so anything left over from one command would show in the
    // next.
    TProgramSide program;
    const struct {
        const char* text;
        const char* received; // null: refused
    } cases[] = {
        {"Hallo", "Hallo"},
        {"", ""},
        {"A\r\nB", "A\rB"},
        {"a\nb\r", "a\nb\r"},
        {"\x7f\xc3\xa4", "\x7f\xc3\xa4"},
        {"a#b", nullptr},
        {"a;b", nullptr},
        {"\tx", nullptr},
        {"x\x01", nullptr},
        {"\x1b", nullptr},
    };
    for (const auto& c : cases) {
        const uint8_t n = WriteTextCommand(buffer, sizeof buffer, 26, c.text);
        if (!c.received) {
            EXPECT_EQ(n, 0) << c.text;
            continue;
        }
        // The 5 are "#26S" and ";". The count holds for "A\r\nB" too, so the line feed is sent and
        // it is the receiving side that drops it.
        ASSERT_EQ(n, std::strlen(c.text) + 5) << c.text;
        const std::vector<TAccepted> got = program.Feed(std::string_view(buffer, n), false);
        ASSERT_EQ(got.size(), 1u) << c.text;
        EXPECT_EQ(got[0].channel, 26);
        EXPECT_EQ(got[0].type, 'S');
        EXPECT_EQ(got[0].text, c.received);
    }
    // The longest the program takes: 255 characters with "#", channel, "S" and ";".
    const std::string longest(255 - 5, 'x');
    // 255 is also the most the uint8_t result can tell. One character more is refused although the
    // buffer of 300 has room.
    ASSERT_EQ(WriteTextCommand(buffer, sizeof buffer, 26, longest.c_str()), 255);
    EXPECT_EQ(program.Feed(std::string_view(buffer, 255), false).size(), 1u);
    EXPECT_EQ(WriteTextCommand(buffer, sizeof buffer, 26, (longest + "x").c_str()), 0);
}

TEST(DeviceWriter, TooSmallBuffersGetNothingAndNothingIsWrittenPastTheirSize) {
    const std::string text(40, 't');
    // The unary plus turns each lambda into a plain function pointer, giving the list the single
    // element type it needs.
    const auto writers = {
        +[](char* b, uint16_t size) { return WriteNumberCommand(b, size, 123, -1.25e-17, 15); },
        +[](char* b, uint16_t size) { return WriteNumberCommand(b, size, 5, -DBL_MAX, 15); },
        +[](char* b, uint16_t size) { return WriteIntegerCommand(b, size, 999, INT32_MIN); },
        +[](char* b, uint16_t size) { return WriteTextCommand(b, size, 26, std::string(40, 't').c_str()); },
    };
    for (auto write : writers) {
        char full[300];
        const uint8_t needed = write(full, sizeof full);
        ASSERT_GT(needed, 0);
        // The size must also cover the terminating zero: "#999F-2147483648;" has 17 characters and
        // needs 18 bytes. So size == needed is still refused, and needed + 1 is the first to
        // succeed.
        for (uint16_t size = 0; size <= needed + 1u; ++size) {
            char buffer[300];
            // The fill value occurs in none of these commands, so a stray write shows up as a
            // changed byte.
            std::memset(buffer, 0x55, sizeof buffer);
            const uint8_t n = write(buffer, size);
            if (size > needed) {
                EXPECT_EQ(n, needed);
                EXPECT_STREQ(buffer, full);
            } else {
                EXPECT_EQ(n, 0) << full << " in " << size;
            }
            // Starts at size, not at n: a refused call may still have touched the bytes within its
            // buffer.
            for (size_t i = size; i < sizeof buffer; ++i)
                ASSERT_EQ(buffer[i], 0x55) << full << ": byte " << i << " written with size " << size;
        }
    }
}

TEST(DeviceWriter, ChannelsAbove999AreRefused) {
    char buffer[64];
    // From the first channel with four digits to the largest a uint16_t holds.
    for (uint16_t channel : {1000, 1234, 65535}) {
        EXPECT_EQ(WriteNumberCommand(buffer, sizeof buffer, channel, 1.0), 0);
        EXPECT_EQ(WriteIntegerCommand(buffer, sizeof buffer, channel, 1), 0);
        EXPECT_EQ(WriteTextCommand(buffer, sizeof buffer, channel, "x"), 0);
    }
    // Both ends of each channel width that matters, written without leading zeros and with the
    // zeros of 10 and 100 kept.
    const struct {
        uint16_t channel;
        const char* command;
    } ok[] = {{0, "#0F1;"}, {9, "#9F1;"}, {10, "#10F1;"}, {100, "#100F1;"}, {999, "#999F1;"}};
    for (const auto& c : ok) {
        EXPECT_GT(WriteIntegerCommand(buffer, sizeof buffer, c.channel, 1), 0);
        EXPECT_STREQ(buffer, c.command);
    }
}

} // namespace
