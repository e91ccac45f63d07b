#include "panel/format_decimals.h"

#include <algorithm>
#include <charconv>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Adds one unit of the last digit of number (sign, digits, at most one separator), carrying to
// the left; a carry out of the first digit puts a "1" in front of it. Returns whether it did.
bool CarryInto(std::string& number) {
    for (size_t i = number.size(); i-- > 0;) {
        if (!IsDigit(number[i]))
            continue;
        if (number[i] != '9') {
            ++number[i];
            return false;
        }
        number[i] = '0';
    }
    const size_t first = number.find_first_of("0123456789");
    number.insert(first == std::string::npos ? number.size() : first, 1, '1');
    return true;
}

// "10.00" E20 becomes "1.00" E21: a mantissa that rounding carried to ten is written as the
// exponent form writes every mantissa, with one integer digit.
void Renormalise(std::string& mantissa, std::string& exponent) {
    int power = 0;
    const char* begin = exponent.data() + 1;
    if (std::from_chars(begin, exponent.data() + exponent.size(), power).ec != std::errc())
        return;
    const size_t sep = mantissa.find_first_of(",.");
    if (sep == std::string::npos) {
        mantissa.pop_back(); // "10" -> "1"
    } else {
        // "10.00" -> "1.000" -> "1.00": the separator moves one digit left, the last digit goes.
        std::swap(mantissa[sep - 1], mantissa[sep]);
        mantissa.pop_back();
    }
    exponent.resize(1);
    exponent.append(std::to_string(power + 1));
}

// A rounded or cut result of zero is shown without a sign.
void DropSignOfZero(std::string& number) {
    if (number.starts_with('-') && number.find_first_of("123456789") == std::string::npos)
        number.erase(0, 1);
}

} // namespace

std::string FormatDecimals(std::string_view text, int places, bool fixed, TDecimalCut cut) {
    places = std::max(places, 0);
    std::string_view mantissa = text, exponent;
    if (size_t e = text.find_first_of("Ee"); e != std::string_view::npos) {
        mantissa = text.substr(0, e);
        exponent = text.substr(e);
    }
    std::string out;
    out.reserve(text.size() + size_t(places) + 3);
    std::string exp(exponent);
    const size_t sep = mantissa.find_first_of(",.");
    if (sep == std::string_view::npos) {
        out.assign(mantissa);
        if (fixed && places > 0)
            out.append(".").append(size_t(places), '0');
    } else {
        const size_t digits = mantissa.size() - sep - 1;
        if (digits > size_t(places)) {
            const size_t keep = places == 0 ? sep : sep + 1 + size_t(places);
            out.assign(mantissa.substr(0, keep));
            if (cut == TDecimalCut::Round) {
                // The first digit dropped decides: 5 or more is half a unit or more.
                const char next = mantissa[sep + 1 + size_t(places)];
                if (next >= '5' && next <= '9' && CarryInto(out) && !exp.empty())
                    Renormalise(out, exp);
                DropSignOfZero(out);
            }
        } else {
            out.assign(mantissa);
            if (places == 0)
                out.resize(sep); // no separator without decimals
            else if (fixed)
                out.append(size_t(places) - digits, '0');
            if (cut == TDecimalCut::Round)
                DropSignOfZero(out);
        }
    }
    out.append(exp);
    return out;
}
