/*
 * Turns formula texts into programs with the lexer and parser, runs them against a terminal's
 * channel values and compares the results, the trace lines and what is left on the stack. Some
 * programs are built by hand from tokens instead, to reach states that a formula text would not
 * produce. Evaluation needs the terminal's decoder lock, which the fixture takes around each run.
 * Sheet handlers belong to one terminal, whereas the time source is set for the interpreter class
 * as a whole, so both are reset after each test.
 */
#include "expr_test_util.h"
#include "protocol/terminal.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <numbers>
#include <thread>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class InterpreterTest : public TraceCapture {
protected:
    // The time source is static and would otherwise carry over into the next test. The sheet
    // handler may refer to locals of the test body, which are gone by now. The base class comes
    // last, so trace lines are still captured during this cleanup.
    void TearDown() override {
        terminal.SetSheetHandler(nullptr, {});
        TInterpreter::SetTimeSource(nullptr);
        TraceCapture::TearDown();
    }

    // Compiles formula into tokens_/program_ (the test fails if it does not compile) and runs it.
    double Eval(const std::string& formula) {
        TIntList channels;
        tokens_.clear();
        program_.clear();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // fit a function that returns double. After a failure the program is therefore still run.
        EXPECT_TRUE(TLexer::Tokenise(formula, tokens_, channels).success) << formula;
        EXPECT_TRUE(TParser::Parse(tokens_, program_)) << formula;
        return RunLocked(program_);
    }
    // Formulas are evaluated under the decoder lock, as every delivery does.
    double RunLocked(const TProgram& program) {
        // Held until the result has been returned, so a test must not already hold the lock when
        // it calls this or Eval.
        std::lock_guard lock(terminal.Lock());
        return interpreter.Evaluate(program, terminal);
    }

    TTerminal terminal;
    TInterpreter interpreter; // its stack is looked at after a run
    TTokenList tokens_;
    TProgram program_;
};

struct EvalCase {
    std::string formula;
    std::vector<std::pair<int, double>> channels; // channel values set before the run
    double expected;                              // NaN and infinities compare by class
};

const std::vector<EvalCase>& Cases() {
    const double pi = std::numbers::pi;
    // Several rows fix rules that are easy to break. A sign binds tighter than a power, so -2^2 is
    // (-2)^2=4, and powers group from the left, so 2^3^2 is 8^2=64. The condition of if must be
    // clearly positive: -5, 0.0000005 and NaN all choose the else branch, which is 0 when left
    // out. nroot takes the degree first. tan yields NaN at its poles, although pi/2 as a double is
    // not exact, while 1,5707963 close by still gives the ordinary large value.
    static const std::vector<EvalCase> cases = {
        {"#5+1", {{5, 12.3}}, 13.3},
        {"#9", {}, 0}, // never received
        {"#1/#2", {{1, 4}, {2, 0}}, kNaN},
        {"(#1/#2)+1", {{1, 4}, {2, 0}}, kNaN},
        {"0/0", {}, kNaN},
        {"if(#1;10;20)", {{1, 0}}, 20},
        {"if(#1;10;20)", {{1, -5}}, 20},
        {"if(#1;10;20)", {{1, 0.0000005}}, 20},
        {"if(#1;10;20)", {{1, kNaN}}, 20},
        {"if(#1;10;20)", {{1, 1}}, 10},
        {"if(#1;10)", {{1, 0}}, 0},
        {"if(#1;10)", {{1, 0.5}}, 10},
        {"#1>=#2", {{1, 3}, {2, 3}}, 1},
        {"#1>#2", {{1, 3}, {2, 3}}, 0},
        {"#1<=#2", {{1, 3}, {2, 4}}, 1},
        {"#1<#2", {{1, 4}, {2, 3}}, 0},
        {"#1/=#2", {{1, kNaN}, {2, 3}}, 1},
        {"#1/=#2", {{1, 3}, {2, 3}}, 0},
        {"#1==#2", {{1, kNaN}, {2, kNaN}}, 0},
        {"#1<#2", {{1, kNaN}, {2, 3}}, 0},
        {"#1>=#2", {{1, 3}, {2, kNaN}}, 0},
        {"max(3;#1;7)", {{1, 5}}, 7},
        {"min(2)", {}, 2},
        {"min(#1;2;3)", {{1, kNaN}}, 2},    // NaN before the last argument is skipped
        {"max(1;2;#1)", {{1, kNaN}}, kNaN}, // a NaN last argument stays
        {"min(5;-1;3)", {}, -1},
        {"nroot(3;8)", {}, 2},
        {"nroot(2;-4)", {}, kNaN},
        {"sqrt(-1)", {}, kNaN},
        {"ln(0)", {}, kNaN},
        {"log(-1)", {}, kNaN},
        {"log(0)", {}, kNaN},
        {"arcsin(2)", {}, kNaN},
        {"arccos(-2)", {}, kNaN},
        {"log(1000)", {}, 3},
        {"ln(eule())", {}, 1},
        {"sqrt(2,25)", {}, 1.5},
        {"abs(0-3)", {}, 3},
        {"deg(pi())", {}, 180},
        {"rad(180)", {}, pi},
        {"sin(pi()/2)+cos(0)", {}, 2},
        {"arctan(1)", {}, pi / 4},
        {"arcsin(1)+arccos(1)", {}, pi / 2},
        {"tan(pi()/4)", {}, 1},
        {"2^10", {}, 1024},
        {"-2^2", {}, 4},
        {"-3+5", {}, 2},
        {"8-2-1", {}, 5},
        {"2^3^2", {}, 64},
        {"#1+#2*#3", {{1, 1}, {2, 2}, {3, 3}}, 7},
        {"if(#2>50;#1*2;min(#3;#4))", {{1, 4}, {2, 51}, {3, 6}, {4, 5}}, 8},
        {"if(#2>50;#1*2;min(#3;#4))", {{1, 4}, {2, 50}, {3, 6}, {4, 5}}, 5},
        // Results outside the real numbers or the double range are values, never aborts.
        {"(0-8)^(1/3)", {}, kNaN},
        {"(0-8)^(1/2)", {}, kNaN},
        {"(0-8)^3", {}, -512},
        {"10^400", {}, kInf},
        {"0^(0-1)", {}, kInf},
        {"#1*#1", {{1, 1e200}}, kInf},
        {"0-#1*#1", {{1, 1e200}}, -kInf},
        {"#1-#1", {{1, kInf}}, kNaN},
        {"tan(pi()/2)", {}, kNaN},
        {"tan(rad(90))", {}, kNaN},
        {"tan(3*pi()/2)", {}, kNaN},
        {"tan(-pi()/2)", {}, kNaN},
        {"tan(1001*pi()/2)", {}, kNaN},
        {"tan(1,5707963)", {}, std::tan(1.5707963)},
    };
    return cases;
}

