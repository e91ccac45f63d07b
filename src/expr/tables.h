#pragma once
// The fixed operator and function tables of the formula language. Rows are numbered from 1;
// the number is what operator and function tokens carry.
#include "expr/tokens.h"
#include "protocol/trace.h"

#include <cmath>
#include <limits>
#include <span>
#include <string_view>

// Operator rows, in table order (row order decides the longest-match cases "==" before "=").
enum TOperatorRow : int {
    kOpEqual = 1,
    kOpAssign = 2,
    kOpOpenBracket = 3,
    kOpCloseBracket = 4,
    kOpComma = 5,
    kOpSemicolon = 6,
    kOpNotEqual = 7,
    kOpLessEqual = 8,
    kOpLess = 9,
    kOpGreaterEqual = 10,
    kOpGreater = 11,
    kOpPlus = 12,
    kOpMinus = 13,
    kOpTimes = 14,
    kOpDivide = 15,
    kOpPower = 16,
};

struct TOperatorDef {
    std::string_view text;
    int precedence;
    bool binary;
    TOpImpl impl; // null for punctuation
};

struct TFunctionDef {
    std::string_view name; // lower case, at most 20 characters
    TFuncImpl impl;
    bool variableCount;
    int minCount;
    int maxCount; // 0 = no maximum (variable-count functions only)
};

// Both tables have room for this many rows.
constexpr int kMaxTableRows = 100;

std::span<const TOperatorDef> OperatorTable();
std::span<const TFunctionDef> FunctionTable();

// Row lookup by number (1-based); the number must be valid.
const TOperatorDef& OperatorDef(int number);
const TFunctionDef& FunctionDef(int number);

// True if count arguments are allowed for the function.
bool ArgumentCountAllowed(const TFunctionDef& def, int count);

// The binary operators on two numbers. The operator table's implementations and the direct
// evaluation of simple formulas both compute through this one function, so that both give the
// same bits for the same operands.
// left op right for a binary operator row; NaN for a row that is no binary operator (the caller
// never passes one).
inline double ApplyBinaryOperator(int row, double left, double right) {
    switch (row) {
    case kOpEqual:
        return left == right ? 1.0 : 0.0;
    case kOpNotEqual:
        return left == right ? 0.0 : 1.0;
    case kOpLessEqual:
        return left <= right ? 1.0 : 0.0;
    case kOpLess:
        return left < right ? 1.0 : 0.0;
    case kOpGreaterEqual:
        return left >= right ? 1.0 : 0.0;
    case kOpGreater:
        return left > right ? 1.0 : 0.0;
    case kOpPlus:
        return left + right;
    case kOpMinus:
        return left - right;
    case kOpTimes:
        return left * right;
    case kOpDivide:
        if (right != 0)
            return left / right;
        Trace("Runtime error: Divide by zero");
        return std::numeric_limits<double>::quiet_NaN();
    case kOpPower:
        // std::pow gives NaN for a negative base with a fractional exponent and an infinity on
        // overflow or for 0 to a negative power; floating-point exceptions stay masked.
        return std::pow(left, right);
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}
