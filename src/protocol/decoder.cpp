// TTerminal's command decoding and sending.
#include "protocol/command_assembler.h"
#include "protocol/number_text.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <cassert>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digit count d of the channel number: the type letter is the first "F" or "S" found at
// position 3, 4 or 5 (counting "#" as 1), F before S at each position. 0 if there is none.
int ChannelDigits(std::string_view command) {
    for (size_t pos = 2; pos <= 4 && pos < command.size(); ++pos)
        if (command[pos] == 'F' || command[pos] == 'S')
            return static_cast<int>(pos) - 1;
    return 0;
}

} // namespace

// Made and destroyed here, where the ports are known: the decoder owns the project's port list.
TTerminal::TTerminal()
    : channels_(std::make_unique<std::array<TKanal, kChannelCount>>()),
      ports_(std::make_unique<TPortList>()) {}

TTerminal::~TTerminal() {
    // The ports leave the list in their destructors: free them while the list is whole.
    ports_->SetObserver(nullptr);
    ports_->Clear();
}

void TTerminal::Decoder(std::string_view command, const TPXPort* port, bool& forwarded, bool active) {
    std::lock_guard<TDecoderMutex> guard(lock_);
    DecoderLocked(command, port, forwarded, active);
}

void TTerminal::DecoderLocked(std::string_view command, const TPXPort* port, bool& forwarded, bool active) {
    assert(lock_.HeldByThisThread());
    forwarded = false;
    if (TraceEnabled())
        Trace("Decoder:Instruction=", command);
    if (command.size() < 2 || command.front() != '#' || command.back() != ';')
        return;
    const int digits = ChannelDigits(command);
    if (digits == 0)
        return;
    int channel = 0;
    for (int i = 1; i <= digits; ++i) {
        if (!IsDigit(command[i]))
            return;
        channel = channel * 10 + (command[i] - '0');
    }
    if (port && !port->Admits(channel))
        return;

    const char type = command[digits + 1];
    if (channel == 0) {
        // From the type letter up to the final ";": "F12,3" or "SEins".
        forwarded =
            console_ && console_->TakeConsoleText(command.substr(digits + 1, command.size() - digits - 2));
        return;
    }
    const std::string_view value = command.substr(digits + 2, command.size() - digits - 3);
    TKanal& k = (*channels_)[channel];
    if (type == 'F') {
        bool ok = false;
        const double number = TryTextToNumber(value, ok);
        if (!ok)
            return;
        k.value = number;
        if (!active)
            return;
        // Index loop: a receiver may send from its delivery; the lists stay unchanged meanwhile.
        for (size_t i = 0; i < k.receivers.size(); ++i)
            k.receivers[i]->Calculate();
    } else {
        k.text.assign(value);
        if (!active)
            return;
        for (size_t i = 0; i < k.receivers.size(); ++i)
            k.receivers[i]->CalculateStr();
    }
    forwarded = !k.receivers.empty();
}

void TTerminal::SendCommand(int channel, std::string_view command, bool& sent) {
    sent = false;
    if (!Connected())
        return;
    std::lock_guard<TDecoderMutex> guard(lock_);
    ports_->Send(channel, command, sent);
}

void TTerminal::SendCommandNoLock(int channel, std::string_view command, bool& sent) {
    sent = false;
    if (!Connected())
        return;
    ports_->Send(channel, command, sent);
}

void TTerminal::ManualReceive(std::string_view text, bool& forwarded) {
    const size_t hash = text.find('#');
    if (hash == std::string_view::npos) {
        Decoder(text.substr(0, kMaxCommandLength), nullptr, forwarded, true);
        return;
    }
    const bool active = hash == 0 || text[hash - 1] != '/';
    Decoder(text.substr(hash, kMaxCommandLength), nullptr, forwarded, active);
}