// NaN is unequal even to itself and needs its own test. Infinities are compared exactly, so the
// sign counts. Finite values may differ by 1e-12, scaled up for large results: for an expected 180
// the tolerance is 1.8e-10.
void ExpectSameValue(double actual, double expected) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else if (std::isinf(expected))
        EXPECT_EQ(actual, expected);
    else
        EXPECT_NEAR(actual, expected, 1e-12 * std::fmax(1.0, std::fabs(expected)));
}

TEST_F(InterpreterTest, Results) {
    for (const EvalCase& c : Cases()) {
        SCOPED_TRACE(c.formula);
        for (const auto& [channel, value] : c.channels)
            terminal.Kanal(channel).value = value;
        ExpectSameValue(Eval(c.formula), c.expected);
        // All cases share one terminal, so used channels go back to 0, the value that a channel
        // never received has in the "#9" case.
        for (const auto& [channel, value] : c.channels)
            terminal.Kanal(channel).value = 0;
    }
}

TEST_F(InterpreterTest, DivideByZeroTracesAndConsumesBothOperands) {
    ExpectSameValue(Eval("1+2/0"), kNaN);
    EXPECT_EQ(lines, std::vector<std::string>{"Runtime error: Divide by zero"});
    // The division takes 2 and 0 and leaves NaN, the addition takes 1 and NaN, and the final pop
    // takes the result. An operand left behind by the division would show up in this count.
    EXPECT_EQ(interpreter.stack.Count(), 0);
}

TEST_F(InterpreterTest, TokensWithoutImplementationAreReported) {
    TIntToken one(1), two(2);
    TOperatorToken bracket(kOpOpenBracket, nullptr);
    TFunctionToken sheet(4, nullptr);
    TStringToken text("x");
    // The result is the topmost value at the end. It is still 2, so the text, the bracket and the
    // sheet token, built here without a parser to count its arguments, put nothing above it.
    const TProgram program{&one, &two, &text, &bracket, &sheet};
    EXPECT_EQ(RunLocked(program), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"Unknown Operator (", "Unknown Function sheet"}));
}

TEST_F(InterpreterTest, EmptyProgramPopsFromEmptyStack) {
    // Evaluate fetches its result with a pop; with no tokens that pop meets an empty stack, which
    // reads as 0 and writes the line.
    EXPECT_EQ(RunLocked({}), 0);
    EXPECT_EQ(lines, std::vector<std::string>{"Cant perform pop operation from empty UPNstack!"});
}

TEST_F(InterpreterTest, EvaluatingWithoutTheDecoderLockIsCaughtInDebugBuilds) {
    TIntToken one(1);
    const TProgram program{&one};
    // Where NDEBUG is defined, gtest merely executes the statement and expects no death.
    EXPECT_DEBUG_DEATH(TInterpreter::Run(program, terminal), "decoder lock");
    std::thread other([&] {
        // Held by another thread is not held here.
        std::lock_guard lock(terminal.Lock());
        EXPECT_TRUE(terminal.Lock().HeldByThisThread());
    });
    other.join();
    EXPECT_FALSE(terminal.Lock().HeldByThisThread());
}

