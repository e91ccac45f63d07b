/*
 * Tokenises formulas, compiles them with TParser::Parse and compares the postfix program and the
 * single diagnostic with a table. A program only points at tokens, so the token list has to
 * outlive it, and parsing may add to that list. Further tests check this ownership for the
 * inserted -1 and the limit on nesting depth.
 */
#include "expr_test_util.h"

namespace {

// Operands are emitted as they are read and an operator after its right operand: "#1+#2*#3" gives
// "#1 #2 #3 * +". A failure therefore leaves pending operators out, as "1+2 3" leaves "1 2"
// without the plus.
struct ParseCase {
    std::string formula;
    std::string program;    // postfix program made (partial after a failure)
    std::string diagnostic; // empty: the formula compiles
};

const std::vector<ParseCase>& Cases() {
    // Equal levels group to the left, powers included: "2^3^2" is (2^3)^2 = 64. A sign binds
    // tighter than a power, so "-2^2" is (-1*2)^2 = 4. It is accepted at the start of a formula,
    // bracket or argument, but not after an operator: "2*-3" fails.
    static const std::vector<ParseCase> cases = {
        {"#5+1", "#5 1 +", ""},
        {"#1+#2*#3", "#1 #2 #3 * +", ""},
        {"(#1+#2)*#3", "#1 #2 + #3 *", ""},
        {"-#4/2", "-1 #4 * 2 /", ""},
        {"#1>5", "#1 5 >", ""},
        {"max(#1;#2;0)", "#1 #2 0 max(3)", ""},
        {"if(#2>50;1;0)", "#2 50 > 1 0 if(3)", ""},
        {"time()", "time(0)", ""},
        {"pi()", "pi(0)", ""},
        {"min(#1)", "#1 min(1)", ""},
        {"#1==2", "#1 2 ==", ""},
        // Left associativity, precedence levels and the tight unary minus.
        {"8-2-1", "8 2 - 1 -", ""},
        {"2^3^2", "2 3 ^ 2 ^", ""},
        {"1<2+3*4^5", "1 2 3 4 5 ^ * + <", ""},
        {"1^2*3+4>5", "1 2 ^ 3 * 4 + 5 >", ""},
        {"-2^2", "-1 2 * 2 ^", ""},
        {"-(#1+#2)", "-1 #1 #2 + *", ""},
        {"max(-1;(-2))", "-1 1 * -1 2 * max(2)", ""},
        // What follows a top-level ")" or ";" is ignored.
        {"#1;#2", "#1", ""},
        {"#1)", "#1", ""},
        {"(#1+#2", "#1 #2 +", "Closing bracket expected"},
        {"(#1+(#2)", "#1 #2 +", "Closing bracket expected"},
        {"(#1;#2)", "#1", "Closing bracket expected"},
        {"pi", "", "Parser: Expected '(' "},
        {"sin #1", "", "Parser: Expected '(' "},
        {"min()", "", "Parser: Wrong number of arguments!"},
        {"if(#1)", "#1", "Parser: Wrong number of arguments!"},
        {"if(#1;2;3;4)", "#1 2 3 4", "Parser: Wrong number of arguments!"},
        {"pi(1)", "1", "Parser: Wrong number of arguments!"},
        {"nroot(2)", "2", "Parser: Wrong number of arguments!"},
        {"#1=2", "#1", "Unclassifiable statement, missing or wrong operator"},
        {"#1,2", "#1", "Unclassifiable statement, missing or wrong operator"},
        {"#1(2)", "#1", "Unclassifiable statement, missing or wrong operator"},
        {"'abc'", "", "Unclassifiable statement, expected operand"},
        {"2*-3", "2", "Unclassifiable statement, expected operand"},
        {"--1", "-1", "Unclassifiable statement, expected operand"},
        {"()", "", "Unclassifiable statement, expected operand"},
        {"#1 #2", "#1", "Unclassifiable statement, expected operator"},
        {"1+2 3", "1 2", "Unclassifiable statement, expected operator"},
        {"#1+", "#1", "Parser: Statement incomplete"},
        {"sin(", "", "Parser: Statement incomplete"},
        {"min(1;2", "1 2", "Parser: Statement incomplete"},
    };
    return cases;
}

class ParserTest : public TraceCapture {};

TEST_F(ParserTest, ProgramsAndDiagnostics) {
    for (const ParseCase& c : Cases()) {
        SCOPED_TRACE(c.formula);
        TTokenList tokens;
        TIntList channels;
        // Each formula must pass the lexer, since a failure here ends the whole test and not just
        // this case.
        ASSERT_TRUE(TLexer::Tokenise(c.formula, tokens, channels).success);
        // Cleared after tokenising, so that only the parser's own lines are compared.
        lines.clear();
        TProgram program;
        EXPECT_EQ(TParser::Parse(tokens, program), c.diagnostic.empty());
        // With true a function shows its argument count, such as "max(3)".
        EXPECT_EQ(JoinTokens(program, true), c.program);
        if (c.diagnostic.empty())
            EXPECT_TRUE(lines.empty());
        else
            EXPECT_EQ(lines, std::vector<std::string>{"- " + c.diagnostic});
    }
}

// The -1 of a unary minus joins the token list, which owns every token the program refers to.
TEST_F(ParserTest, UnaryMinusInsertsOwnedToken) {
    TTokenList tokens;
    TIntList channels;
    ASSERT_TRUE(TLexer::Tokenise("-#4/2", tokens, channels).success);
    ASSERT_EQ(tokens.size(), 4u);
    TProgram program;
    ASSERT_TRUE(TParser::Parse(tokens, program));
    // The sign has become a multiplication with -1 before it: -1, *, #4, / and 2.
    ASSERT_EQ(tokens.size(), 5u);
    for (const TToken* t : program)
        EXPECT_TRUE(
            std::any_of(tokens.begin(), tokens.end(), [t](const auto& owned) { return owned.get() == t; }));
    EXPECT_EQ(JoinTokens(tokens, false), "-1 * #4 / 2");
}

// Deep nesting is refused before it can exhaust the stack; ordinary depths compile.
TEST_F(ParserTest, NestingDepthIsBounded) {
    // Wraps a single 1 in the given number of levels: depth 2 with "abs(" and ")" gives
    // "abs(abs(1))".
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += open;
        s += "1";
        for (int i = 0; i < depth; ++i)
            s += close;
        return s;
    };
    // Plain brackets, a sole argument and a second argument can each nest, so the limit is tried
    // on all three.
    for (const auto& [open, close] :
         {std::pair{"(", ")"}, std::pair{"abs(", ")"}, std::pair{"max(1;", ")"}}) {
        SCOPED_TRACE(open);
        TTokenList tokens;
        TIntList channels;
        TProgram program;
        ASSERT_TRUE(
            TLexer::Tokenise(nested(TParser::kMaxNesting - 1, open, close), tokens, channels).success);
        EXPECT_TRUE(TParser::Parse(tokens, program));
        // Tokenise empties the token list before refilling it, which would leave the program's
        // pointers dangling; they are dropped first.
        program.clear();
        lines.clear();
        ASSERT_TRUE(TLexer::Tokenise(nested(100000, open, close), tokens, channels).success);
        EXPECT_FALSE(TParser::Parse(tokens, program));
        // One line in all, not one for each level left on the way out.
        EXPECT_EQ(lines, std::vector<std::string>{"- Parser: Statement nested too deeply"});
    }
}

} // namespace
