#pragma once
// Most input formulas are a bare channel ("#5") or a channel with a constant ("#5*2", "2*#5",
// "#5/10", "-#5"). Their postfix program is recognised once when the formula is compiled and then
// evaluated here without the interpreter's shared stack and token walk, with the same operator
// code (ApplyBinaryOperator), so the result is the same to the bit, traces included.
#include "expr/tables.h"
#include "expr/tokens.h"
#include "protocol/terminal.h"

#include <cassert>

class TDirectFormula {
public:
    // Takes program if it is one operand, or two operands and one binary operator, each operand
    // a number or a channel; otherwise the formula stays unusable and the interpreter runs it.
    bool Recognise(const TProgram& program);
    void Clear() { op_ = kNone; }
    bool Usable() const { return op_ != kNone; }

    // The formula's value, as TInterpreter::Run gives it for the recognised program. Same
    // conditions as Run: the caller holds terminal's decoder lock.
    double Evaluate(const TTerminal& terminal) const {
        assert(terminal.Lock().HeldByThisThread() && "formulas are evaluated under the decoder lock");
        const double left = left_.Read(terminal);
        if (op_ == kSingle)
            return left;
        return ApplyBinaryOperator(op_, left, right_.Read(terminal));
    }

private:
    static constexpr int kNone = -1;
    static constexpr int kSingle = 0; // one operand; operator rows start at 1

    struct TOperand {
        int channel = -1; // -1: the constant
        double constant = 0;
        bool Take(const TToken& t);
        double Read(const TTerminal& terminal) const {
            return channel < 0 ? constant : terminal.Value(channel);
        }
    };

    TOperand left_, right_;
    int op_ = kNone;
};
