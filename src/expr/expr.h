#pragma once
// Tokenizer, parser and interpreter of input formulas. Each keeps one shared working state:
// at most one formula is processed at a time (compile pass on the GUI thread while
// disconnected; evaluation under the decoder lock).
#include "expr/tokens.h"
#include "protocol/lists.h"
#include <functional>
#include <string_view>

class TTerminal;

struct TLexResult {
    bool success = false;
    bool empty = false;
};

class TLexer {
public:
    // Tokenises formula into tokens (emptied first) and appends every channel reference to
    // channels (the caller empties it). Failures write their diagnostic to the trace.
    static TLexResult Tokenise(std::string_view formula, TTokenList& tokens, TIntList& channels);
};

class TParser {
public:
    // Parses tokens into the postfix program (the caller empties it). May insert the -1 token of
    // a unary minus into tokens. Returns the success flag.
    static bool Parse(TTokenList& tokens, TProgram& program);
};

class TUPNStack {
public:
    static constexpr int kCapacity = 1000;
    void Push(double v);
    double Pop();
    void Clear() { count_ = 0; }
    int Count() const { return count_; }

private:
    double items_[kCapacity];
    int count_ = 0;
};

class TInterpreter {
public:
    // Runs a program reading channel values from terminal's channel table.
    static double Run(const TProgram& program, const TTerminal& terminal);

    // sheet(n): asks the GUI to show sheet n (1-based) and returns the number of the sheet
    // shown afterwards. Without a handler the result is 0. Set by the application.
    static void SetSheetHandler(std::function<int(int)> handler);

    TUPNStack stack;
    const TTerminal* terminal = nullptr;
    static TInterpreter& Shared();
};
