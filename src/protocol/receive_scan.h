#pragma once
// Shared by the serial and UDP receive threads: feeds received bytes to the command
// assembler (in runs up to the next command end) and hands on each complete command.
#include "protocol/command_assembler.h"
#include <cstddef>
#include <string_view>

// Scans data. Each complete command goes to onCommand(command, active). When monitored, the
// raw bytes go to onRaw in pieces that end just after each command, so the terminal page gets
// the characters before the command cut from them. With stopAtTooLong (a datagram) scanning
// ends at the character that would make a command longer than the limit; the bytes not taken
// are not shown. Returns the number of bytes taken.
template <class TOnRaw, class TOnCommand>
size_t ScanReceived(TCommandAssembler& assembler, std::string_view data, bool stopAtTooLong, bool monitored,
                    TOnRaw&& onRaw, TOnCommand&& onCommand) {
    size_t shown = 0;
    size_t i = 0;
    while (i < data.size()) {
        TCommandAssembler::TFeed r = TCommandAssembler::TFeed::None;
        i += assembler.FeedRun(data.substr(i), r);
        if (r == TCommandAssembler::TFeed::Complete) {
            if (monitored) {
                onRaw(data.substr(shown, i - shown));
                shown = i;
            }
            onCommand(assembler.Command(), assembler.Active());
        } else if (r == TCommandAssembler::TFeed::TooLong && stopAtTooLong) {
            --i; // the character that did not fit is not taken
            break;
        }
    }
    if (monitored && i > shown)
        onRaw(data.substr(shown, i - shown));
    return i;
}
