/*
 * Turns the text of a recorder file into timed rows of channel values. ReadReplayFile loads the
 * file and hands its text to ParseReplayText, which splits it into raw rows, settles from all rows
 * together whether running numbers and time stamps lead them, and then converts the remaining
 * fields of each row. The layout has to be known first, because it says how many leading fields to
 * skip.
 */
#include "sim_replay.h"

#include "panelyx_device.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

struct TRawLine {
    int line;
    std::vector<std::string> fields;
};

// Keeps empty fields, so a value's position still tells its column: "1;;3" gives "1", "" and "3".
// An empty text gives one empty field.
std::vector<std::string> SplitExactly(const std::string& text, char sep) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        fields.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return fields;
        start = at + 1;
    }
}

// The limit of 18 digits keeps std::stoll in OrdinalColumn from overflowing, since a long long
// holds every 18-digit number.
bool IsOrdinal(const std::string& f) {
    return !f.empty() && f.size() <= 18 &&
           std::all_of(f.begin(), f.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The recorder writes time stamps with exactly two decimals; numbers never end in a zero decimal,
// so "3.00" or "0.40" can only be a time stamp (and "12.34" is taken as one only where every
// row's field fits and the times never go back).
bool IsTimeStamp(const std::string& f) {
    static const std::regex pattern(R"(\d+\.\d\d)");
    return std::regex_match(f, pattern);
}

double Seconds(const std::string& f) {
    double v = 0;
    DeviceTextToNumber(f.c_str(), uint16_t(f.size()), v);
    return v;
}

// Whether every row has field `at` as a running number counting up by one.
bool OrdinalColumn(const std::vector<TRawLine>& rows, size_t at) {
    // -1 stands for no row seen yet, so the count may begin at any number: 7, 8, 9 passes and 7, 9
    // does not.
    long long previous = -1;
    for (const TRawLine& r : rows) {
        // A field must follow the running number, so a file with the single column 1, 2, 3 holds
        // values, not ordinals.
        if (r.fields.size() <= at + 1 || !IsOrdinal(r.fields[at]))
            return false;
        const long long n = std::stoll(r.fields[at]);
        if (previous >= 0 && n != previous + 1)
            return false;
        previous = n;
    }
    return true;
}

bool TimeColumn(const std::vector<TRawLine>& rows, size_t at) {
    double previous = 0;
    for (const TRawLine& r : rows) {
        if (r.fields.size() <= at + 1 || !IsTimeStamp(r.fields[at]))
            return false;
        const double t = Seconds(r.fields[at]);
        if (t < previous)
            return false;
        previous = t;
    }
    return true;
}

} // namespace

bool ParseReplayText(const std::string& text, const std::vector<int>& columns, double rowsPerSecond,
                     TReplayFile& file, std::string& error) {
    file = TReplayFile{};
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) {
            // ReadReplayFile opens the file in binary mode, so a CR can still be here; it would
            // spoil the "sep=;" test and the last field.
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            lines.push_back(l);
        }
    }
    file.csv = !lines.empty() && lines[0] == "sep=;";
    const char sep = file.csv ? ';' : ' ';
    std::vector<TRawLine> rows;
    for (size_t i = file.csv ? 1 : 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Blank lines and the connection headers "--- date time ---" carry no values.
        if (l.empty() ||
            (l.rfind("--- ", 0) == 0 && l.size() >= 8 && l.compare(l.size() - 4, 4, " ---") == 0))
            continue;
        rows.push_back({int(i + 1), SplitExactly(l, sep)});
    }
    if (rows.empty()) {
        error = "the file holds no recorded rows";
        return false;
    }

    // The leading columns: with --columns and one field count in every row the count decides;
    // otherwise the fields' look does.
    const size_t width = rows[0].fields.size();
    const bool sameWidth =
        std::all_of(rows.begin(), rows.end(), [&](const TRawLine& r) { return r.fields.size() == width; });
    size_t lead = 0;
    // The test width >= columns.size() must precede the unsigned subtraction, which would wrap
    // otherwise. With 2 channels named and 4 fields in every row, lead is 2: running number, then
    // time stamp. With 3 fields, the one leading column is a time stamp if TimeColumn accepts it,
    // else a running number.
    if (!columns.empty() && sameWidth && width >= columns.size() && width - columns.size() <= 2) {
        lead = width - columns.size();
        file.ordinal = lead == 2 || (lead == 1 && !TimeColumn(rows, 0));
        file.timestamp = lead == 2 || (lead == 1 && !file.ordinal);
    } else {
        file.ordinal = OrdinalColumn(rows, 0);
        lead = file.ordinal ? 1 : 0;
        file.timestamp = TimeColumn(rows, lead);
        lead += file.timestamp ? 1 : 0;
    }

    for (size_t r = 0; r < rows.size(); ++r) {
        TRawLine& raw = rows[r];
        if (raw.fields.size() <= lead) {
            error = "line " + std::to_string(raw.line) + " has no value columns";
            return false;
        }
        // The time stamp is the last leading field. Where --columns left two leading columns, only
        // their number was looked at, so the stamp's form is checked here.
        if (file.timestamp && !IsTimeStamp(raw.fields[lead - 1])) {
            error = "line " + std::to_string(raw.line) + " has no time stamp";
            return false;
        }
        std::vector<std::string> values(raw.fields.begin() + long(lead), raw.fields.end());
        // With 2 channels named, "5 hello big world" becomes "5" and "hello big world". Runs of
        // blanks survive, as SplitExactly kept the empty fields.
        if (!columns.empty() && values.size() > columns.size()) {
            if (file.csv) {
                error = "line " + std::to_string(raw.line) + " has " + std::to_string(values.size()) +
                        " value columns, --columns names " + std::to_string(columns.size());
                return false;
            }
            // A text with blanks in it, in the last column of a blank-separated file.
            std::string last = values[columns.size() - 1];
            for (size_t i = columns.size(); i < values.size(); ++i)
                last += " " + values[i];
            values.resize(columns.size());
            values.back() = last;
        }
        TReplayRow row;
        row.line = raw.line;
        // r counts the kept rows, not the file's lines: at 10 rows per second the row with r = 5
        // gets the time 0.5 s.
        row.time = file.timestamp ? Seconds(raw.fields[lead - 1]) : double(r) / rowsPerSecond;
        for (size_t i = 0; i < values.size(); ++i) {
            const std::string& v = values[i];
            if (v.empty())
                continue;
            TReplayField f;
            f.channel = columns.empty() ? int(i + 1) : columns[i];
            if (f.channel > 999) {
                error = "line " + std::to_string(raw.line) + " has more columns than channels";
                return false;
            }
            // What does not parse as a number is a text. The length is passed as uint16_t, where
            // an uncapped 65536 would become 0.
            f.isText = !DeviceTextToNumber(v.c_str(), uint16_t(std::min<size_t>(v.size(), 65535)), f.number);
            if (f.isText)
                f.text = v;
            row.fields.push_back(std::move(f));
        }
        file.rows.push_back(std::move(row));
    }
    return true;
}

bool ReadReplayFile(const std::string& path, const std::vector<int>& columns, double rowsPerSecond,
                    TReplayFile& file, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseReplayText(text.str(), columns, rowsPerSecond, file, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
