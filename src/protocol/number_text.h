#pragma once
// Number texts of the wire protocol and the formula language. Never locale dependent.
#include <string>
#include <string_view>

// Converts a number text: optional blanks, optional "+" or "-", decimal digits with at most one
// separator ("," or "."), optional exponent ("E"/"e", optional sign, digits), optional blanks.
// Blanks are spaces and control characters. At least one mantissa digit is needed (".5" and "5."
// are numbers). No "inf", "nan" or hexadecimal. ok is false and the result 0 if the text is not
// such a number or its magnitude exceeds the double range; a magnitude below the smallest double
// gives 0 (with the text's sign).
double TryTextToNumber(std::string_view text, bool& ok);

// Converts a text of decimal digits with an optional leading "-". ok is false and the result 0
// for an empty text, any other character, or a value outside the 32-bit range.
int TryTextToInt(std::string_view text, bool& ok);

// Longest text FormatNumber writes, without a terminating zero ("-1.23456789012345E-308").
constexpr int kMaxNumberTextLength = 22;

// The general number format for sending: point as decimal separator, up to 15 significant
// digits, shortest form; "E" exponent form when the decimal exponent is below -4 or at least 15
// ("1.23456E20", "1E-5"), the exponent without "+" or leading zeros; -0 gives "0". Not-a-number
// and the infinities give "Nan", "+Inf" and "-Inf" (which TryTextToNumber rejects).
std::string FormatNumber(double value);

// Same, writing into buf (at least 32 characters, no terminating zero); returns the length
// written. No allocation.
int FormatNumber(double value, char* buf);
