#pragma once
// Number texts of the wire protocol and the formula language. Never locale dependent.
#include <string>
#include <string_view>

// Converts a number text: optional blanks, optional "+" or "-", decimal digits with at most one
// separator ("," or "."), optional exponent ("E"/"e", optional sign, digits), optional blanks.
// No "inf", "nan" or hexadecimal. ok is false and the result 0 if the text is not such a number
// or lies outside the double range.
double TryTextToNumber(std::string_view text, bool& ok);

// Converts a text of decimal digits with an optional leading "-". ok is false and the result 0
// for an empty text, any other character, or a value outside the 32-bit range.
int TryTextToInt(std::string_view text, bool& ok);

// The general number format for sending: point as decimal separator, up to 15 significant
// digits, shortest form; "E" exponent form for large and small magnitudes ("1.23456E20", "1E-5").
std::string FormatNumber(double value);

// Same, writing into buf (at least 32 characters); returns the length written. No allocation.
int FormatNumber(double value, char* buf);
