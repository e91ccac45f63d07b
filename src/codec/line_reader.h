#pragma once
// Splits a project file into lines. A line feed ends a line; a carriage return before it (or at
// the very end) is dropped, so files written on other systems read the same; a UTF-8 byte-order
// mark at the start is dropped. A line longer than the limit is cut there and the rest of it, up
// to its line feed, is discarded, so a damaged file cannot exhaust memory.
#include <cstddef>
#include <string>
#include <string_view>

class TFLLineReader {
public:
    static constexpr size_t kMaxLine = size_t{16} << 20;

    // Reads from memory.
    explicit TFLLineReader(std::string_view text, size_t maxLine = kMaxLine);
    // Reads from an open file descriptor, which stays open.
    explicit TFLLineReader(int fd, size_t maxLine = kMaxLine);

    // The next line, valid until the next call. False at the end of the input.
    bool Next(std::string_view& line);
    // A read error ended the input early.
    bool Failed() const { return failed_; }

private:
    bool NextFromMemory(std::string_view& line);
    bool NextFromFile(std::string_view& line);
    bool Fill();
    void Finish(std::string_view& line);

    int fd_ = -1;
    size_t maxLine_;
    std::string_view text_; // memory input
    std::string buf_;       // file input: unread bytes start at pos_
    size_t pos_ = 0;
    size_t scan_ = 0;  // bytes before this in buf_ hold no line feed of the current line
    bool cut_ = false; // the current line reached the limit
    bool eof_ = false;
    bool failed_ = false;
    bool first_ = true;
};
