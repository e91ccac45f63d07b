#pragma once
// Reading a file written by the program's file recorder, for replaying it.
//
// The recorder writes one line per value of its first column: an optional running number, an
// optional time stamp in seconds with two decimals, then the value of each column (numbers in
// shortest form, texts as they are), separated by one blank, or by ";" when the file starts with
// "sep=;". Each connection adds a "--- <date> <time> ---" line. Which channels the columns came
// from is not in the file.
#include <string>
#include <vector>

struct TReplayField {
    int channel = 0;
    bool isText = false;
    double number = 0;
    std::string text;
};

struct TReplayRow {
    double time = 0; // seconds from the recording's start; rows without time stamps count at --rate
    int line = 0;    // line number in the file, for messages
    std::vector<TReplayField> fields; // empty fields are left out
};

struct TReplayFile {
    bool csv = false;
    bool ordinal = false;
    bool timestamp = false;
    std::vector<TReplayRow> rows;
};

// Reads path. columns names the channel of each value column (empty: 1, 2, 3, ...); rowsPerSecond
// times rows that carry no time stamp. Returns false with a reason in error.
bool ReadReplayFile(const std::string& path, const std::vector<int>& columns, double rowsPerSecond,
                    TReplayFile& file, std::string& error);

// Reads the lines of a recorder file given as text (the part of ReadReplayFile after opening it).
bool ParseReplayText(const std::string& text, const std::vector<int>& columns, double rowsPerSecond,
                     TReplayFile& file, std::string& error);
