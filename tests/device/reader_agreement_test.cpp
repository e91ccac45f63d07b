// The device library reads byte streams exactly as the program does: the same bytes fed to
// TDeviceReader and to the program's assembler and decoder give the same accepted commands.
//
// Numbers: exactly equal when the value text is M * 10^e with at most 15 significant digits in M
// and |e| <= 22 (one correctly rounded operation on both sides); otherwise within 1 ulp or a
// relative 1e-15. Channel 0: the program hands "<type letter><value>" to its console instead of
// the channel table; that text is compared with the device's type and text, and the number with
// the device's number. The console does not check the number of a channel-0 "F" command; the device
// drops such a command (UncheckedConsoleTexts lists them).
#include "device_agreement.h"
#include "protocol/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>

namespace {

// The decimal M * 10^e of a valid number text has at most 15 digits in M and |e| <= 22.
bool ExactlyConvertible(std::string_view t) {
    std::string digits;
    long long pointShift = 0; // digits after the separator
    bool separator = false;
    size_t i = 0;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            if (separator)
                ++pointShift;
        } else if (c == ',' || c == '.') {
            separator = true;
        } else if (c == 'e' || c == 'E') {
            break;
        }
    }
    // Far beyond any double: clamped so the sums below cannot overflow.
    const long long exponent =
        i < t.size()
            ? std::clamp(std::strtoll(std::string(t.substr(i + 1)).c_str(), nullptr, 10), -100000LL, 100000LL)
            : 0;
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return true; // zero
    const size_t last = digits.find_last_not_of('0');
    const long long e = exponent - pointShift + static_cast<long long>(digits.size() - 1 - last);
    return last - first + 1 <= 15 && std::llabs(e) <= 22;
}

bool CloseEnough(double device, double program) {
    if (device == program)
        return std::signbit(device) == std::signbit(program);
    const double diff = std::fabs(device - program);
    const double ulp =
        std::nextafter(std::fabs(program), std::numeric_limits<double>::infinity()) - std::fabs(program);
    return diff <= ulp || diff <= 1e-15 * std::fabs(program);
}

std::string Show(std::string_view bytes) {
    std::ostringstream s;
    for (unsigned char c : bytes)
        if (c < 32 || c >= 127)
            s << "\\x" << std::hex << int(c) << std::dec;
        else
            s << c;
    return s.str();
}

// Feeds bytes to both sides and checks that they accepted the same commands.
void ExpectAgreement(TDeviceSide& device, TProgramSide& program, std::string_view bytes,
                     bool finish = false) {
    const std::vector<TAccepted> d = device.Feed(bytes, finish);
    const std::vector<TAccepted> p = program.Feed(bytes, finish);
    ASSERT_EQ(d.size(), p.size()) << Show(bytes);
    for (size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(Show(bytes) + " command " + std::to_string(i) + " value " + Show(d[i].text));
        EXPECT_EQ(d[i].channel, p[i].channel);
        EXPECT_EQ(d[i].type, p[i].type);
        EXPECT_EQ(d[i].active, p[i].active);
        if (d[i].type == 'S' || d[i].channel == 0) {
            EXPECT_EQ(d[i].text, p[i].text);
        }
        if (d[i].type != 'F')
            continue;
        if (ExactlyConvertible(d[i].text)) {
            EXPECT_EQ(d[i].number, p[i].number);
            EXPECT_EQ(std::signbit(d[i].number), std::signbit(p[i].number));
        } else {
            EXPECT_TRUE(CloseEnough(d[i].number, p[i].number))
                << d[i].number << " vs " << p[i].number << " diff " << d[i].number - p[i].number;
        }
    }
}

struct TExpected {
    int channel;
    char type;
    bool active;
    double number;
    std::string text; // for "S"
};

// The same list from the device, checked against what the protocol says (so a fault both sides
// share does not pass unseen).
void ExpectAccepted(std::string_view bytes, const std::vector<TExpected>& want) {
    TDeviceSide device;
    TProgramSide program;
    ExpectAgreement(device, program, bytes);
    TDeviceSide again;
    const std::vector<TAccepted> got = again.Feed(bytes, false);
    ASSERT_EQ(got.size(), want.size()) << Show(bytes);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(Show(bytes));
        EXPECT_EQ(got[i].channel, want[i].channel);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].active, want[i].active);
        if (want[i].type == 'F')
            EXPECT_TRUE(CloseEnough(got[i].number, want[i].number)) << got[i].number;
        else
            EXPECT_EQ(got[i].text, want[i].text);
    }
}

