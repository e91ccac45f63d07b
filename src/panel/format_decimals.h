#pragma once
// Cuts a number text to a count of decimal places; keeps an exponent part ("1.23456E20" with 2
// places gives "1.23E20"); with fixed, pads with zeros to exactly that many places. With 0
// places no separator is ever shown. A negative count counts as 0.
//
// Truncate (what files that say nothing about it show) drops the digits: 12.999 with 2 places
// is 12.99. Round rounds the decimal text half away from zero: 24.5 with 0 places is 25, -24.5
// is -25, 2.675 with 2 places is 2.68 (the text a number shows as, not its binary value, which
// is a hair below), and a result of zero carries no minus sign (-0.4 gives 0).
#include <string>
#include <string_view>

enum class TDecimalCut { Truncate, Round };

std::string FormatDecimals(std::string_view text, int places, bool fixed,
                           TDecimalCut cut = TDecimalCut::Truncate);
