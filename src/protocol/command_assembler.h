#pragma once
// Cuts a received character stream into commands "#...;", one character at a time.
// Used by the serial receive thread and, with its end-of-datagram rule, by the UDP thread.
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

constexpr int kMaxCommandLength = 255;

// True if a received control character c is left out of the command being collected,
// given the previously stored character: CR kept, LF dropped after CR, other controls dropped.
// Characters from 32 upwards are never dropped.
constexpr bool IsDroppedControl(char c, char previousStored) {
    if (static_cast<unsigned char>(c) >= 32 || c == '\r')
        return false;
    if (c == '\n')
        return previousStored == '\r';
    return true;
}

class TCommandAssembler {
public:
    enum class TFeed { None, Complete, TooLong };

    // Takes the next character. Complete: Command() and Active() hold a whole command until the
    // next Feed. TooLong: the command being collected could not take this character within 255
    // characters and was dropped; the character was then taken as if hunting for "#" (the UDP
    // path skips the rest of its datagram instead and calls Reset before the next one).
    TFeed Feed(char c) {
        const char before = prev_;
        prev_ = c;
        if (complete_) {
            complete_ = false;
            n_ = 0;
        }
        if (n_ == 0) {
            if (c == '#')
                Start(before);
            return TFeed::None;
        }
        if (n_ >= kMaxCommandLength) {
            n_ = 0;
            if (c == '#')
                Start(before);
            return TFeed::TooLong;
        }
        if (c == '#') {
            Start(before); // the unfinished command is dropped
            return TFeed::None;
        }
        if (static_cast<unsigned char>(c) < 32 && IsDroppedControl(c, buf_[n_ - 1]))
            return TFeed::None;
        buf_[n_++] = c;
        if (c != ';')
            return TFeed::None;
        complete_ = true;
        return TFeed::Complete;
    }

    // Takes characters from the front of data until one makes Feed return something other than
    // None, exactly as feeding them one at a time would. Returns how many were taken (that
    // character included) and sets result to what Feed returned for the last one. Runs of
    // ordinary characters are found and copied in bulk; only "#", ";", control characters and a
    // full buffer go through Feed.
    size_t FeedRun(std::string_view data, TFeed& result) {
        result = TFeed::None;
        const char* const p = data.data();
        const size_t size = data.size();
        size_t i = 0;
        while (i < size) {
            if (n_ == 0 || complete_) {
                // Hunting: only "#" matters, and the character before it.
                complete_ = false;
                n_ = 0;
                if (p[i] != '#') {
                    const void* hash = std::memchr(p + i + 1, '#', size - i - 1);
                    if (!hash) {
                        prev_ = p[size - 1];
                        return size;
                    }
                    i = static_cast<size_t>(static_cast<const char*>(hash) - p);
                    prev_ = p[i - 1];
                }
                Start(prev_);
                prev_ = '#';
                if (++i == size)
                    return size;
            }
            // Collecting: copy ordinary characters while they fit.
            const size_t room = static_cast<size_t>(kMaxCommandLength - n_);
            const size_t end = room < size - i ? i + room : size;
            char* out = buf_.data() + n_;
            size_t j = i;
            for (; j < end && !IsSpecial(p[j]); ++j)
                *out++ = p[j];
            if (j > i) {
                n_ += static_cast<int>(j - i);
                prev_ = p[j - 1];
                i = j;
                if (i == size)
                    return size;
            }
            if (p[i] == ';' && n_ < kMaxCommandLength) {
                buf_[n_++] = ';';
                prev_ = ';';
                complete_ = true;
                result = TFeed::Complete;
                return i + 1;
            }
            result = Feed(p[i++]);
            if (result != TFeed::None)
                return i;
        }
        return i;
    }

    // The stream ended or failed while collecting: complete the command with what was collected
    // so far, exactly as if ";" had arrived. Returns true if that completed a command.
    bool Finish() { return Feed(';') == TFeed::Complete; }

    // Drops a command being collected and starts hunting again, with a blank as the previous
    // character (the start of a datagram).
    void Reset() {
        n_ = 0;
        complete_ = false;
        active_ = true;
        prev_ = ' ';
    }

    bool Collecting() const { return n_ > 0 && !complete_; }
    // The complete command after Feed returned Complete (or the part collected so far).
    std::string_view Command() const { return {buf_.data(), static_cast<size_t>(n_)}; }
    bool Active() const { return active_; }

private:
    // Characters that a collected command cannot simply take: its start, its end, controls.
    static bool IsSpecial(char c) { return c == '#' || c == ';' || static_cast<unsigned char>(c) < 32; }

    void Start(char before) {
        active_ = before != '/';
        buf_[0] = '#';
        n_ = 1;
    }

    std::array<char, kMaxCommandLength> buf_{};
    int n_ = 0; // stored length, 0 while hunting
    bool complete_ = false;
    bool active_ = true;
    char prev_ = ' '; // the character taken just before the current one
};
