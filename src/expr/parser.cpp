// Parser of input formulas: token list to postfix program by precedence climbing.
#include "expr/expr.h"
#include "expr/tables.h"
#include "protocol/trace.h"

namespace {

// These texts are for the trace; the caller gets the reason as a TFormulaFault.
constexpr std::string_view kIncomplete = "Parser: Statement incomplete";
constexpr std::string_view kExpectedOperator = "Unclassifiable statement, expected operator";
constexpr std::string_view kWrongOperator = "Unclassifiable statement, missing or wrong operator";
constexpr std::string_view kExpectedOperand = "Unclassifiable statement, expected operand";
constexpr std::string_view kClosingBracket = "Closing bracket expected";
constexpr std::string_view kExpectedOpen = "Parser: Expected '(' ";
constexpr std::string_view kExpectedCloseFound = "Parser: expected ')' or ';' found ";
constexpr std::string_view kExpectedCloseFoundAfter = "Parser: Expected ')' or ';' found ";
constexpr std::string_view kWrongCount = "Parser: Wrong number of arguments!";
constexpr std::string_view kTooDeep = "Parser: Statement nested too deeply";

// The token's kind justifies the cast. t must not be null.
TOperatorToken* AsOperator(TToken* t) {
    return t->kind == TTokenKind::Operator ? static_cast<TOperatorToken*>(t) : nullptr;
}

bool IsOperator(TToken* t, int row) {
    const TOperatorToken* op = AsOperator(t);
    return op && op->number == row;
}

// Recursive descent over the token list. index_ is the next token to read, and operands are
// appended to program_ before the operator or function that uses them. The program only points to
// tokens that tokens_ owns, so it is usable no longer than that list. Once ok_ is false it stays
// false, and the loops and callers unwind on it.
class TParsing {
public:
    TParsing(TTokenList& tokens, TProgram& program) : tokens_(tokens), program_(program) {}

    bool Run() {
        Expression(); // what follows a top-level ")" or ";" is ignored
        return ok_;
    }

    TFormulaFault Fault() const { return fault_; }
    const std::string& Detail() const { return detail_; }

private:
    void Fail(TFormulaFault fault, std::string_view diagnostic, std::string_view detail = {}) {
        ok_ = false;
        // The first failure is the cause; later ones only follow from it.
        if (fault_ == TFormulaFault::None) {
            fault_ = fault;
            detail_.assign(detail);
        }
        Trace("- ", diagnostic, detail);
    }

    bool AtEnd() const { return index_ >= tokens_.size(); }
    // Unlike Peek this reports nothing at the end, so the caller can name its own fault, as
    // Bracket does for a missing ")".
    bool NextIs(int row) const { return !AtEnd() && IsOperator(tokens_[index_].get(), row); }

    // The token at the index; fails with "Statement incomplete" (and null) past the end.
    TToken* Peek() {
        if (AtEnd()) {
            Fail(TFormulaFault::Incomplete, kIncomplete);
            return nullptr;
        }
        TToken* t = tokens_[index_].get();
        if (TOperatorToken* op = AsOperator(t))
            lastOperator_ = op;
        return t;
    }

    // Optional "-", an operand, then binary operators with their operands up to the end, ")"
    // or ";" (left for the caller).
    void Expression() {
        // The formula itself is level 1, so 199 nested brackets or calls still pass. The early
        // return leaves depth_ raised, which has no effect because ok_ is already false.
        if (++depth_ > TParser::kMaxNesting) {
            Fail(TFormulaFault::TooDeep, kTooDeep);
            return;
        }
        if (TToken* t = Peek()) {
            if (IsOperator(t, kOpMinus))
                UnaryMinus();
            else
                Operand();
        }
        while (ok_ && !AtEnd()) {
            TOperatorToken* op = AsOperator(Peek());
            if (!op) {
                Fail(TFormulaFault::ExpectedOperator, kExpectedOperator);
                break;
            }
            if (op->number == kOpCloseBracket || op->number == kOpSemicolon)
                break;
            BinaryOperator();
        }
        --depth_;
    }

    // -x becomes -1 x *: the minus takes the first operand only and binds tighter than every
    // binary operator. The -1 token joins the token list, which owns it.
    void UnaryMinus() {
        // For "-#5" the tokens become -1 * #5 and the program -1 #5 *. The pointer stays good
        // across the insert, since the list moves its unique_ptrs and not the tokens. The index
        // then skips -1 and the operator to reach the operand.
        auto* minus = static_cast<TOperatorToken*>(tokens_[index_].get());
        minus->number = kOpTimes;
        minus->impl = OperatorDef(kOpTimes).impl;
        const auto it = tokens_.insert(tokens_.begin() + static_cast<std::ptrdiff_t>(index_),
                                       std::make_unique<TIntToken>(-1));
        program_.push_back(it->get());
        index_ += 2;
        Operand();
        if (ok_)
            program_.push_back(minus);
    }

