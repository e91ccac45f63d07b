// Why a formula does not compile: the reason a binding keeps after the compile pass, and the same
// check without a channel table that the property editor runs while a formula is typed.
#include "expr/formula_binding.h"
#include "protocol/terminal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using F = TFormulaFault;

struct FaultCase {
    int kind;
    std::string formula;
    F fault;
    size_t position; // checked for tokenizer faults only
};

const FaultCase kCases[] = {
    {kIONumericIn, "#5+1", F::None, 0},
    {kIONumericIn, "", F::Empty, 0},
    {kIONumericIn, "   ", F::Empty, 0},
    // Tokenizer faults carry the offset where reading stopped.
    {kIONumericIn, "#5+x", F::UnknownText, 3},
    {kIONumericIn, "1.2.3", F::UnknownText, 0},
    {kIONumericIn, "#+1", F::IncompleteChannel, 0},
    {kIONumericIn, "1+#1000", F::ChannelTooHigh, 2},
    {kIONumericIn, "'abc", F::UnendedText, 0},
    // Parser faults: the first one is the cause.
    {kIONumericIn, "#1+", F::Incomplete, 0},
    {kIONumericIn, "#1 #2", F::ExpectedOperator, 0},
    {kIONumericIn, "#1=2", F::WrongOperator, 0},
    {kIONumericIn, "2*-3", F::ExpectedOperand, 0},
    {kIONumericIn, "(#1+#2", F::ClosingBracket, 0},
    {kIONumericIn, "sin #1", F::ExpectedOpen, 0},
    {kIONumericIn, "max(1;2>", F::Incomplete, 0},
    {kIONumericIn, "max(1;2=3)", F::WrongOperator, 0},
    {kIONumericIn, "min()", F::WrongArgumentCount, 0},
    {kIONumericIn, std::string(TParser::kMaxNesting + 5, '(') + "1", F::TooDeep, 0},
    // Texts and outputs take exactly one channel.
    {kIOTextIn, "#25", F::None, 0},
    {kIOTextIn, "#25+1", F::NotSingleChannel, 0},
    {kIOOutput, "#7", F::None, 0},
    {kIOOutput, "7", F::NotSingleChannel, 0},
    {kIOOutput, "#7+", F::NotSingleChannel, 0},
    {kIOOutput, "#x", F::IncompleteChannel, 0},
};

TEST(FormulaFault, CompileKeepsTheReasonAndCheckAgrees) {
    TTerminal terminal;
    for (const FaultCase& c : kCases) {
        SCOPED_TRACE(c.formula);
        TFormulaBinding binding(c.kind);
        binding.Compile(c.formula, terminal);
        EXPECT_EQ(binding.formulaValid, c.fault == F::None);
        EXPECT_EQ(binding.fault, c.fault);
        if (c.position) {
            EXPECT_EQ(binding.faultPosition, c.position);
        }

        const TFormulaBinding::TCheck check = TFormulaBinding::Check(c.formula, c.kind);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.detail, binding.faultDetail);
        EXPECT_EQ(check.position, binding.faultPosition);
    }
}

TEST(FormulaFault, RecompilingAValidFormulaClearsTheReason) {
    TTerminal terminal;
    TFormulaBinding binding(kIONumericIn);
    binding.Compile("max(1;2=3)", terminal);
    ASSERT_EQ(binding.fault, F::WrongOperator);
    binding.Compile("max(1;2)", terminal);
    EXPECT_TRUE(binding.formulaValid);
    EXPECT_EQ(binding.fault, F::None);
}

TEST(FormulaFault, CheckingRegistersNothing) {
    TTerminal terminal;
    EXPECT_EQ(TFormulaBinding::Check("#5+#6", kIONumericIn).fault, F::None);
    EXPECT_EQ(TFormulaBinding::Check("#7", kIOOutput).fault, F::None);
    EXPECT_TRUE(terminal.Kanal(5).receivers.empty());
    EXPECT_TRUE(terminal.Kanal(7).outputUsers.empty());
}

} // namespace
