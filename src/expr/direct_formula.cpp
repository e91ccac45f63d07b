/*
 * Turns a postfix program into a flat chain of operands and binary operators, so that Evaluate
 * needs no value stack. Recognise reads the tokens in pairs and copies what it needs, so nothing
 * points back into the program. "#5*0,1+3" arrives as #5 0.1 * 3 + and becomes first_ #5 with the
 * steps (0.1, *) and (3, +).
 */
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
    // The object stays unusable until every pair has passed, so a refusal halfway leaves only
    // ignored entries behind.
    steps_ = kNone;
    const size_t size = program.size();
    // An empty program has an even size and is refused before program[0] is read.
    if (size % 2 == 0 || size > 1 + 2 * static_cast<size_t>(kMaxSteps) || !first_.Take(*program[0]))
        return false;
    const int steps = static_cast<int>(size / 2);
    for (int i = 0; i < steps; ++i) {
        const TToken& operand = *program[1 + 2 * static_cast<size_t>(i)];
        const TToken& op = *program[2 + 2 * static_cast<size_t>(i)];
        // "2+#5*3" compiles to 2 #5 3 * +, where a number stands in the operator's place, so it is
        // refused.
        if (op.kind != TTokenKind::Operator || !operands_[i].Take(operand))
            return false;
        // Only an operator whose implementation is the table's own binary one: anything else
        // (no implementation, a row that is no binary operator) keeps the interpreter's handling.
        const auto& o = static_cast<const TOperatorToken&>(op);
        const bool binary = o.number >= 1 && o.number <= static_cast<int>(OperatorTable().size()) &&
                            OperatorDef(o.number).binary && o.impl == OperatorDef(o.number).impl;
        if (!binary)
            return false;
        ops_[i] = o.number;
    }
    steps_ = steps;
    return true;
}
