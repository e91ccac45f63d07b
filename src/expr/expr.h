#pragma once
// Tokenizer, parser and interpreter of input formulas. At most one formula is processed at a
// time: the compile pass runs on the GUI thread while disconnected, evaluations run under the
// decoder lock. Tokenizer, parser and interpreter keep their working state per call, so two
// projects (two decoders, two locks) can evaluate at the same time.
#include "expr/tokens.h"
#include "protocol/lists.h"
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

class TTerminal;

// Why a formula does not compile, for the user: the editor and the run page name it in words.
enum class TFormulaFault : unsigned char {
    None,
    Empty,
    UnknownText,        // a word or sign that is no number, channel, operator or function
    IncompleteChannel,  // "#" without digits
    ChannelTooHigh,     // a channel beyond 999
    UnendedText,        // a text started with an apostrophe and not ended
    Incomplete,         // the formula ends where more is needed
    ExpectedOperator,   // two operands in a row
    WrongOperator,      // an operator that cannot join two operands here
    ExpectedOperand,    // an operator or bracket where an operand belongs
    ClosingBracket,     // "(" without its ")"
    ExpectedOpen,       // a function name without "("
    ExpectedClose,      // a function's arguments not ended by ")"
    WrongArgumentCount, // a function called with too few or too many arguments
    TooDeep,            // nested beyond TParser::kMaxNesting
    NotSingleChannel,   // the instrument takes exactly one channel such as #7
};

struct TLexResult {
    bool success = false;
    bool empty = false;
    TFormulaFault fault = TFormulaFault::None; // set on failure
    size_t position = 0;                       // character offset of the failure
};

class TLexer {
public:
    // Tokenises formula into tokens (emptied first) and appends every channel reference to
    // channels (the caller empties it). A failure keeps the tokens made so far and writes one
    // trace line: the diagnostic followed by the formula split at the failing position,
    // "[before][from there on]". An empty or all-blank formula fails without a trace line.
    static TLexResult Tokenise(std::string_view formula, TTokenList& tokens, TIntList& channels);
};

class TParser {
public:
    // Deeper bracket or argument nesting is refused so that hostile formulas cannot exhaust the
    // thread's stack; real formulas stay far below it.
    static constexpr int kMaxNesting = 200;

    // Parses tokens into the postfix program (the caller empties it). May insert the -1 token of
    // a unary minus into tokens. Returns the success flag. A failure writes one trace line:
    // "- " followed by the diagnostic.
    static bool Parse(TTokenList& tokens, TProgram& program);
    // As Parse, and names the reason of a failure in fault (None on success) and, where one is
    // known, the operator it stumbled over in detail.
    static bool Parse(TTokenList& tokens, TProgram& program, TFormulaFault& fault, std::string& detail);
};

class TUPNStack {
public:
    static constexpr int kCapacity = 1000;

    // Values beyond the capacity are dropped (with a trace line); the count never passes the
    // capacity, so Pop always returns a stored value.
    void Push(double v) {
        if (count_ < kCapacity - 1) {
            items_[count_++] = v;
            return;
        }
        PushAtLimit(v);
    }
    // On an empty stack: trace line and 0.
    double Pop() {
        if (count_ > 0)
            return items_[--count_];
        return PopEmpty();
    }
    void Clear() { count_ = 0; }
    int Count() const { return count_; }

private:
    void PushAtLimit(double v);
    static double PopEmpty();

    double items_[kCapacity];
    int count_ = 0;
};

class TInterpreter {
public:
    // Runs a program on the shared interpreter, reading channel values from terminal's channel
    // table. Never fails as a whole: problems yield NaN or 0 and a trace line. No allocation.
    // The caller holds terminal's decoder lock: it keeps the channel values still while the
    // formula reads them (checked in debug builds). The value stack is the call's own.
    static double Run(const TProgram& program, const TTerminal& terminal);
    // The same on this interpreter's stack, which the caller may look at afterwards.
    double Evaluate(const TProgram& program, const TTerminal& terminal);

    // sheet(n): asks the decoder's sheet handler (TTerminal::SetSheetHandler) for sheet number
    // (1-based; 0 when n is NaN or beyond the int range, which matches no sheet). Without a
    // handler (no sheets exist, e.g. without the GUI) sheet(n) yields 0, a number no sheet has.
    int ShowSheet(int number) const;

    // The clock of datetime(), date() and time(); null restores the system clock. For tests.
    static void SetTimeSource(std::time_t (*now)());
    // The local date and time used by datetime(), date() and time().
    static std::tm LocalNow();

    TUPNStack stack;
    const TTerminal* terminal = nullptr;
};
