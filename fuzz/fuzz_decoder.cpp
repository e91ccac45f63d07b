// Feeds arbitrary bytes through the command assembler into the decoder, the way the serial
// receive thread does, and checks what the assembler hands on and what the decoder stores.
#include "protocol/command_assembler.h"
#include "protocol/number_text.h"
#include "protocol/port.h"
#include "protocol/terminal.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class TFuzzPort : public TPXPort {
public:
    using TPXPort::TPXPort;
    void Disconnect() override {}
    void StartReceiving() override {}
    void Send(std::string_view) override {}
    std::string GetDescription() const override { return "fuzz"; }
};

struct TCheckingReceiver : TReceiver {
    TTerminal* terminal = nullptr;
    void Calculate() override { sum += terminal->Value(channel); }
    void CalculateStr() override { length += terminal->Kanal(channel).text.size(); }
    int channel = 0;
    double sum = 0;
    size_t length = 0;
};

struct TCountingConsole : TConsoleSink {
    bool TakeConsoleText(std::string_view text) override {
        if (text.empty() || (text[0] != 'F' && text[0] != 'S'))
            std::abort();
        return true;
    }
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// What was stored must be a number the sending side can write and read back.
void CheckStoredNumber(double v) {
    Check(std::isfinite(v));
    char buf[32];
    const int n = FormatNumber(v, buf);
    Check(n > 0 && n <= kMaxNumberTextLength);
    bool ok = false;
    const double back = TryTextToNumber(std::string_view(buf, static_cast<size_t>(n)), ok);
    Check(ok);
    Check(std::abs(back - v) <= std::abs(v) * 1e-14 || std::abs(v) < 1e-300);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TTerminal terminal;
    static TCountingConsole console;
    static TCheckingReceiver receivers[3];
    static TFuzzPort* port = [] {
        terminal.SetConsoleSink(&console);
        const int channels[3] = {5, 60, 150};
        for (int i = 0; i < 3; ++i) {
            receivers[i].terminal = &terminal;
            receivers[i].channel = channels[i];
            terminal.AddReceiver(channels[i], &receivers[i]);
        }
        auto* p = new TFuzzPort(terminal);
        p->filterActive = true;
        p->lowerBound = 100;
        p->upperBound = 200;
        return p;
    }();

    // The first byte picks the path: with or without the port filter.
    if (size == 0)
        return 0;
    const bool withPort = data[0] & 1;
    TCommandAssembler assembler;
    for (size_t i = 1; i < size; ++i) {
        const auto r = assembler.Feed(static_cast<char>(data[i]));
        if (r != TCommandAssembler::TFeed::Complete)
            continue;
        const std::string_view cmd = assembler.Command();
        Check(cmd.size() >= 2 && cmd.size() <= static_cast<size_t>(kMaxCommandLength));
        Check(cmd.front() == '#' && cmd.back() == ';');
        Check(cmd.find('#', 1) == std::string_view::npos && cmd.find(';') == cmd.size() - 1);
        for (char c : cmd)
            Check(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n');
        bool forwarded = false;
        if (withPort)
            forwarded = port->HandleCommand(cmd, assembler.Active());
        else
            terminal.Decoder(cmd, nullptr, forwarded, assembler.Active());
        if (forwarded && cmd.size() > 2 && cmd[1] != '0')
            Check(assembler.Active());
    }
    // The end of the stream completes what was being collected, as a stopping serial thread does.
    if (assembler.Finish()) {
        bool forwarded = false;
        terminal.Decoder(assembler.Command(), nullptr, forwarded, assembler.Active());
    }
    for (int ch : {5, 60, 150, 7, 999})
        CheckStoredNumber(terminal.Value(ch));
    Check(terminal.Value(0) == 0 && terminal.Kanal(0).text.empty());
    return 0;
}