TEST(DeviceReaderAgreement, ProtocolCasesGiveTheSameCommands) {
    const std::string t255(255 - 4, 'x'); // "#1S" + text + ";" is 255 characters
    const std::string t256(256 - 4, 'x');
    const struct {
        std::string bytes;
        std::vector<TExpected> want;
    } cases[] = {
        {"#5F12,3;", {{5, 'F', true, 12.3, ""}}},
        {"#5F12.3;", {{5, 'F', true, 12.3, ""}}},
        {"#5F1.234,5;", {}},
        {"#005S;", {{5, 'S', true, 0, ""}}},
        {"#5F;", {}},
        {"#1234F1;", {}},
        {"#7f1;", {}},
        {"#5s1;", {}},
        {"#A5F1;", {}},
        {"#-5F1;", {}},
        {"#1F2S;", {}},
        {"#12S7F;", {{12, 'S', true, 0, "7F"}}},
        {"#999F1;", {{999, 'F', true, 1, ""}}},
        {"#05F1;#005F-2e3;", {{5, 'F', true, 1, ""}, {5, 'F', true, -2000, ""}}},
        {"abc#5F1;xyz", {{5, 'F', true, 1, ""}}},
        {"#5F1#6F2;", {{6, 'F', true, 2, ""}}},
        {"/#5F7;", {{5, 'F', false, 7, ""}}},
        {"/#5F7;#5F8;", {{5, 'F', false, 7, ""}, {5, 'F', true, 8, ""}}},
        {"#5F1/#6F2;", {{6, 'F', false, 2, ""}}},
        {"/ #5F7;", {{5, 'F', true, 7, ""}}},
        {"#9SA\r\nB\tC;",
         {{9, 'S', true, 0,
           "A\rB"
           "C"}}},
        {"#9SA\n\rB\r\r\n;", {{9, 'S', true, 0, "A\n\rB\r\r"}}}, // LF alone stays
        {"#9S\x01\x7f\x80\xff;", {{9, 'S', true, 0, "\x7f\x80\xff"}}},
        {"#1S" + t255 + ";", {{1, 'S', true, 0, t255}}},
        {"#1S" + t256 + ";", {}},
        {"#1S" + t256 + ";#2F3;", {{2, 'F', true, 3, ""}}},
        {"#1S" + t256 + "#2F3;", {{2, 'F', true, 3, ""}}},
        {"#5F 12 ;", {{5, 'F', true, 12, ""}}},
        {"#5F\t-1,5\r;", {{5, 'F', true, -1.5, ""}}},
        {"#5F1 2;", {}},
        {"#5F- 1;", {}},
        {"#5F+7;", {{5, 'F', true, 7, ""}}},
        {"#5F--7;", {}},
        {"#5F.5;#6F5.;", {{5, 'F', true, 0.5, ""}, {6, 'F', true, 5, ""}}},
        {"#5F.;", {}},
        {"#5F1e3;#6F1E+3;#7F25e-1;",
         {{5, 'F', true, 1000, ""}, {6, 'F', true, 1000, ""}, {7, 'F', true, 2.5, ""}}},
        {"#5F1e;#5F1e+;#5Fe5;#5F1e5.0;", {}},
        {"#5F1e400;#5F-1e400;#5F1e309;", {}},
        {"#5F1.7976931348623157e308;", {{5, 'F', true, 1.7976931348623157e308, ""}}},
        {"#5F1e-400;", {{5, 'F', true, 0, ""}}},
        {"#5F0e999999999999;", {{5, 'F', true, 0, ""}}},
        {"#5Finf;#5Fnan;#5FInfinity;#5F0x10;#5F1f;", {}},
        {"#0F12,3;", {{0, 'F', true, 12.3, ""}}},
        {"#000SEins;", {{0, 'S', true, 0, "Eins"}}},
        {"#5F1", {}},
        {"5F1;", {}},
        {"#;#5;#", {}},
    };
    for (const auto& c : cases)
        ExpectAccepted(c.bytes, c.want);
}

TEST(DeviceReaderAgreement, NegativeZeroAndUnderflowKeepTheSign) {
    TDeviceSide device;
    TProgramSide program;
    for (const char* bytes : {"#5F-0;", "#5F-1e-400;", "#5F-0,000e5;", "#5F1e-330;", "#5F-4.9e-324;",
                              "#5F2.2250738585072014e-308;"})
        ExpectAgreement(device, program, bytes);
    const std::vector<TAccepted> negativeZero = device.Feed("#5F-1e-400;", false);
    ASSERT_EQ(negativeZero.size(), 1u);
    EXPECT_TRUE(std::signbit(negativeZero[0].number));
}

TEST(DeviceReaderAgreement, ZerosAroundTheDigitsCostNoPrecision) {
    TDeviceSide device;
    TProgramSide program;
    for (const char* bytes :
         {"#5F12345678901234500000;", "#5F9007199254740993000;", "#5F1.23456789012345000000000000;",
          "#5F0.0000000000000000000123;", "#5F000000000000000000000000000000.5;", "#5F999999999999999e-22;",
          "#5F8.98846567431158e22;", "#5F4.35052743505274e-8;", "#5F0.1;", "#5F0.3;",
          "#5F123456789012345e7;"})
        ExpectAgreement(device, program, bytes);
}

TEST(DeviceReaderAgreement, ChannelZeroNumbersTheConsoleDoesNotCheckAreDroppedByTheDevice) {
    TDeviceSide device;
    TProgramSide program;
    ExpectAgreement(device, program, "#0Fabc;#0F;");
    EXPECT_EQ(program.UncheckedConsoleTexts(), (std::vector<std::string>{"Fabc", "F"}));
    EXPECT_EQ(device.Dropped(), 2u);
}

