#pragma once
// The device library's reader and the program's own receive path (assembler and decoder) fed the
// same bytes, each reduced to the list of commands it accepted, so the two lists can be compared.
#include "panelyx_device.h"
#include "protocol/command_assembler.h"
#include "protocol/monitor.h"
#include "protocol/terminal.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One accepted command as either side sees it.
struct TAccepted {
    int channel = 0;
    char type = 0; // 'F' or 'S'
    bool active = true;
    double number = 0;
    std::string text; // the text of an "S" command, the raw value text of an "F" command
};

// The device library: every command its handler receives.
class TDeviceSide {
public:
    TDeviceSide() : reader_(buffer_, sizeof buffer_, &TDeviceSide::OnCommand, this) {}
    std::vector<TAccepted> Feed(std::string_view bytes, bool finish);
    uint32_t Dropped() const { return reader_.Dropped(); }

private:
    static void OnCommand(const TDeviceCommand& command, void* context);

    char buffer_[kDeviceMaxCommand];
    TDeviceReader reader_;
    std::vector<TAccepted> accepted_;
};

// The program: the assembler cuts the stream, the decoder fills the channel table and calls the
// receivers, channel 0 goes to the console. A command counts as accepted on channel n when it
// changed channel n's value or text; it was active when channel n's receiver ran.
class TProgramSide : TConsoleSink {
public:
    TProgramSide();
    ~TProgramSide() override;
    std::vector<TAccepted> Feed(std::string_view bytes, bool finish);
    // Channel-0 "F" commands whose value is no number: the console shows them, nothing checks them.
    const std::vector<std::string>& UncheckedConsoleTexts() const { return unchecked_; }

private:
    struct TChannelReceiver;
    bool TakeConsoleText(std::string_view text) override;
    void Decode(std::vector<TAccepted>& out);

    TTerminal terminal_;
    TCommandAssembler assembler_;
    std::vector<std::unique_ptr<TChannelReceiver>> receivers_;
    int delivered_ = -1; // the channel whose receiver ran during the current decode
    std::vector<std::string> console_;
    std::vector<std::string> unchecked_;
};
