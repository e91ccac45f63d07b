/*
 * Feeds formulas to TLexer::Tokenise and compares the tokens, the channel list and the captured
 * trace line with a table. The table mixes accepted formulas with ones that stop part-way, where
 * the tokens made so far must remain. Separate tests cover blank formulas, which set the empty
 * flag without a trace, and the table number and implementation pointer that function and operator
 * tokens carry.
 */
#include "expr_test_util.h"

namespace {

// A failing formula is checked as strictly as a good one: "#2+#" must leave the tokens "#2 +" and
// channel 2, and trace what was consumed and what was left, "[#2+][#]".
struct LexCase {
    std::string formula;
    bool success;
    std::string tokens; // tokens made (also those made before a failure)
    // In reading order with repeats kept: "#5*#5" gives {5, 5}.
    TIntList channels;  // channel list
    std::string trace;  // the single expected trace line, or empty for none
};

constexpr const char* kUnclassifiable = "Lexer: Unclassifiable statement, ";

const std::vector<LexCase>& Cases() {
    // Dot and comma are both decimal separators and only the semicolon parts arguments, so
    // "min(1,5)" holds the single number 1.5 while "min(1;5)" holds two.
    static const std::vector<LexCase> cases = {
        {"#5+1", true, "#5 + 1", {5}, ""},
        {"#5*#5", true, "#5 * #5", {5, 5}, ""},
        {"#1000", false, "", {}, "Lexer: Highest allowed Channel number #999[][#1000]"},
        {"#0999", true, "#999", {999}, ""},
        {"# 5", false, "", {}, "Lexer: Unclassifiable statement, Incomplete Source identifier, [][# 5]"},
        {"#2+#",
         false,
         "#2 +",
         {2},
         "Lexer: Unclassifiable statement, Incomplete Source identifier, [#2+][#]"},
        {"  #3 \t ", true, "#3", {3}, ""},
        {"Sqrt(#2)", true, "sqrt ( #2 )", {2}, ""},
        {"#1 != #2", false, "#1", {1}, std::string(kUnclassifiable) + "[#1 ][!= #2]"},
        {"'abc'", true, "'abc'", {}, ""},
        {"\"abc\"", false, "", {}, std::string(kUnclassifiable) + "[][\"abc\"]"},
        {"'abc", false, "", {}, "Lexer: Character string started but not ended, [][\'abc]"},
        {"'it/'s'", true, "'it's'", {}, ""},
        {"'a\"+1", true, "'a' + 1", {}, ""},
        {"12.5*12,5", true, "12.5 * 12.5", {}, ""},
        {"min(1,5)", true, "min ( 1.5 )", {}, ""},
        {"min(1;5)", true, "min ( 1 ; 5 )", {}, ""},
        {"DateTime()+date()", true, "datetime ( ) + date ( )", {}, ""},
        {"#1==2=3/=4<=5<6>=7>8/9^2-1", true, "#1 == 2 = 3 /= 4 <= 5 < 6 >= 7 > 8 / 9 ^ 2 - 1", {1}, ""},
        {"sinus(1)", false, "sin", {}, std::string(kUnclassifiable) + "[sin][us(1)]"},
        {"#1+x", false, "#1 +", {1}, std::string(kUnclassifiable) + "[#1+][x]"},
        // Literals a token cannot hold fail the formula instead of converting wrongly.
        {"2147483647", true, "2147483647", {}, ""},
        {"1+2147483648", false, "1 +", {}, std::string(kUnclassifiable) + "[1+][2147483648]"},
        {"1.2.3", false, "", {}, std::string(kUnclassifiable) + "[][1.2.3]"},
        {"1,2.3", false, "", {}, std::string(kUnclassifiable) + "[][1,2.3]"},
        {"#0000000000000000000000000007", true, "#7", {7}, ""},
        {"#99999999999999999999999",
         false,
         "",
         {},
         "Lexer: Highest allowed Channel number #999[][#99999999999999999999999]"},
        {"1" + std::string(400, '0') + ".5",
         false,
         "",
         {},
         std::string(kUnclassifiable) + "[][1" + std::string(400, '0') + ".5]"},
        {"0." + std::string(400, '0') + "1", true, "0", {}, ""},
        {"5.", true, "5", {}, ""},
    };
    return cases;
}

class LexerTest : public TraceCapture {};

TEST_F(LexerTest, TokensChannelsAndDiagnostics) {
    for (const LexCase& c : Cases()) {
        SCOPED_TRACE(c.formula);
        // The captured lines last for the whole test; without this a failing case would leave its
        // trace to the next one.
        lines.clear();
        TTokenList tokens;
        TIntList channels;
        const TLexResult r = TLexer::Tokenise(c.formula, tokens, channels);
        EXPECT_EQ(r.success, c.success);
        // A faulty formula is not an empty one: the flag stays false for failures too.
        EXPECT_FALSE(r.empty);
        EXPECT_EQ(JoinTokens(tokens, false), c.tokens);
        EXPECT_EQ(channels, c.channels);
        if (c.trace.empty())
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, std::vector<std::string>{c.trace});
    }
}

TEST_F(LexerTest, EmptyFormulaSetsEmptyFlagWithoutDiagnostic) {
    for (const char* formula : {"", "   ", " \t\r\n"}) {
        SCOPED_TRACE(formula);
        TTokenList tokens;
        tokens.push_back(std::make_unique<TIntToken>(1)); // emptied first
        TIntList channels;
        const TLexResult r = TLexer::Tokenise(formula, tokens, channels);
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.empty);
        EXPECT_TRUE(tokens.empty());
    }
    // Not cleared inside the loop, so this one check covers all three formulas.
    EXPECT_TRUE(lines.empty());
}

TEST_F(LexerTest, TokensCarryTableRowsAndImplementations) {
    TTokenList tokens;
    TIntList channels;
    ASSERT_TRUE(TLexer::Tokenise("max(#1;2)^2", tokens, channels).success);
    // The casts are unchecked and rely on the token order: max is 0, "(" is 1 and "^" is 6.
    const auto& fn = static_cast<const TFunctionToken&>(*tokens[0]);
    EXPECT_EQ(fn.number, 2);
    EXPECT_EQ(fn.impl, FunctionDef(2).impl);
    // The lexer does not count arguments: two follow here, yet the count is still 0.
    EXPECT_EQ(fn.argCount, 0);
    const auto& power = static_cast<const TOperatorToken&>(*tokens[6]);
    EXPECT_EQ(power.number, kOpPower);
    EXPECT_NE(power.impl, nullptr);
    EXPECT_EQ(static_cast<const TOperatorToken&>(*tokens[1]).impl, nullptr); // "(" is punctuation
}

} // namespace