TEST(DeviceReaderAgreement, EndOfStreamCompletesTheCommandBeingCollected) {
    for (const char* bytes : {"#5F12", "#5SAb", "/#5F1", "#5F", "#5", "xyz", "#5F1;"}) {
        TDeviceSide device;
        TProgramSide program;
        ExpectAgreement(device, program, bytes, true);
    }
}

// Random streams: commands of every shape with noise between them, fed in random pieces.
class TStreamMaker {
public:
    explicit TStreamMaker(uint32_t seed) : rng_(seed) {}

    std::string Stream(int commands) {
        std::string s;
        for (int i = 0; i < commands; ++i) {
            if (Chance(20))
                s += Noise();
            if (Chance(10))
                s += '/';
            s += Command();
        }
        return s;
    }

private:
    bool Chance(int percent) { return Pick(100) < percent; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string Noise() {
        std::string s;
        for (int n = Pick(6); n > 0; --n)
            s += static_cast<char>(Chance(10) ? "#;/\r\n"[Pick(5)] : Pick(256));
        return s;
    }

    std::string Digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + Pick(10));
        return s;
    }

    std::string Channel() {
        if (Chance(3))
            return Digits(4);
        if (Chance(2))
            return "";
        if (Chance(2))
            return "1a";
        const int digits = 1 + Pick(3);
        return Digits(digits);
    }

    std::string Number() {
        switch (Pick(8)) {
        case 0: { // a double as the program itself writes it
            const double v =
                std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng_), Pick(2100) - 1050);
            return FormatNumber(v);
        }
        case 1: // large or tiny exponents, near the ends of the range
            return Digits(1 + Pick(3)) + (Chance(50) ? "." : "") + Digits(Pick(18)) + "e" +
                   (Chance(50) ? "-" : "") + std::to_string(280 + Pick(60));
        case 2: // many digits
            return Digits(1 + Pick(30)) + "," + Digits(Pick(30));
        case 3: { // malformed
            static const char* const kBad[] = {"",    "inf", "nan", "0x1A", "1e", "1,2,3",
                                               "--1", "1 2", "e5",  ".",    "+",  "1e5e"};
            return kBad[Pick(12)];
        }
        default: { // ordinary readings
            std::string s = Chance(30) ? "-" : (Chance(10) ? "+" : "");
            s += Digits(1 + Pick(8));
            if (Chance(60))
                s += (Chance(50) ? "." : ",") + Digits(Pick(8));
            if (Chance(20))
                s += std::string("eE")[Pick(2)] + std::string(Chance(50) ? "-" : "") +
                     std::to_string(Pick(25));
            if (Chance(10))
                s = " " + s + "\t";
            return s;
        }
        }
    }

    std::string Text() {
        std::string s;
        const int n = Chance(3) ? 250 + Pick(10) : Pick(20);
        for (int i = 0; i < n; ++i)
            s += static_cast<char>(Chance(10) ? "\r\n\t\x01"[Pick(4)] : 32 + Pick(224));
        for (char& c : s)
            if (c == '#' || c == ';')
                c = '_';
        return s;
    }

    std::string Command() {
        std::string s = "#" + Channel();
        const int type = Pick(20);
        s += type < 9 ? 'F' : type < 18 ? 'S' : "fsX"[Pick(3)];
        s += s.back() == 'F' ? Number() : Text();
        if (!Chance(3))
            s += ';';
        return s;
    }

    std::mt19937 rng_;
};

TEST(DeviceReaderAgreement, RandomStreamsWithNoiseGiveTheSameCommands) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TStreamMaker maker(seed);
        const std::string stream = maker.Stream(1000);
        TDeviceSide device;
        TProgramSide program;
        // In pieces, as a serial line delivers them: the state carries over between pieces.
        std::mt19937 cut(seed);
        for (size_t at = 0; at < stream.size();) {
            const size_t n = std::uniform_int_distribution<size_t>(1, 64)(cut);
            ExpectAgreement(device, program, std::string_view(stream).substr(at, n));
            at += n;
            if (::testing::Test::HasFailure())
                return;
        }
        ExpectAgreement(device, program, "", true);
    }
}

// A board may give the reader less than 255 characters (the example sketch gives 32): a longer
// command is dropped, counted, and the reader takes the next one.
TEST(DeviceReaderSmallBuffer, CommandsUpToItsSizeAreTakenLongerOnesDropped) {
    std::vector<std::string> texts;
    char buffer[8];
    TDeviceReader reader(
        buffer, sizeof buffer,
        [](const TDeviceCommand& c, void* context) {
            static_cast<std::vector<std::string>*>(context)->emplace_back(c.text, c.textLength);
        },
        &texts);
    const std::string stream = "#1SAbcd;#1SAbcde;#2SX;#1SAbcdef#3SY;";
    EXPECT_EQ(reader.Feed(stream.data(), static_cast<uint16_t>(stream.size())), 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"Abcd", "X", "Y"}));
    EXPECT_EQ(reader.Received(), 3u);
    EXPECT_EQ(reader.Dropped(), 2u);
}

} // namespace
