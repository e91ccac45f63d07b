#pragma once
// The texts of the charts' run-mode tools (menu, read-out, legend, pause mark, exports) and the
// number format of their data files.
#include <QString>
#include <string>
#include <string_view>

// Built-in texts "upxcharttools.*".
QString ChartToolText(std::string_view key);

// A number as a data file holds it: dot decimal, the shortest text that reads back to the same
// double, never the user's locale.
std::string ChartDataNumber(double value);

// A field of a comma-separated file: quoted when it holds a comma, a quote or outer blanks;
// control characters become blanks, and a text a spreadsheet would take for a formula (=, +, -,
// @ first) starts with an apostrophe.
std::string CsvField(const QString& text);
