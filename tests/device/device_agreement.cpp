/*
 * Turns bytes into TAccepted records on both sides. The device reader reports each command through
 * a callback. The program side instead marks every channel with impossible contents, decodes each
 * completed command and collects whatever no longer holds the mark. Reader and assembler keep
 * their state between Feed calls, so a command may be split across them.
 */
#include "device_agreement.h"

#include "protocol/channel_table.h"
#include "protocol/number_text.h"

#include <cmath>
#include <limits>

namespace {

// A channel entry no command can produce: numbers are never NaN and texts never hold "#".
constexpr double kUntouched = std::numeric_limits<double>::quiet_NaN();
const char* const kUntouchedText = "#";

} // namespace

void TDeviceSide::OnCommand(const TDeviceCommand& command, void* context) {
    TAccepted a;
    a.channel = command.channel;
    a.type = command.isText ? 'S' : 'F';
    a.active = command.active;
    a.number = command.number;
    // Copied by length, so the record needs neither a terminator nor the reader's buffer.
    a.text.assign(command.text, command.textLength);
    static_cast<TDeviceSide*>(context)->accepted_.push_back(a);
}

std::vector<TAccepted> TDeviceSide::Feed(std::string_view bytes, bool finish) {
    // Only the results are cleared; a command begun in an earlier call can still complete in this
    // one.
    accepted_.clear();
    for (char c : bytes)
        reader_.Feed(c);
    if (finish)
        reader_.Finish();
    return accepted_;
}

struct TProgramSide::TChannelReceiver : TReceiver {
    TChannelReceiver(TProgramSide& side, int channel) : side(side), channel(channel) {}
    void Calculate() override { side.delivered_ = channel; }
    void CalculateStr() override { side.delivered_ = channel; }
    TProgramSide& side;
    int channel;
};

TProgramSide::TProgramSide() {
    terminal_.SetConsoleSink(this);
    for (int ch = 1; ch < kChannelCount; ++ch) {
        receivers_.push_back(std::make_unique<TChannelReceiver>(*this, ch));
        terminal_.AddReceiver(ch, receivers_.back().get());
        terminal_.Kanal(ch).value = kUntouched;
        terminal_.Kanal(ch).text = kUntouchedText;
    }
}

// Defined here because destroying the unique_ptrs needs the complete TChannelReceiver.
TProgramSide::~TProgramSide() = default;

bool TProgramSide::TakeConsoleText(std::string_view text) {
    console_.emplace_back(text);
    return true;
}

void TProgramSide::Decode(std::vector<TAccepted>& out) {
    // Without this reset, "/#5F7;" after "#5F8;" would look active.
    delivered_ = -1;
    console_.clear();
    bool forwarded = false;
    terminal_.Decoder(assembler_.Command(), nullptr, forwarded, assembler_.Active());
    for (const std::string& text : console_) {
        // Channel 0: the type letter and the value as they came; the console checks nothing.
        TAccepted a;
        a.type = text.front();
        a.text = text.substr(1);
        a.active = assembler_.Active();
        if (a.type == 'F') {
            bool ok = false;
            // An unreadable number is left out of the result, and unchecked_ keeps it across
            // calls.
            a.number = TryTextToNumber(a.text, ok);
            if (!ok) {
                unchecked_.push_back(text);
                continue;
            }
        }
        out.push_back(a);
    }
    for (int ch = 1; ch < kChannelCount; ++ch) {
        TKanal& k = terminal_.Kanal(ch);
        // NaN compares unequal even to itself, so only isnan can recognise the mark.
        const bool number = !std::isnan(k.value);
        const bool text = k.text != kUntouchedText;
        if (!number && !text)
            continue;
        TAccepted a;
        a.channel = ch;
        a.type = number ? 'F' : 'S';
        a.active = delivered_ == ch;
        a.number = number ? k.value : 0;
        a.text = text ? k.text : std::string();
        out.push_back(a);
        // Marking again lets a repeat of the same command, such as "#5F1;" twice, count twice.
        k.value = kUntouched;
        k.text = kUntouchedText;
    }
}

std::vector<TAccepted> TProgramSide::Feed(std::string_view bytes, bool finish) {
    std::vector<TAccepted> out;
    for (char c : bytes)
        if (assembler_.Feed(c) == TCommandAssembler::TFeed::Complete)
            Decode(out);
    if (finish && assembler_.Finish())
        Decode(out);
    return out;
}