// Pushes beyond the capacity are dropped; the count stays at the capacity and every Pop reads a
// stored value (this used to read past the end of the stack).
TEST_F(InterpreterTest, StackNeverLeavesItsCapacity) {
    TUPNStack stack;
    for (int i = 1; i <= TUPNStack::kCapacity + 5; ++i)
        stack.Push(i);
    EXPECT_EQ(stack.Count(), TUPNStack::kCapacity);
    // Of 1005 pushes five are dropped, yet six lines appear: one push reports the overflow
    // although its value is kept, as the first Pop returning 1000 shows.
    EXPECT_EQ(lines, std::vector<std::string>(6, "Overflow of UPNStack, max 1000 Items"));
    EXPECT_EQ(stack.Pop(), TUPNStack::kCapacity);
    for (int i = TUPNStack::kCapacity - 1; i >= 1; --i)
        ASSERT_EQ(stack.Pop(), i);
    lines.clear();
    EXPECT_EQ(stack.Pop(), 0);
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(lines, std::vector<std::string>{"Cant perform pop operation from empty UPNstack!"});
}

// A valid formula with more arguments than stack places still evaluates without leaving the stack.
TEST_F(InterpreterTest, FormulaOverflowingTheStackStaysInBounds) {
    // The 9 stands first so that it is among the values that fit; of the 1201 arguments the last
    // 201 are dropped.
    std::string formula = "max(9";
    for (int i = 0; i < 1200; ++i)
        formula += ";1";
    formula += ")";
    // The first 1000 values (9 among them) are kept; the function's surplus pops find the stack
    // empty and read 0.
    EXPECT_EQ(Eval(formula), 9);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Overflow of UPNStack, max 1000 Items");
    EXPECT_EQ(lines.back(), "Cant perform pop operation from empty UPNstack!");
    EXPECT_LE(interpreter.stack.Count(), TUPNStack::kCapacity);
}

TEST_F(InterpreterTest, SheetCallsHandlerWithTruncatedNumber) {
    EXPECT_EQ(Eval("sheet(2)"), 0); // no handler: no sheet is shown
    std::vector<int> requested;
    // The first argument only identifies the owner for a later removal. What the handler returns
    // becomes the value of the sheet formula.
    terminal.SetSheetHandler(this, [&](int n) {
        requested.push_back(n);
        return 2;
    });
    terminal.Kanal(1).value = kNaN;
    for (const char* formula : {"sheet(3,7)", "sheet(0-1,5)", "sheet(#1)", "sheet(10^20)"})
        EXPECT_EQ(Eval(formula), 2) << formula;
    // Truncation is toward zero: 3.7 gives 3 and -1.5 gives -1, not -2. NaN and 10^20, which no
    // int can hold, both arrive as 0. The call made before the handler was set is not in the list.
    EXPECT_EQ(requested, (std::vector<int>{3, -1, 0, 0}));
}

TEST_F(InterpreterTest, SheetAsksOnlyTheHandlerOfItsOwnDecoder) {
    TTerminal other; // a second window's decoder
    other.SetSheetHandler(&other, [](int) { return 7; });
    const int page = 0; // stands for a run page
    terminal.SetSheetHandler(&page, [](int) { return 2; });
    EXPECT_EQ(Eval("sheet(1)"), 2);
    // Removal goes by the owner's address, so a window that closes cannot take away the handler
    // another one has set.
    terminal.RemoveSheetHandler(&other); // not its handler: stays
    EXPECT_EQ(Eval("sheet(1)"), 2);
    terminal.RemoveSheetHandler(&page);
    EXPECT_EQ(Eval("sheet(1)"), 0);
    EXPECT_EQ(other.ShowSheet(1), 7);
}

TEST_F(InterpreterTest, DateAndTimeFromLocalClock) {
    // The interpreter converts to local time; with UTC as the zone, the time built by timegm below
    // comes back unchanged on every machine. tzset makes the C library take up the new TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    TInterpreter::SetTimeSource([]() -> std::time_t {
        std::tm t{};
        t.tm_year = 2024 - 1900;
        t.tm_mon = 0;
        t.tm_mday = 31;
        t.tm_hour = 8;
        t.tm_min = 5;
        t.tm_sec = 9;
        return timegm(&t);
    });
    // The clock is packed into decimal digits: 8*10000+5*100+9=80509, without a leading zero. The
    // date is 2024*10000+1*100+31, since tm_mon counts from 0, and datetime is the date times
    // 1000000 plus the time, still small enough for a double to hold exactly.
    EXPECT_EQ(Eval("time()"), 80509);
    EXPECT_EQ(Eval("date()"), 20240131);
    EXPECT_EQ(Eval("datetime()"), 20240131080509.0);
    TInterpreter::SetTimeSource([]() -> std::time_t { return 86399; }); // 1970-01-01 23:59:59
    EXPECT_EQ(Eval("time()"), 235959);
    // The capitals also check that function names are matched regardless of case.
    EXPECT_EQ(Eval("DATETIME()"), 19700101235959.0);
}

} // namespace
