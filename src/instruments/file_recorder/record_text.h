#pragma once
// Pieces of the recorder's lines that other programs read: a field quoted the way csv readers
// expect, and an absolute time stamp in ISO 8601 with the local offset.
#include <cstdint>
#include <string>
#include <string_view>

// Appends text as one field of a line whose fields are separated by sep: as it is, or, when it
// holds sep, a double quote, a line end or a carriage return, enclosed in double quotes with
// each double quote doubled (as RFC 4180 has it).
void AppendField(std::string& line, std::string_view text, char sep);

// Appends the local time of ms (milliseconds since 1970-01-01 UTC) as
// "2026-12-18T10:15:02.125+01:00": date, time with milliseconds and the offset from UTC in
// force at that moment (daylight saving time included).
void AppendIsoLocalTime(std::string& line, int64_t ms);

// Milliseconds since 1970-01-01 UTC now.
int64_t WallClockMs();