    // The operator at the index, its right operand, and every following operator of higher
    // precedence (recursively); equal precedence ends the loop, so operators associate left.
    void BinaryOperator() {
        // "#5+2*3" gives #5 2 3 * +, because * binds tighter and is handled before + is appended;
        // "#5-2-3" gives #5 2 - 3 -. Each recursion needs a strictly higher precedence, so its
        // depth is limited by the number of levels in the table.
        auto* op = static_cast<TOperatorToken*>(tokens_[index_].get());
        const TOperatorDef& def = OperatorDef(op->number);
        if (!def.binary) {
            Fail(TFormulaFault::WrongOperator, kWrongOperator);
            return;
        }
        ++index_;
        Operand();
        while (ok_ && !AtEnd()) {
            const TOperatorToken* next = AsOperator(Peek());
            if (!next) {
                Fail(TFormulaFault::ExpectedOperator, kExpectedOperator);
                return;
            }
            // A ")" or ";" is weighed here too, so its precedence in the table must not exceed
            // that of any binary operator; otherwise the recursion would refuse it as a wrong
            // operator.
            if (OperatorDef(next->number).precedence <= def.precedence)
                break;
            BinaryOperator();
        }
        if (ok_)
            program_.push_back(op);
    }

    // Takes no sign: "2*-3" fails here, while "2*(-3)" works because the bracket starts a new
    // expression. Text literals are refused as well.
    void Operand() {
        TToken* t = Peek();
        if (!t)
            return;
        switch (t->kind) {
        case TTokenKind::Int:
        case TTokenKind::Real:
        case TTokenKind::Channel:
            program_.push_back(t);
            ++index_;
            return;
        case TTokenKind::Function:
            Call();
            return;
        case TTokenKind::Operator:
            if (IsOperator(t, kOpOpenBracket)) {
                Bracket();
                return;
            }
            break;
        case TTokenKind::String:
            break;
        }
        Fail(TFormulaFault::ExpectedOperand, kExpectedOperand);
    }

    void Bracket() {
        ++index_;
        Expression();
        if (!ok_)
            return;
        // Expression also stops at ";", so "(1;2)" ends up here without its ")" and fails.
        if (NextIs(kOpCloseBracket))
            ++index_;
        else
            Fail(TFormulaFault::ClosingBracket, kClosingBracket);
    }

    void Call() {
        auto* function = static_cast<TFunctionToken*>(tokens_[index_].get());
        ++index_;
        if (!NextIs(kOpOpenBracket)) {
            Fail(TFormulaFault::ExpectedOpen, kExpectedOpen);
            return;
        }
        ++index_;
        TToken* t = Peek();
        if (!t)
            return;
        int count = 0;
        // A ")" right after the "(" means no arguments and leaves the count at 0; calling
        // Expression there would fail for want of an operand.
        if (!IsOperator(t, kOpCloseBracket)) {
            Expression();
            count = 1;
            while (ok_ && NextIs(kOpSemicolon)) {
                // Every ";" demands another expression, so a ";" directly before the ")" is an
                // error and not an empty argument.
                ++index_;
                Expression();
                ++count;
            }
            if (!ok_ || !(t = Peek()))
                return;
            if (!IsOperator(t, kOpCloseBracket)) {
                if (const TOperatorToken* op = AsOperator(t))
                    Fail(TFormulaFault::ExpectedClose, kExpectedCloseFound, OperatorDef(op->number).text);
                else
                    Fail(TFormulaFault::ExpectedClose, kExpectedCloseFoundAfter,
                         lastOperator_ ? OperatorDef(lastOperator_->number).text : std::string_view());
                return;
            }
        }
        ++index_;
        if (!ArgumentCountAllowed(FunctionDef(function->number), count)) {
            Fail(TFormulaFault::WrongArgumentCount, kWrongCount);
            return;
        }
        // The interpreter passes this count to the function's implementation, so it is set before
        // the token enters the program, behind its arguments.
        function->argCount = count;
        program_.push_back(function);
    }

    TTokenList& tokens_;
    TProgram& program_;
    size_t index_ = 0;
    bool ok_ = true;
    int depth_ = 0;
    // The operator Peek saw last; it does not own the token.
    const TOperatorToken* lastOperator_ = nullptr;
    TFormulaFault fault_ = TFormulaFault::None;
    std::string detail_;
};

} // namespace

bool TParser::Parse(TTokenList& tokens, TProgram& program) {
    return TParsing(tokens, program).Run();
}

// After a failure program still holds the tokens appended so far, so the caller must go by the
// returned flag before running it.
bool TParser::Parse(TTokenList& tokens, TProgram& program, TFormulaFault& fault, std::string& detail) {
    TParsing parsing(tokens, program);
    const bool ok = parsing.Run();
    fault = parsing.Fault();
    detail = parsing.Detail();
    return ok;
}
