#pragma once
// Cuts a number text to a count of decimal places without rounding; keeps an exponent part
// ("1.23456E20" with 2 places gives "1.23E20"); with fixed, pads with zeros to exactly that
// many places. With 0 places no separator is ever shown. A negative count counts as 0.
#include <string>
#include <string_view>

std::string FormatDecimals(std::string_view text, int places, bool fixed);
