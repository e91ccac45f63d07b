/*
 * Checks text-to-number and number-to-text conversion against tables of inputs, then against
 * generated inputs that a table could not cover. Short decimals are compared with std::from_chars,
 * and formatted numbers are parsed back and compared within a tolerance. The parsers return the
 * value and report success through a reference, so the tables check both and expect 0 for a
 * rejected text.
 */
#include "protocol/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

struct TNumberCase {
    const char* text;
    bool ok;
    double value;
};

const TNumberCase kNumberCases[] = {
    {"12,3", true, 12.3},  {"12.3", true, 12.3},    {"-4", true, -4},
    {"+4", true, 4},       {"1,5E3", true, 1500},   {"1.5e-3", true, 0.0015},
    {"2E+2", true, 200},   {"  7  ", true, 7},      {"\t7\r", true, 7},
    {",5", true, 0.5},     {"5.", true, 5},         {"-0", true, 0},
    {"007", true, 7},      {"1e-400", true, 0}, // below the smallest double
    {"1.234,5", false, 0}, {"1,2,3", false, 0},     {"1..2", false, 0},
    {"", false, 0},        {"   ", false, 0},       {"-", false, 0},
    {".", false, 0},       {"+-1", false, 0},       {"--1", false, 0},
    {"1e", false, 0},      {"1e+", false, 0},       {"e5", false, 0},
    {"1 000", false, 0},   {"- 1", false, 0},       {"12a", false, 0},
    {"1e400", false, 0}, // beyond the double range
    {"inf", false, 0},     {"-infinity", false, 0}, {"nan", false, 0},
    {"0x10", false, 0},    {"1'000", false, 0},     {"1E5.5", false, 0},
};

TEST(TryTextToNumber, FollowsTheNumberGrammar) {
    for (const auto& c : kNumberCases) {
        // Starting from the opposite of the expected result exposes a conversion that leaves ok
        // unwritten.
        bool ok = !c.ok;
        const double v = TryTextToNumber(c.text, ok);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
    }
}

TEST(TryTextToNumber, ReadsLongDigitRunsExactly) {
    bool ok = false;
    // The 1 stands at the 401st decimal place, so the digits alone mean 1e-401 and the exponent
    // brings that back to 1. Each factor by itself is outside the double range, so the two must be
    // combined before converting.
    const std::string many = "0," + std::string(400, '0') + "1e401";
    EXPECT_DOUBLE_EQ(TryTextToNumber(many, ok), 1.0);
    EXPECT_TRUE(ok);
    const std::string big = std::string(400, '9');
    // About 1e400, past the largest double of about 1.8e308. ok is still true from the call above,
    // so it has to be cleared here.
    TryTextToNumber(big, ok);
    EXPECT_FALSE(ok);
}

// Short plain decimals take a quicker way than the general conversion; both must give the
// correctly rounded double, compared to the bit with from_chars on the same number written with a
// point. Digit runs of 1 to 17 digits (so both ways are taken), every separator position, both
// signs and separators, leading and trailing zeros.
TEST(TryTextToNumber, ShortDecimalsMatchFromCharsToTheBit) {
    std::mt19937 random(20261216);
    const std::string edges[] = {"0",
                                 "-0",
                                 "+0",
                                 "0,0",
                                 "-0.000",
                                 "999999999999999",
                                 "9999999999999999",
                                 "0,000000000000001",
                                 "-123456789012345",
                                 "1,00000000000001"};
    std::vector<std::string> texts(std::begin(edges), std::end(edges));
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string t;
        for (int d = 0; d < digits; ++d)
            t += static_cast<char>('0' + random() % 10);
        // With 3 digits this gives 0 to 4: 0 puts the separator before the first digit, 3 after
        // the last, and 4 leaves it out.
        const int separator = static_cast<int>(random() % (digits + 2)); // past the end: none
        if (separator <= digits)
            t.insert(static_cast<size_t>(separator), 1, random() % 2 ? ',' : '.');
        // The sign goes in after the separator; the other way round, separator position 0 would
        // land in front of the sign.
        if (random() % 3 == 0)
            t.insert(0, 1, random() % 2 ? '-' : '+');
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        // from_chars takes neither a leading plus nor a comma.
        std::string plain = t[0] == '+' ? t.substr(1) : t;
        for (char& c : plain)
            if (c == ',')
                c = '.';
        double expected = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        bool ok = false;
        const double v = TryTextToNumber(t, ok);
        ASSERT_TRUE(ok) << t;
        // Comparing the bits also tells -0 from 0, which == would treat as equal.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(expected)) << t;
    }
}

struct TIntCase {
    const char* text;
    bool ok;
    int value;
};

TEST(TryTextToInt, AcceptsDigitsWithOptionalMinusOnly) {
    // The limits are not symmetric: 2147483648 is one too many, yet with a minus it is the
    // smallest int. The row of twenty nines does not fit 64 bits either.
    const TIntCase cases[] = {
        {"0", true, 0},
        {"005", true, 5},
        {"-12", true, -12},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"1.0", false, 0},
        {"--5", false, 0},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        // This expectation makes the call that sets ok, so it must come before the check of ok.
        EXPECT_EQ(TryTextToInt(c.text, ok), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
}

// Plain notation is expected from 0.0001 up to below 1E15 after rounding, and an exponent without
// plus or padding outside that. Negative zero loses its sign.
TEST(FormatNumber, WritesTheGeneralFormWithAPoint) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.3, "12.3"},
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-4, "-4"},
        {0.1 + 0.2, "0.3"}, // rounded to 15 significant digits
        {1.23456e20, "1.23456E20"},
        {1e-5, "1E-5"},
        {0.0001, "0.0001"},
        {-0.00012345, "-0.00012345"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {999999999999999.9, "1E15"}, // rounding carries into the next order
        {1234567890123456.0, "1.23456789012346E15"},
        {100, "100"},
        {1.5e-300, "1.5E-300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::quiet_NaN(), "Nan"},
        {std::numeric_limits<double>::infinity(), "+Inf"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

TEST(FormatNumber, ReadsBackWithin15SignificantDigits) {
    // A spread of magnitudes and mantissas, both signs.
    for (int e = -320; e <= 308; e += 7) {
        // The last two have 16 significant digits: at 15 they round to 10, carrying into the
        // exponent, and to 7.
        for (double m : {1.0, 1.5, 3.141592653589793, 9.999999999999999, 7.000000000000001}) {
            for (double sign : {1.0, -1.0}) {
                const double v = sign * m * std::pow(10.0, e);
                if (!std::isfinite(v) || v == 0)
                    continue;
                const std::string text = FormatNumber(v);
                ASSERT_LE(text.size(), static_cast<size_t>(kMaxNumberTextLength)) << text;
                bool ok = false;
                const double back = TryTextToNumber(text, ok);
                ASSERT_TRUE(ok) << text;
                // Rounding to 15 digits costs at most 5e-15 of the value, within 1e-14. Near
                // 1e-320 doubles lie 4.94e-324 apart, about 5e-4 of the value, so the smallest
                // ones need the wider 1e-3.
                const double tolerance = std::abs(v) < 1e-300 ? std::abs(v) * 1e-3 : std::abs(v) * 1e-14;
                EXPECT_NEAR(back, v, tolerance) << text;
            }
        }
    }
}

} // namespace
