#include "panel/format_decimals.h"

#include <algorithm>

std::string FormatDecimals(std::string_view text, int places, bool fixed) {
    places = std::max(places, 0);
    std::string_view mantissa = text, exponent;
    if (size_t e = text.find_first_of("Ee"); e != std::string_view::npos) {
        mantissa = text.substr(0, e);
        exponent = text.substr(e);
    }
    std::string out;
    out.reserve(text.size() + size_t(places) + 2);
    const size_t sep = mantissa.find_first_of(",.");
    if (sep == std::string_view::npos) {
        out.assign(mantissa);
        if (fixed && places > 0)
            out.append(".").append(size_t(places), '0');
    } else {
        const size_t digits = mantissa.size() - sep - 1;
        if (digits > size_t(places)) {
            // Truncate, never round: 12.999 with 2 places is 12.99.
            out.assign(mantissa.substr(0, places == 0 ? sep : sep + 1 + size_t(places)));
        } else {
            out.assign(mantissa);
            if (places == 0)
                out.resize(sep); // no separator without decimals
            else if (fixed)
                out.append(size_t(places) - digits, '0');
        }
    }
    out.append(exponent);
    return out;
}
