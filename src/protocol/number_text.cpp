#include "protocol/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The checked parts of a number text, as offsets into the trimmed text.
struct TNumberShape {
    bool negative = false;
    size_t mantissaBegin = 0; // first digit or separator of the mantissa
    size_t separator = std::string_view::npos;
    size_t mantissaEnd = 0; // one past the mantissa
    // Rough decimal order used only to tell overflow from underflow.
    long long order = 0;
};

// Skips digits from i; returns the position after them.
size_t SkipDigits(std::string_view t, size_t i) {
    while (i < t.size() && IsDigit(t[i]))
        ++i;
    return i;
}

bool CheckShape(std::string_view t, TNumberShape& shape) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        shape.negative = t[i] == '-';
        ++i;
    }
    shape.mantissaBegin = i;
    const size_t intEnd = SkipDigits(t, i);
    size_t digits = intEnd - i;
    i = intEnd;
    if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
        shape.separator = i;
        const size_t fracEnd = SkipDigits(t, i + 1);
        digits += fracEnd - (i + 1);
        i = fracEnd;
    }
    if (digits == 0)
        return false;
    shape.mantissaEnd = i;

    long long exponent = 0;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            expNegative = t[i] == '-';
            ++i;
        }
        const size_t expEnd = SkipDigits(t, i);
        if (expEnd == i)
            return false;
        for (; i < expEnd; ++i)
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (t[i] - '0');
        if (expNegative)
            exponent = -exponent;
    }
    if (i != t.size())
        return false;

    // Order of the first non-zero digit: count integer digits after leading zeros, or the
    // zeros after the separator when the integer part is zero.
    const size_t intEndPos = shape.separator == std::string_view::npos ? shape.mantissaEnd : shape.separator;
    size_t first = shape.mantissaBegin;
    while (first < intEndPos && t[first] == '0')
        ++first;
    long long order = static_cast<long long>(intEndPos - first);
    if (order == 0 && shape.separator != std::string_view::npos) {
        size_t f = shape.separator + 1;
        while (f < shape.mantissaEnd && t[f] == '0') {
            ++f;
            --order;
        }
    }
    shape.order = order + exponent;
    return true;
}

double Convert(const char* first, const char* last, const TNumberShape& shape, bool& ok) {
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (shape.order > 0)
            return 0; // beyond the double range
        ok = true;
        return shape.negative ? -0.0 : 0.0;
    }
    if (result.ec != std::errc() || result.ptr != last)
        return 0;
    ok = true;
    return value;
}

// Most received numbers are short plain decimals such as "12,3" or "-7". With at most 15 digits
// the digits form an integer that a double holds exactly, and 10^k up to 10^22 is exact too, so
// one division gives the correctly rounded value, the same bits as from_chars. Returns false for
// anything else (blanks, exponent, more digits), which takes the general way.
bool ConvertShortDecimal(std::string_view t, double& value) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '-' || t[0] == '+'))
        i = 1;
    long long mantissa = 0;
    int digits = 0;
    int fraction = -1; // digits after the separator; -1 without one
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (IsDigit(c)) {
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + (c - '0');
            if (fraction >= 0)
                ++fraction;
        } else if ((c == ',' || c == '.') && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    double v = static_cast<double>(mantissa);
    if (fraction > 0)
        v /= kPow10[fraction];
    value = negative ? -v : v;
    return true;
}

// Everything but the short plain decimals: kept out of line so the common case needs neither its
// stack buffer nor its saved registers.
[[gnu::noinline]] double TryGeneralTextToNumber(std::string_view text, bool& ok) {
    ok = false;
    size_t b = 0;
    size_t e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    const std::string_view t = text.substr(b, e - b);
    TNumberShape shape;
    if (!CheckShape(t, shape))
        return 0;

    // from_chars takes neither "+" nor ",": pass the text after the sign with the separator as
    // a point, and the minus in front.
    const size_t start = shape.negative ? 0 : shape.mantissaBegin;
    const size_t length = t.size() - start;
    char local[320];
    std::string big;
    char* out = local;
    if (length > sizeof local) {
        big.resize(length);
        out = big.data();
    }
    t.copy(out, length, start);
    if (shape.separator != std::string_view::npos)
        out[shape.separator - start] = '.';
    return Convert(out, out + length, shape, ok);
}

} // namespace

double TryTextToNumber(std::string_view text, bool& ok) {
    double quick = 0;
    if (ConvertShortDecimal(text, quick)) {
        ok = true;
        return quick;
    }
    return TryGeneralTextToNumber(text, ok);
}

int TryTextToInt(std::string_view text, bool& ok) {
    ok = false;
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i == text.size())
        return 0;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return 0;
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    ok = true;
    return static_cast<int>(value);
}

int FormatNumber(double value, char* buf) {
    char* p = buf;
    auto put = [&p](std::string_view s) { p = s.copy(p, s.size()) + p; };
    if (std::isnan(value)) {
        put("Nan");
        return static_cast<int>(p - buf);
    }
    if (std::isinf(value)) {
        put(value > 0 ? "+Inf" : "-Inf");
        return static_cast<int>(p - buf);
    }
    if (value == 0) {
        *p++ = '0';
        return 1;
    }

    // 15 significant digits, rounded: d.dddddddddddddde[+-]x
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const char* s = sci;
    if (*s == '-') {
        *p++ = '-';
        ++s;
    }
    char digits[16];
    int n = 0;
    for (; *s != 'e'; ++s)
        if (*s != '.')
            digits[n++] = *s;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    int exponent = 0;
    std::from_chars(s + (s[1] == '+' ? 2 : 1), res.ptr, exponent);

    if (exponent < -4 || exponent >= 15) {
        *p++ = digits[0];
        if (n > 1) {
            *p++ = '.';
            for (int i = 1; i < n; ++i)
                *p++ = digits[i];
        }
        *p++ = 'E';
        p = std::to_chars(p, p + 8, exponent).ptr;
    } else if (exponent < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > exponent; --i)
            *p++ = '0';
        for (int i = 0; i < n; ++i)
            *p++ = digits[i];
    } else {
        for (int i = 0; i <= exponent; ++i)
            *p++ = i < n ? digits[i] : '0';
        if (n > exponent + 1) {
            *p++ = '.';
            for (int i = exponent + 1; i < n; ++i)
                *p++ = digits[i];
        }
    }
    return static_cast<int>(p - buf);
}

std::string FormatNumber(double value) {
    char buf[32];
    return std::string(buf, static_cast<size_t>(FormatNumber(value, buf)));
}
