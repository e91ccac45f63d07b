// Receiving speed: commands per second through the command assembler, the decoder and the
// delivery to formula bindings as instruments hold them (a bare channel "#5", a channel with a
// constant "#5+1", a general formula), each beside a baseline that only scans the same bytes for
// ";". The stream is received as the serial thread receives it: in reads of 4096 bytes, each
// scanned by ScanReceived under one take of the decoder lock. Also counts heap allocations per
// command.
#include "expr/formula_binding.h"
#include "protocol/command_assembler.h"
#include "protocol/port.h"
#include "protocol/receive_scan.h"
#include "protocol/terminal.h"
#include "support/counting_new.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kCommandsPerStream = 1000;
// One read of the serial receive thread.
constexpr size_t kReadBytes = 4096;

// A port that only carries the port filter: receiving goes through TPXPort::HandleCommandLocked
// as in the receive threads.
class TBenchPort : public TPXPort {
public:
    using TPXPort::TPXPort;
    void Disconnect() override {}
    void StartReceiving() override {}
    void Send(std::string_view) override {}
    std::string GetDescription() const override { return "bench"; }
};

std::string Repeat(const char* command) {
    std::string s;
    for (int i = 0; i < kCommandsPerStream; ++i)
        s += command;
    return s;
}

void Baseline(benchmark::State& state, const char* command) {
    const std::string stream = Repeat(command);
    long commands = 0;
    for (auto _ : state) {
        for (char c : stream)
            commands += c == ';';
        benchmark::DoNotOptimize(commands);
    }
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

// receiverCount bindings of formula, compiled as numeric-or-text instruments compile theirs (a
// single channel also takes texts); expected is the value they must hold afterwards.
void Receive(benchmark::State& state, const char* command, const char* formula, int receiverCount,
             double expected) {
    TTerminal terminal;
    auto* port = new TBenchPort(terminal);
    std::vector<std::unique_ptr<TFormulaBinding>> receivers;
    for (int i = 0; i < receiverCount; ++i) {
        receivers.push_back(std::make_unique<TFormulaBinding>(kIONumericOrText));
        receivers.back()->Compile(formula, terminal);
        if (!receivers.back()->formulaValid) {
            state.SkipWithError("formula does not compile");
            terminal.Ports().Clear();
            return;
        }
    }
    const std::string stream = Repeat(command);
    TCommandAssembler assembler;
    long commands = 0;
    const long allocationsBefore = CountedAllocations();
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size(); at += kReadBytes) {
            const std::string_view read = std::string_view(stream).substr(at, kReadBytes);
            std::lock_guard<TDecoderMutex> batch(terminal.Lock());
            ScanReceived(
                assembler, read, false, false, [](std::string_view) {},
                [&](std::string_view command, bool active) {
                    port->HandleCommandLocked(command, active);
                    ++commands;
                });
        }
    }
    const long allocated = CountedAllocations() - allocationsBefore;
    for (const auto& r : receivers) {
        const bool right = r->numeric ? r->currentValue == expected : r->currentText == "Test";
        if (!right || !r->changed) {
            state.SkipWithError("formula result is wrong");
            break;
        }
    }
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
    state.counters["allocs/command"] = commands ? static_cast<double>(allocated) / commands : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    terminal.Ports().Clear();
}

constexpr const char* kNumber = "#5F12,3;";
constexpr const char* kText = "#25STest;";

} // namespace

// A general formula: comparisons, a function and more than one operator.
constexpr const char* kGeneral = "if(#5>0;#5*2+1;0)";

BENCHMARK_CAPTURE(Baseline, numeric_scan, kNumber);
BENCHMARK_CAPTURE(Receive, numeric_1_receiver, kNumber, "#5+1", 1, 13.3);
BENCHMARK_CAPTURE(Receive, numeric_10_receivers, kNumber, "#5+1", 10, 13.3);
BENCHMARK_CAPTURE(Receive, numeric_bare_1_receiver, kNumber, "#5", 1, 12.3);
BENCHMARK_CAPTURE(Receive, numeric_bare_10_receivers, kNumber, "#5", 10, 12.3);
BENCHMARK_CAPTURE(Receive, numeric_general_1_receiver, kNumber, kGeneral, 1, 12.3 * 2 + 1);
BENCHMARK_CAPTURE(Receive, numeric_general_10_receivers, kNumber, kGeneral, 10, 12.3 * 2 + 1);
BENCHMARK_CAPTURE(Baseline, text_scan, kText);
BENCHMARK_CAPTURE(Receive, text_1_receiver, kText, "#25", 1, 0.0);
BENCHMARK_CAPTURE(Receive, text_10_receivers, kText, "#25", 10, 0.0);

BENCHMARK_MAIN();
