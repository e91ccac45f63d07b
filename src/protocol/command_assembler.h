#pragma once
// Cuts a received character stream into commands "#...;", one character at a time.
// Used by the serial receive thread and, with its end-of-datagram rule, by the UDP thread.
#include <array>
#include <string_view>

constexpr int kMaxCommandLength = 255;

// True if a received control character c is left out of the command being collected,
// given the previously stored character: CR kept, LF dropped after CR, other controls dropped.
bool IsDroppedControl(char c, char previousStored);

class TCommandAssembler {
public:
    enum class TFeed { None, Complete, TooLong };

    // Takes the next character. Complete: Command() and Active() hold a whole command.
    // TooLong: the command being collected passed 255 characters and was dropped; the
    // assembler hunts for the next "#" (the UDP path also skips the rest of its datagram).
    TFeed Feed(char c);

    // The stream ended or failed while collecting: complete the command with what was
    // collected so far, as if ";" had arrived. Returns false if nothing was being collected.
    bool Finish();

    // Drops a command being collected and starts hunting again, with a blank as the previous
    // character (the start of a datagram).
    void Reset();

    bool Collecting() const { return n_ > 0; }
    std::string_view Command() const { return {buf_.data(), static_cast<size_t>(n_)}; }
    bool Active() const { return active_; }

private:
    std::array<char, kMaxCommandLength + 1> buf_{};
    int n_ = 0;            // stored length, 0 while hunting
    bool complete_ = false;
    bool active_ = true;
    char prev_ = ' ';      // the character taken just before the current one
};
