// Interpreter of postfix formula programs and its value stack.
#include "expr/expr.h"
#include "expr/tables.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <cassert>
#include <utility>

namespace {

std::time_t (*timeSource)() = nullptr;

} // namespace

// The 1000th value still fits and announces the limit; later values are dropped and the count
// stays at the capacity, so Pop never reaches beyond the stored values.
void TUPNStack::PushAtLimit(double v) {
    Trace("Overflow of UPNStack, max 1000 Items");
    if (count_ < kCapacity)
        items_[count_++] = v;
}

double TUPNStack::PopEmpty() {
    Trace("Cant perform pop operation from empty UPNstack!");
    return 0;
}

double TInterpreter::Run(const TProgram& program, const TTerminal& terminal) {
    TInterpreter in; // its stack is left uninitialised: only what is pushed is read
    return in.Evaluate(program, terminal);
}

double TInterpreter::Evaluate(const TProgram& program, const TTerminal& terminal) {
    assert(terminal.Lock().HeldByThisThread() && "formulas are evaluated under the decoder lock");
    TInterpreter& in = *this;
    in.terminal = &terminal;
    in.stack.Clear();
    for (const TToken* t : program) {
        switch (t->kind) {
        case TTokenKind::Int:
            in.stack.Push(static_cast<const TIntToken*>(t)->value);
            break;
        case TTokenKind::Real:
            in.stack.Push(static_cast<const TRealToken*>(t)->value);
            break;
        case TTokenKind::Channel:
            in.stack.Push(terminal.Value(static_cast<const TChannelToken*>(t)->channel));
            break;
        case TTokenKind::Operator: {
            const auto* op = static_cast<const TOperatorToken*>(t);
            if (op->impl)
                op->impl(in);
            else
                Trace("Unknown Operator ", OperatorDef(op->number).text);
            break;
        }
        case TTokenKind::Function: {
            const auto* fn = static_cast<const TFunctionToken*>(t);
            if (fn->impl)
                fn->impl(in, fn->argCount);
            else
                Trace("Unknown Function ", FunctionDef(fn->number).name);
            break;
        }
        case TTokenKind::String:
            break;
        }
    }
    return in.stack.Pop();
}

int TInterpreter::ShowSheet(int number) const {
    return terminal ? terminal->ShowSheet(number) : 0;
}

void TInterpreter::SetTimeSource(std::time_t (*now)()) {
    timeSource = now;
}

std::tm TInterpreter::LocalNow() {
    const std::time_t now = timeSource ? timeSource() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
