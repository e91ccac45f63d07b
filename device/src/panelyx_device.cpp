#include "panelyx_device.h"

#include <string.h>

namespace {

// Where double has only 32 bits (AVR), 9 exact digits are plenty and 32-bit arithmetic keeps the
// code small; elsewhere 19 digits keep every double the panel can send.
#if defined(__AVR__)
typedef uint32_t TDigits;
const uint8_t kMaxDigits = 9;
#else
typedef uint64_t TDigits;
const uint8_t kMaxDigits = 19;
#endif

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A received control byte left out of the command: CR kept, LF dropped right after CR, every other
// byte below 32 dropped. So CR LF arrives as one CR.
bool IsDroppedControl(char c, char previousStored) {
    if (static_cast<uint8_t>(c) >= 32 || c == '\r')
        return false;
    if (c == '\n')
        return previousStored == '\r';
    return true;
}

// 10^n by repeated multiplication: exact up to 10^22 where double has 53 bits.
double PowerOfTen(int16_t n) {
    double p = 1;
    double step = 10;
    uint16_t k = static_cast<uint16_t>(n < 0 ? -n : n);
    while (k) {
        if (k & 1)
            p *= step;
        step *= step;
        k >>= 1;
    }
    return p;
}

// v * 10^e in steps small enough that no power of ten overflows on its own (float on AVR tops out
// near 3E38); the usual |e| <= 22 is one correctly rounded step.
double Scale(double v, int32_t e) {
    while (e > 22 && v != 0 && v - v == 0) {
        v *= PowerOfTen(22);
        e -= 22;
    }
    while (e < -22 && v != 0) {
        v /= PowerOfTen(22);
        e += 22;
    }
    return e >= 0 ? v * PowerOfTen(static_cast<int16_t>(e)) : v / PowerOfTen(static_cast<int16_t>(-e));
}

bool IsFinite(double v) {
    return v == v && v - v == 0;
}

} // namespace

TDeviceReader::TDeviceReader(char* buffer, uint8_t capacity, TDeviceHandler handler, void* context)
    : buffer_(buffer), capacity_(capacity), handler_(handler), context_(context), length_(0),
      complete_(false), active_(true), previous_(' '), received_(0), dropped_(0) {}

void TDeviceReader::Start(char before) {
    active_ = before != '/';
    buffer_[0] = '#';
    length_ = 1;
}

bool TDeviceReader::Feed(char c) {
    const char before = previous_;
    previous_ = c;
    if (complete_) {
        complete_ = false;
        length_ = 0;
    }
    if (length_ == 0) {
        if (c == '#')
            Start(before);
        return false;
    }
    if (length_ >= capacity_ || length_ >= kDeviceMaxCommand) {
        ++dropped_;
        length_ = 0;
        if (c == '#')
            Start(before);
        return false;
    }
    if (c == '#') {
        ++dropped_; // the unfinished command
        Start(before);
        return false;
    }
    if (static_cast<uint8_t>(c) < 32 && IsDroppedControl(c, buffer_[length_ - 1]))
        return false;
    buffer_[length_++] = c;
    if (c != ';')
        return false;
    complete_ = true;
    return Complete();
}

uint16_t TDeviceReader::Feed(const char* data, uint16_t length) {
    uint16_t n = 0;
    for (uint16_t i = 0; i < length; ++i)
        if (Feed(data[i]))
            ++n;
    return n;
}

bool TDeviceReader::Finish() {
    if (length_ == 0 || complete_)
        return false;
    return Feed(';');
}

void TDeviceReader::Reset() {
    if (length_ > 0 && !complete_)
        ++dropped_;
    length_ = 0;
    complete_ = false;
    active_ = true;
    previous_ = ' ';
}

