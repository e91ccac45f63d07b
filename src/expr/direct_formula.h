#pragma once
// Most input formulas are a bare channel ("#5"), a channel with a constant ("#5*2", "2*#5",
// "#5/10", "-#5") or a short chain of such steps, as a scaling is ("#5*0,1+3"). Their postfix
// program is recognised once when the formula is compiled and then evaluated here without the
// interpreter's shared stack and token walk, with the same operator code (ApplyBinaryOperator) in
// the same order, so the result is the same to the bit, traces included.
#include "expr/tables.h"
#include "expr/tokens.h"
#include "protocol/terminal.h"

#include <cassert>

class TDirectFormula {
public:
    // Takes program if it is one operand followed by at most kMaxSteps pairs of an operand and a
    // binary operator (each applied to the value so far), each operand a number or a channel;
    // otherwise the formula stays unusable and the interpreter runs it.
    bool Recognise(const TProgram& program);
    void Clear() { steps_ = kNone; }
    bool Usable() const { return steps_ != kNone; }

    // The formula's value, as TInterpreter::Run gives it for the recognised program. Same
    // conditions as Run: the caller holds terminal's decoder lock.
    double Evaluate(const TTerminal& terminal) const {
        assert(terminal.Lock().HeldByThisThread() && "formulas are evaluated under the decoder lock");
        double value = first_.Read(terminal);
        for (int i = 0; i < steps_; ++i)
            value = ApplyBinaryOperator(ops_[i], value, operands_[i].Read(terminal));
        return value;
    }

    static constexpr int kMaxSteps = 4;

private:
    static constexpr int kNone = -1;

    struct TOperand {
        int channel = -1; // -1: the constant
        double constant = 0;
        bool Take(const TToken& t);
        double Read(const TTerminal& terminal) const {
            return channel < 0 ? constant : terminal.Value(channel);
        }
    };

    TOperand first_;
    TOperand operands_[kMaxSteps];
    int ops_[kMaxSteps] = {};
    int steps_ = kNone;
};
