#include "expr/direct_formula.h"

bool TDirectFormula::TOperand::Take(const TToken& t) {
    switch (t.kind) {
    case TTokenKind::Int:
        channel = -1;
        constant = static_cast<const TIntToken&>(t).value;
        return true;
    case TTokenKind::Real:
        channel = -1;
        constant = static_cast<const TRealToken&>(t).value;
        return true;
    case TTokenKind::Channel:
        channel = static_cast<const TChannelToken&>(t).channel;
        return channel >= 0 && channel < kChannelCount;
    default:
        return false;
    }
}

bool TDirectFormula::Recognise(const TProgram& program) {
    op_ = kNone;
    if (program.size() == 1) {
        if (left_.Take(*program[0]))
            op_ = kSingle;
    } else if (program.size() == 3 && program[2]->kind == TTokenKind::Operator) {
        // Only an operator whose implementation is the table's own binary one: anything else
        // (no implementation, a row that is no binary operator) keeps the interpreter's handling.
        const auto& op = static_cast<const TOperatorToken&>(*program[2]);
        const bool binary = op.number >= 1 && op.number <= static_cast<int>(OperatorTable().size()) &&
                            OperatorDef(op.number).binary && op.impl == OperatorDef(op.number).impl;
        if (binary && left_.Take(*program[0]) && right_.Take(*program[1]))
            op_ = op.number;
    }
    return Usable();
}
