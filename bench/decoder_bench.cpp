// Receiving speed: commands per second through the command assembler, the decoder and the
// delivery to receivers that evaluate the formula "#5+1", each beside a baseline that only
// scans the same bytes for ";". Also counts heap allocations per command.
#include "expr/expr.h"
#include "protocol/command_assembler.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "support/counting_new.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCommandsPerStream = 1000;

// An instrument whose input formula is compiled once and evaluated on every delivery, as the
// instrument base does.
class TFormulaReceiver : public TReceiver {
public:
    TFormulaReceiver(const TTerminal& terminal, const char* formula) : terminal_(terminal) {
        TIntList channels;
        ok_ = TLexer::Tokenise(formula, tokens_, channels).success && TParser::Parse(tokens_, program_);
    }
    void Calculate() override { value_ = TInterpreter::Run(program_, terminal_); }
    void CalculateStr() override { length_ = terminal_.Kanal(25).text.size(); }
    bool Ok() const { return ok_; }
    double Value() const { return value_; }

private:
    const TTerminal& terminal_;
    TTokenList tokens_;
    TProgram program_;
    bool ok_ = false;
    double value_ = 0;
    size_t length_ = 0;
};

// A port that only carries the port filter: receiving goes through TPXPort::HandleCommand as
// in the receive threads.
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

void Receive(benchmark::State& state, const char* command, int receiverCount) {
    TTerminal terminal;
    auto* port = new TBenchPort(terminal);
    std::vector<std::unique_ptr<TFormulaReceiver>> receivers;
    for (int i = 0; i < receiverCount; ++i) {
        receivers.push_back(std::make_unique<TFormulaReceiver>(terminal, "#5+1"));
        if (!receivers.back()->Ok()) {
            state.SkipWithError("formula #5+1 does not compile");
            TPXPort::FreeAll();
            return;
        }
        terminal.AddReceiver(5, receivers.back().get());
        terminal.AddReceiver(25, receivers.back().get());
    }
    const std::string stream = Repeat(command);
    TCommandAssembler assembler;
    long commands = 0;
    const long allocationsBefore = CountedAllocations();
    for (auto _ : state) {
        for (char c : stream) {
            if (assembler.Feed(c) == TCommandAssembler::TFeed::Complete) {
                port->HandleCommand(assembler.Command(), assembler.Active());
                ++commands;
            }
        }
    }
    const long allocated = CountedAllocations() - allocationsBefore;
    if (!receivers.empty() && command[2] == 'F' && receivers[0]->Value() != 13.3)
        state.SkipWithError("formula result is wrong");
    state.counters["commands/s"] =
        benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
    state.counters["allocs/command"] = commands ? static_cast<double>(allocated) / commands : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    TPXPort::FreeAll();
}

constexpr const char* kNumber = "#5F12,3;";
constexpr const char* kText = "#25STest;";

} // namespace

BENCHMARK_CAPTURE(Baseline, numeric_scan, kNumber);
BENCHMARK_CAPTURE(Receive, numeric_1_receiver, kNumber, 1);
BENCHMARK_CAPTURE(Receive, numeric_10_receivers, kNumber, 10);
BENCHMARK_CAPTURE(Baseline, text_scan, kText);
BENCHMARK_CAPTURE(Receive, text_1_receiver, kText, 1);
BENCHMARK_CAPTURE(Receive, text_10_receivers, kText, 10);

BENCHMARK_MAIN();