// Checks the complete command in the buffer and hands it on: the type letter is the first "F" or
// "S" at position 3, 4 or 5 ("#" being 1), and the characters before it are the channel digits.
bool TDeviceReader::Complete() {
    uint8_t digits = 0;
    for (uint8_t pos = 2; pos <= 4 && pos < length_; ++pos)
        if (buffer_[pos] == 'F' || buffer_[pos] == 'S') {
            digits = pos - 1;
            break;
        }
    uint16_t channel = 0;
    for (uint8_t i = 1; i <= digits; ++i) {
        if (!IsDigit(buffer_[i])) {
            digits = 0;
            break;
        }
        channel = channel * 10 + (buffer_[i] - '0');
    }
    if (digits == 0) {
        ++dropped_;
        return false;
    }
    TDeviceCommand command;
    command.channel = channel;
    command.isText = buffer_[digits + 1] == 'S';
    command.active = active_;
    command.number = 0;
    command.text = buffer_ + digits + 2;
    command.textLength = static_cast<uint8_t>(length_ - digits - 3);
    if (!command.isText && !DeviceTextToNumber(command.text, command.textLength, command.number)) {
        ++dropped_;
        return false;
    }
    buffer_[length_ - 1] = 0; // the ";" becomes the text's end; the command is done with
    ++received_;
    if (handler_)
        handler_(command, context_);
    return true;
}

bool DeviceTextToNumber(const char* text, uint16_t length, double& value) {
    uint16_t i = 0;
    uint16_t end = length;
    while (i < end && static_cast<uint8_t>(text[i]) <= ' ')
        ++i;
    while (end > i && static_cast<uint8_t>(text[end - 1]) <= ' ')
        --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Up to kMaxDigits significant digits are kept exactly; later digits only move the exponent.
    TDigits mantissa = 0;
    uint8_t kept = 0;
    int32_t exponent = 0;
    uint16_t digits = 0;
    bool separator = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            ++digits;
            if (kept < kMaxDigits) {
                mantissa = mantissa * 10 + static_cast<uint8_t>(c - '0');
                if (mantissa)
                    ++kept;
                if (separator)
                    --exponent;
            } else if (!separator) {
                ++exponent;
            }
        } else if ((c == ',' || c == '.') && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i == end || !IsDigit(text[i]))
            return false;
        int32_t e = 0;
        for (; i < end && IsDigit(text[i]); ++i)
            if (e < 100000)
                e = e * 10 + (text[i] - '0');
        exponent += expNegative ? -e : e;
    }
    if (i != end)
        return false;

    // Trailing zeros go to the exponent: up to 15 digits then stay exact in a double, and with
    // |exponent| <= 22 the value is one correctly rounded step, as in the panel.
    while (mantissa != 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    double v = static_cast<double>(mantissa);
    if (mantissa != 0) {
        if (exponent > 400)
            return false;
        v = exponent < -400 ? 0 : Scale(v, exponent);
        if (!IsFinite(v))
            return false;
    }
    value = negative ? -v : v;
    return true;
}

