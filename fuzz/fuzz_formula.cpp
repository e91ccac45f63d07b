// Tokenizer, parser and interpreter on arbitrary formula text: nothing may crash, hang or read
// out of bounds, whatever the formula and whatever the channel values.
#include "expr/expr.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

TTerminal& Terminal() {
    static TTerminal* terminal = [] {
        auto* t = new TTerminal;
        // Awkward channel values, so that evaluations meet NaN, infinities, zero and extremes.
        const double values[] = {0,
                                 -0.0,
                                 1,
                                 -1,
                                 0.0000005,
                                 1e308,
                                 -1e-308,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 3.141592653589793 / 2};
        for (int ch = 0; ch < kChannelCount; ++ch)
            t->Kanal(ch).value = values[ch % std::size(values)];
        return t;
    }();
    return *terminal;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool init = [] {
        // A sink that looks at every line, so diagnostic texts are built and read in full.
        SetTraceSink([](std::string_view line) {
            volatile size_t sum = 0;
            for (char c : line)
                sum = sum + static_cast<unsigned char>(c);
        });
        Terminal().SetSheetHandler(nullptr, [](int n) { return n > 0 && n <= 5 ? n : 1; });
        return true;
    }();
    (void)init;

    const std::string_view formula(reinterpret_cast<const char*>(data), size);
    TTokenList tokens;
    TIntList channels;
    const TLexResult lexed = TLexer::Tokenise(formula, tokens, channels);
    for (int ch : channels)
        if (ch < 0 || ch >= kChannelCount)
            __builtin_trap();
    if (!lexed.success)
        return 0;
    TProgram program;
    if (!TParser::Parse(tokens, program))
        return 0;
    // Every program item must be one of the list's own tokens.
    std::vector<const TToken*> owned;
    for (const auto& t : tokens)
        owned.push_back(t.get());
    std::sort(owned.begin(), owned.end());
    for (const TToken* t : program)
        if (!std::binary_search(owned.begin(), owned.end(), t))
            __builtin_trap();
    double result;
    TInterpreter interpreter;
    {
        std::lock_guard lock(Terminal().Lock());
        result = interpreter.Evaluate(program, Terminal());
    }
    (void)result;
    if (interpreter.stack.Count() > TUPNStack::kCapacity)
        __builtin_trap();
    return 0;
}
