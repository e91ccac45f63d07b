// Simple formulas skip the interpreter. Every formula here runs both ways, directly (through the
// binding's delivery) and through TInterpreter::Run on the same program, over channel values
// that include NaN, the infinities, signed zeros, extremes and a channel that holds a text; the
// results must agree to the bit and write the same trace lines.
#include "expr/formula_binding.h"
#include "expr_test_util.h"
#include "protocol/terminal.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <mutex>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

struct Recorder : TValueSink {
    std::vector<double> values;
    std::vector<std::string> texts;
    void SetValue(double v) override { values.push_back(v); }
    void SetValueStr(const std::string& t) override { texts.push_back(t); }
};

struct DirectCase {
    const char* formula;
    bool direct; // taken without the interpreter
};

const DirectCase kCases[] = {
    {"#5", true},
    {"#5+1", true},
    {"#5-1", true},
    {"1-#5", true},
    {"#5*2", true},
    {"2*#5", true},
    {"#5/10", true},
    {"10/#5", true},
    {"#5/0", true},
    {"0/#5", true},
    {"#5/0,0", true},
    {"#5^2", true},
    {"2^#5", true},
    {"#5^0.5", true},
    {"-#5", true},
    {"(#5)+1", true},
    {"((#5*2))", true},
    {"#5 + 1)", true}, // what follows a top-level ")" is ignored
    {"#5==0", true},
    {"#5/=0", true},
    {"#5<1", true},
    {"#5<=1", true},
    {"#5>1", true},
    {"#5>=1", true},
    {"#5+#6", true},
    {"#5/#6", true},
    {"#6-#5", true},
    {"#5*1.5", true},
    {"#5+2147483647", true},
    {"#5*0,000000000000000000000000000000000000000000000000000000000000000000001", true},
    {"#999*3", true},
    {"#0+1", true},
    {"7", true},
    {"2,5", true},
    // Chains: each step applies an operator to the value so far and one operand.
    {"#5+1+1", true},
    {"#5*2+#6", true},
    {"#5*0,1+3", true},
    {"2*#5-#6", true},
    {"#5/10*3+#6-1", true},
    {"#5+1<#6", true},
    {"#5/0*0+1", true},
    {"-#5+1", true},
    {"-2*#5", true},
    // Left to the interpreter.
    {"#5+1+1+1+1+1", false}, // longer than a direct chain
    {"1-#5*2", false},
    {"(#5+1)*(#6+1)", false},
    {"#5*2+sqrt(#6)", false},
    {"sqrt(#5)", false},
    {"abs(#5)", false},
    {"pi()", false},
    {"if(#5;1;2)", false},
    {"max(#5;#6)", false},
};

const double kValues[] = {0.0,  -0.0,  1.0,   -1.0,   12.3, -12.3, 0.5,  2.0,   1e308,  -1e308,
                          kMax, -kMax, kTiny, -kTiny, kInf, -kInf, kNaN, -kNaN, 1e-300, 2147483647.0};
const double kOtherValues[] = {0.0, -3.0, kNaN, kInf};

std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

class DirectFormulaTest : public TraceCapture {
protected:
    TTerminal terminal;
};

TEST_F(DirectFormulaTest, GivesTheInterpretersResultToTheBit) {
    for (const DirectCase& c : kCases) {
        SCOPED_TRACE(c.formula);
        Recorder sink;
        TFormulaBinding binding(kIONumericIn, nullptr, &sink);
        binding.Compile(c.formula, terminal);
        ASSERT_TRUE(binding.formulaValid);
        EXPECT_EQ(binding.Direct(), c.direct);
        for (const bool text : {false, true}) {
            for (double other : kOtherValues) {
                for (double value : kValues) {
                    terminal.Kanal(5).value = value;
                    terminal.Kanal(5).text = text ? "Text" : "";
                    terminal.Kanal(6).value = other;
                    terminal.Kanal(999).value = value;
                    terminal.Kanal(0).value = -value;
                    std::lock_guard lock(terminal.Lock());
                    lines.clear();
                    sink.values.clear();
                    binding.Calculate();
                    const std::vector<std::string> directLines = lines;
                    lines.clear();
                    const double interpreted = TInterpreter::Run(binding.program, terminal);
                    ASSERT_EQ(sink.values.size(), 1u);
                    EXPECT_EQ(Bits(sink.values[0]), Bits(interpreted))
                        << "#5=" << value << " #6=" << other << ": " << sink.values[0] << " vs "
                        << interpreted;
                    EXPECT_EQ(directLines, lines) << "#5=" << value << " #6=" << other;
                }
            }
        }
    }
}

// Division by zero yields NaN with its trace line on the direct way too.
TEST_F(DirectFormulaTest, DivisionByZeroTraces) {
    TFormulaBinding binding(kIONumericIn);
    binding.Compile("#5/#6", terminal);
    ASSERT_TRUE(binding.Direct());
    terminal.Kanal(5).value = 4;
    terminal.Kanal(6).value = 0;
    lines.clear();
    {
        std::lock_guard lock(terminal.Lock());
        binding.Calculate();
    }
    EXPECT_TRUE(std::isnan(binding.currentValue));
    EXPECT_EQ(lines, std::vector<std::string>{"Runtime error: Divide by zero"});
}

// Deliveries through the decoder: numbers by the direct way, texts only to a single channel of a
// numeric-or-text binding; a recompiled binding that is no longer simple goes back to the
// interpreter, and one that no longer compiles delivers nothing.
TEST_F(DirectFormulaTest, DeliveriesAndRecompiles) {
    Recorder bare, scaled;
    TFormulaBinding bareBinding(kIONumericOrText, nullptr, &bare);
    TFormulaBinding scaledBinding(kIONumericOrText, nullptr, &scaled);
    bareBinding.Compile("#5", terminal);
    scaledBinding.Compile("#5*2", terminal);
    ASSERT_TRUE(bareBinding.Direct() && scaledBinding.Direct());
    bool forwarded = false;
    terminal.Decoder("#5F3;", nullptr, forwarded, true);
    terminal.Decoder("#5SAbc;", nullptr, forwarded, true);
    terminal.Decoder("#5F-1,5E400;", nullptr, forwarded, true); // beyond the double range: ignored
    terminal.Decoder("#5F2;", nullptr, forwarded, true);
    EXPECT_EQ(bare.values, (std::vector<double>{3, 2}));
    EXPECT_EQ(bare.texts, std::vector<std::string>{"Abc"});
    EXPECT_EQ(scaled.values, (std::vector<double>{6, 4}));
    EXPECT_TRUE(scaled.texts.empty());

    terminal.ClearReceivers();
    scaledBinding.Compile("sqrt(#5)*2", terminal);
    EXPECT_FALSE(scaledBinding.Direct());
    terminal.Decoder("#5F16;", nullptr, forwarded, true);
    EXPECT_EQ(scaled.values.back(), 8);

    terminal.ClearReceivers();
    scaledBinding.Compile("#5*", terminal);
    EXPECT_FALSE(scaledBinding.formulaValid);
    EXPECT_FALSE(scaledBinding.Direct());
    scaled.values.clear();
    {
        std::lock_guard lock(terminal.Lock());
        scaledBinding.Calculate();
    }
    EXPECT_TRUE(scaled.values.empty());
}

} // namespace