namespace {

// Writes "#<channel><type>" into buffer; returns its length, or 0 for a channel above 999.
uint8_t WriteHead(char* buffer, uint16_t channel, char type) {
    if (channel > 999)
        return 0;
    uint8_t n = 0;
    buffer[n++] = '#';
    if (channel >= 100)
        buffer[n++] = static_cast<char>('0' + channel / 100);
    if (channel >= 10)
        buffer[n++] = static_cast<char>('0' + channel / 10 % 10);
    buffer[n++] = static_cast<char>('0' + channel % 10);
    buffer[n++] = type;
    return n;
}

// Appends ";" and the terminating zero to a command of length n built in scratch, copying it to
// buffer if it fits; returns the command's length or 0.
uint8_t Close(char* buffer, uint16_t size, char* scratch, uint16_t n) {
    scratch[n++] = ';';
    if (n > kDeviceMaxCommand || n + 1u > size)
        return 0;
    memcpy(buffer, scratch, n);
    buffer[n] = 0;
    return static_cast<uint8_t>(n);
}

// Decimal digits of v, most significant first; returns their count.
uint8_t UnsignedDigits(TDigits v, char* out) {
    char reversed[20];
    uint8_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    for (uint8_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

} // namespace

uint8_t WriteIntegerCommand(char* buffer, uint16_t size, uint16_t channel, int32_t value) {
    char scratch[24];
    uint8_t n = WriteHead(scratch, channel, 'F');
    if (n == 0)
        return 0;
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        scratch[n++] = '-';
        magnitude = 0u - magnitude;
    }
    n += UnsignedDigits(magnitude, scratch + n);
    return Close(buffer, size, scratch, n);
}

uint8_t WriteNumberCommand(char* buffer, uint16_t size, uint16_t channel, double value,
                           uint8_t significantDigits) {
    if (!IsFinite(value))
        return 0;
    char scratch[48];
    uint8_t n = WriteHead(scratch, channel, 'F');
    if (n == 0)
        return 0;
    if (significantDigits < 1)
        significantDigits = 1;
    if (significantDigits > 15)
        significantDigits = 15;
    if (significantDigits >= kMaxDigits)
        significantDigits = kMaxDigits - 1;
    if (value < 0) {
        value = -value;
        scratch[n++] = '-';
    }
    if (value == 0) {
        if (scratch[n - 1] == '-')
            --n; // -0 goes out as 0
        scratch[n++] = '0';
        return Close(buffer, size, scratch, n);
    }

    // Decimal exponent of the first digit, then the digits as an integer rounded to the wanted
    // count: value ~ digits * 10^(exponent - significantDigits + 1).
    int16_t exponent = 0;
    double probe = value;
    while (probe >= 10) {
        probe /= 10;
        ++exponent;
    }
    while (probe < 1) {
        probe *= 10;
        --exponent;
    }
    const int16_t shift = static_cast<int16_t>(significantDigits - 1 - exponent);
    const double scaled = Scale(value, shift);
    const TDigits limit = static_cast<TDigits>(PowerOfTen(significantDigits));
    TDigits digitsValue = static_cast<TDigits>(scaled + 0.5);
    // The probe loop can be one off at the edges of a decade; rounding can carry into a new one.
    if (digitsValue >= limit) {
        digitsValue = (digitsValue + 5) / 10;
        ++exponent;
    } else if (digitsValue < limit / 10) {
        digitsValue = static_cast<TDigits>(scaled * 10 + 0.5);
        --exponent;
    }
    if (digitsValue >= limit) { // carried from 9.99... into the next decade
        digitsValue /= 10;
        ++exponent;
    }
#if !defined(__AVR__)
    // Rounded up past the largest double, the panel could not read the number back: write the
    // largest one of that many digits below it instead.
    if (sizeof(double) >= 8 && exponent == 308) {
        TDigits largest = 17976931348623157ull; // the largest double's first 17 digits
        for (uint8_t i = significantDigits; i < 17; ++i)
            largest /= 10;
        if (digitsValue > largest)
            digitsValue = largest;
    }
#endif
    char digits[20];
    uint8_t count = UnsignedDigits(digitsValue, digits);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    if (exponent < -4 || exponent >= 15) {
        scratch[n++] = digits[0];
        if (count > 1) {
            scratch[n++] = '.';
            for (uint8_t i = 1; i < count; ++i)
                scratch[n++] = digits[i];
        }
        scratch[n++] = 'E';
        if (exponent < 0) {
            scratch[n++] = '-';
            exponent = static_cast<int16_t>(-exponent);
        }
        n += UnsignedDigits(static_cast<TDigits>(exponent), scratch + n);
    } else if (exponent < 0) {
        scratch[n++] = '0';
        scratch[n++] = '.';
        for (int16_t i = -1; i > exponent; --i)
            scratch[n++] = '0';
        for (uint8_t i = 0; i < count; ++i)
            scratch[n++] = digits[i];
    } else {
        for (int16_t i = 0; i <= exponent; ++i)
            scratch[n++] = i < count ? digits[i] : '0';
        if (count > exponent + 1) {
            scratch[n++] = '.';
            for (uint8_t i = static_cast<uint8_t>(exponent + 1); i < count; ++i)
                scratch[n++] = digits[i];
        }
    }
    return Close(buffer, size, scratch, n);
}

uint8_t WriteTextCommand(char* buffer, uint16_t size, uint16_t channel, const char* text) {
    const size_t length = strlen(text);
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '#' || c == ';' || (static_cast<uint8_t>(c) < 32 && c != '\r' && c != '\n'))
            return 0;
    }
    char head[8];
    uint8_t n = WriteHead(head, channel, 'S');
    // Head, text and ";" must fit in the protocol's 255 and in the caller's buffer with its zero.
    if (n == 0 || n + length + 1 > kDeviceMaxCommand || n + length + 2 > size)
        return 0;
    memcpy(buffer, head, n);
    memcpy(buffer + n, text, length);
    n = static_cast<uint8_t>(n + length);
    buffer[n++] = ';';
    buffer[n] = 0;
    return n;
}
