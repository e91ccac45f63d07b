// Formula engine speed: evaluations per second of a typical input formula (beside the same
// expression written in C++ as the baseline) and the compile cost of 1000 formulas.
#include "expr/direct_formula.h"
#include "expr/expr.h"
#include "protocol/terminal.h"
#include "support/counting_new.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kFormula = "if(#2>50;#1*2;min(#3;#4))";

// Channel 2 alternates around the threshold so both branches of the formula are taken.
void SetChannels(TTerminal& terminal, long i) {
    terminal.Kanal(1).value = 21.5;
    terminal.Kanal(2).value = (i & 1) ? 40 : 60;
    terminal.Kanal(3).value = 7;
    terminal.Kanal(4).value = 3;
}

void BM_FormulaNativeBaseline(benchmark::State& state) {
    TTerminal terminal;
    long i = 0;
    for (auto _ : state) {
        SetChannels(terminal, i++);
        benchmark::ClobberMemory();
        const double result =
            terminal.Value(2) > 50 ? terminal.Value(1) * 2 : std::min(terminal.Value(3), terminal.Value(4));
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormulaNativeBaseline);

void BM_FormulaEvaluate(benchmark::State& state) {
    TTerminal terminal;
    TTokenList tokens;
    TIntList channels;
    TProgram program;
    if (!TLexer::Tokenise(kFormula, tokens, channels).success || !TParser::Parse(tokens, program)) {
        state.SkipWithError("formula does not compile");
        return;
    }
    // Deliveries evaluate under the decoder lock; it is taken once, outside the measurement.
    std::lock_guard lock(terminal.Lock());
    // Allocations of one million evaluations, counted outside the timed loop so that the
    // benchmark library's own bookkeeping does not mix in.
    const long before = CountedAllocations();
    for (long i = 0; i < 1000000; ++i) {
        SetChannels(terminal, i);
        benchmark::DoNotOptimize(TInterpreter::Run(program, terminal));
    }
    const long allocated = CountedAllocations() - before;
    long i = 0;
    for (auto _ : state) {
        SetChannels(terminal, i++);
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(TInterpreter::Run(program, terminal));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_1M_evals"] = static_cast<double>(allocated);
}
BENCHMARK(BM_FormulaEvaluate);

// A scaling, the most common formula beyond a bare channel: through the interpreter, the direct
// chain the binding uses, and the same arithmetic in C++.
constexpr const char* kScaling = "#5*0,1+3";

void BM_ScalingNative(benchmark::State& state) {
    TTerminal terminal;
    double v = 0;
    for (auto _ : state) {
        terminal.Kanal(5).value = v++;
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(terminal.Value(5) * 0.1 + 3);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScalingNative);

void Scaling(benchmark::State& state, bool direct) {
    TTerminal terminal;
    TTokenList tokens;
    TIntList channels;
    TProgram program;
    TDirectFormula chain;
    if (!TLexer::Tokenise(kScaling, tokens, channels).success || !TParser::Parse(tokens, program) ||
        !chain.Recognise(program)) {
        state.SkipWithError("formula does not compile to a direct chain");
        return;
    }
    std::lock_guard lock(terminal.Lock());
    double v = 0;
    for (auto _ : state) {
        terminal.Kanal(5).value = v++;
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(direct ? chain.Evaluate(terminal) : TInterpreter::Run(program, terminal));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(Scaling, interpreted, false);
BENCHMARK_CAPTURE(Scaling, direct, true);

// A mix of formulas as instruments carry them, on varying channels.
std::vector<std::string> MakeFormulas(int count) {
    const char* shapes[] = {"#A+1",
                            "if(#A>50;#B*2;min(#C;#D))",
                            "(#A+#B)*#C/100",
                            "sqrt(#A^2+#B^2)",
                            "max(#A;#B;0)",
                            "-#A*1,5+rad(#B)",
                            "#A",
                            "nroot(3;abs(#A-#B))+time()"};
    std::vector<std::string> formulas;
    for (int i = 0; i < count; ++i) {
        std::string f = shapes[i % std::size(shapes)];
        for (char letter = 'A'; letter <= 'D'; ++letter) {
            const size_t at = f.find(letter);
            if (at != std::string::npos)
                f.replace(at, 1, std::to_string(1 + (i * 7 + letter) % 999));
        }
        formulas.push_back(std::move(f));
    }
    return formulas;
}

// One iteration compiles 1000 formulas into their own token lists and programs, as the compile
// pass does for 1000 instruments.
void BM_TokeniseParse1000(benchmark::State& state) {
    const std::vector<std::string> formulas = MakeFormulas(1000);
    std::vector<TTokenList> tokens(formulas.size());
    std::vector<TProgram> programs(formulas.size());
    TIntList channels;
    for (auto _ : state) {
        for (size_t i = 0; i < formulas.size(); ++i) {
            channels.clear();
            programs[i].clear();
            const bool ok = TLexer::Tokenise(formulas[i], tokens[i], channels).success &&
                            TParser::Parse(tokens[i], programs[i]);
            if (!ok) {
                state.SkipWithError("formula does not compile");
                return;
            }
        }
        benchmark::DoNotOptimize(programs.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(formulas.size()));
}
BENCHMARK(BM_TokeniseParse1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
