/*
 * Builds text by appending to a string that the caller owns, and shares no state between calls.
 * Separators between fields are left to the caller. The clock function returns milliseconds in the
 * form the time stamp function takes.
 */
#include "instruments/file_recorder/record_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

void AppendField(std::string& line, std::string_view text, char sep) {
    // The array has no terminating zero, so the view gets its length from sizeof.
    const char special[] = {sep, '"', '\n', '\r'};
    if (text.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        line.append(text);
        return;
    }
    // Doubling inner quotes lets a reader tell them from the closing one: a"b becomes "a""b".
    line.push_back('"');
    for (char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

void AppendIsoLocalTime(std::string& line, int64_t ms) {
    // Floor division: a moment before 1970 still has its milliseconds between 0 and 999.
    int64_t seconds = ms / 1000, milli = ms % 1000;
    // For ms = -1 the division gives 0 and -1, which becomes second -1 with 999 milliseconds.
    if (milli < 0) {
        milli += 1000;
        --seconds;
    }
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) {
        line.append("?");
        return;
    }
    // tm_gmtoff: the offset of this moment, so a recording over a daylight saving change shows it.
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so an offset of -5400 seconds gives 90 minutes and the text
    // -01:30.
    const long absMinutes = (offset < 0 ? -offset : offset) / 60;
    char buf[64];
    const int n =
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec, int(milli), offset < 0 ? '-' : '+', absMinutes / 60, absMinutes % 60);
    // snprintf returns the length it wanted to write, so the count is capped at what the buffer
    // holds without its terminating zero.
    if (n > 0)
        line.append(buf, size_t(std::min(n, int(sizeof buf) - 1)));
}

int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
