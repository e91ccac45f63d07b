// Operator and function tables of the formula language with their implementations. Every
// implementation works on the shared interpreter's stack: arguments are popped last first.
#include "expr/tables.h"
#include "expr/expr.h"
#include "protocol/trace.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;
// Conditions count as true only above this, so rounding noise around 0 stays false.
constexpr double kTrueThreshold = 0.000001;

template <typename F> void Unary(TInterpreter& in, F f) {
    in.stack.Push(f(in.stack.Pop()));
}

template <int row> void Binary(TInterpreter& in) {
    const double right = in.stack.Pop();
    const double left = in.stack.Pop();
    in.stack.Push(ApplyBinaryOperator(row, left, right));
}

// min and max: start from the last argument and take an earlier one only if it compares
// smaller (larger). A NaN last argument therefore stays and other NaN arguments are skipped.
template <typename Better> void Extreme(TInterpreter& in, int argCount, Better better) {
    double result = in.stack.Pop();
    for (int i = 1; i < argCount; ++i) {
        const double v = in.stack.Pop();
        if (better(v, result))
            result = v;
    }
    in.stack.Push(result);
}
void FnMin(TInterpreter& in, int argCount) {
    Extreme(in, argCount, [](double v, double best) { return v < best; });
}
void FnMax(TInterpreter& in, int argCount) {
    Extreme(in, argCount, [](double v, double best) { return v > best; });
}
void FnPi(TInterpreter& in, int) {
    in.stack.Push(kPi);
}
void FnEule(TInterpreter& in, int) {
    in.stack.Push(std::numbers::e);
}

void FnSheet(TInterpreter& in, int) {
    const double n = std::trunc(in.stack.Pop());
    // NaN and numbers beyond int match no sheet; converting them would be undefined.
    const bool fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    in.stack.Push(in.ShowSheet(fits ? static_cast<int>(n) : 0));
}

void FnIf(TInterpreter& in, int argCount) {
    const double otherwise = argCount == 3 ? in.stack.Pop() : 0.0;
    const double then = in.stack.Pop();
    const double condition = in.stack.Pop();
    in.stack.Push(condition > kTrueThreshold ? then : otherwise);
}

void FnSin(TInterpreter& in, int) {
    Unary(in, [](double x) { return std::sin(x); });
}
void FnCos(TInterpreter& in, int) {
    Unary(in, [](double x) { return std::cos(x); });
}
// No double is exactly an odd multiple of pi/2, so std::tan would answer about 1.6E16 there.
// An argument that lies at the pole within its own rounding (the cosine is as small as the
// argument's last bits) is treated as the pole itself: NaN, since the sign is undefined.
void FnTan(TInterpreter& in, int) {
    Unary(in, [](double x) {
        const double c = std::cos(x);
        if (std::fabs(c) <= 2 * DBL_EPSILON * std::fmax(1.0, std::fabs(x)))
            return kNaN;
        return std::tan(x);
    });
}
void FnArcsin(TInterpreter& in, int) {
    Unary(in, [](double x) { return std::asin(x); });
}
void FnArccos(TInterpreter& in, int) {
    Unary(in, [](double x) { return std::acos(x); });
}
void FnArctan(TInterpreter& in, int) {
    Unary(in, [](double x) { return std::atan(x); });
}
void FnDeg(TInterpreter& in, int) {
    Unary(in, [](double x) { return x * 180 / kPi; });
}
void FnRad(TInterpreter& in, int) {
    Unary(in, [](double x) { return x * kPi / 180; });
}
void FnSqrt(TInterpreter& in, int) {
    Unary(in, [](double x) { return std::sqrt(x); });
}
void FnNroot(TInterpreter& in, int) {
    const double x = in.stack.Pop();
    const double n = in.stack.Pop();
    in.stack.Push(x < 0 ? kNaN : std::pow(x, 1 / n));
}
void FnLog(TInterpreter& in, int) {
    Unary(in, [](double x) { return x <= 0 ? kNaN : std::log10(x); });
}
void FnLn(TInterpreter& in, int) {
    Unary(in, [](double x) { return x <= 0 ? kNaN : std::log(x); });
}
void FnAbs(TInterpreter& in, int) {
    Unary(in, [](double x) { return std::fabs(x); });
}

double DateNumber(const std::tm& t) {
    return t.tm_mday + 100.0 * (t.tm_mon + 1) + 10000.0 * (t.tm_year + 1900);
}
double TimeNumber(const std::tm& t) {
    return t.tm_sec + 100.0 * t.tm_min + 10000.0 * t.tm_hour;
}

void FnDatetime(TInterpreter& in, int) {
    const std::tm now = TInterpreter::LocalNow();
    in.stack.Push(DateNumber(now) * 1000000 + TimeNumber(now));
}
void FnDate(TInterpreter& in, int) {
    in.stack.Push(DateNumber(TInterpreter::LocalNow()));
}
void FnTime(TInterpreter& in, int) {
    in.stack.Push(TimeNumber(TInterpreter::LocalNow()));
}

constexpr std::array kOperators{
    TOperatorDef{"==", 6, true, Binary<kOpEqual>},
    TOperatorDef{"=", 4, false, nullptr},
    TOperatorDef{"(", 3, false, nullptr},
    TOperatorDef{")", 3, false, nullptr},
    TOperatorDef{",", 3, false, nullptr},
    TOperatorDef{";", 3, false, nullptr},
    TOperatorDef{"/=", 6, true, Binary<kOpNotEqual>},
    TOperatorDef{"<=", 6, true, Binary<kOpLessEqual>},
    TOperatorDef{"<", 6, true, Binary<kOpLess>},
    TOperatorDef{">=", 6, true, Binary<kOpGreaterEqual>},
    TOperatorDef{">", 6, true, Binary<kOpGreater>},
    TOperatorDef{"+", 8, true, Binary<kOpPlus>},
    TOperatorDef{"-", 8, true, Binary<kOpMinus>},
    TOperatorDef{"*", 9, true, Binary<kOpTimes>},
    TOperatorDef{"/", 9, true, Binary<kOpDivide>},
    TOperatorDef{"^", 10, true, Binary<kOpPower>},
};

constexpr std::array kFunctions{
    TFunctionDef{"min", FnMin, true, 1, 0},        TFunctionDef{"max", FnMax, true, 1, 0},
    TFunctionDef{"pi", FnPi, false, 0, 0},         TFunctionDef{"sheet", FnSheet, false, 1, 0},
    TFunctionDef{"if", FnIf, true, 2, 3},          TFunctionDef{"sin", FnSin, false, 1, 0},
    TFunctionDef{"cos", FnCos, false, 1, 0},       TFunctionDef{"tan", FnTan, false, 1, 0},
    TFunctionDef{"arcsin", FnArcsin, false, 1, 0}, TFunctionDef{"arccos", FnArccos, false, 1, 0},
    TFunctionDef{"arctan", FnArctan, false, 1, 0}, TFunctionDef{"deg", FnDeg, false, 1, 0},
    TFunctionDef{"rad", FnRad, false, 1, 0},       TFunctionDef{"sqrt", FnSqrt, false, 1, 0},
    TFunctionDef{"nroot", FnNroot, false, 2, 0},   TFunctionDef{"eule", FnEule, false, 0, 0},
    TFunctionDef{"log", FnLog, false, 1, 0},       TFunctionDef{"ln", FnLn, false, 1, 0},
    TFunctionDef{"abs", FnAbs, false, 1, 0},       TFunctionDef{"datetime", FnDatetime, false, 0, 0},
    TFunctionDef{"date", FnDate, false, 0, 0},     TFunctionDef{"time", FnTime, false, 0, 0},
};

// The tables are fixed at build time, so their size limit is checked here rather than at start-up.
static_assert(kOperators.size() <= kMaxTableRows && kFunctions.size() <= kMaxTableRows);

constexpr bool NamesFit() {
    for (const auto& f : kFunctions)
        if (f.name.size() > 20)
            return false;
    return true;
}
static_assert(NamesFit());

// The parser refers to these rows by name.
static_assert(kOperators[kOpOpenBracket - 1].text == "(" && kOperators[kOpCloseBracket - 1].text == ")" &&
              kOperators[kOpSemicolon - 1].text == ";" && kOperators[kOpMinus - 1].text == "-" &&
              kOperators[kOpTimes - 1].text == "*" && kOperators[kOpPower - 1].text == "^");
// ApplyBinaryOperator computes by row.
static_assert(kOperators[kOpEqual - 1].text == "==" && kOperators[kOpNotEqual - 1].text == "/=" &&
              kOperators[kOpLessEqual - 1].text == "<=" && kOperators[kOpLess - 1].text == "<" &&
              kOperators[kOpGreaterEqual - 1].text == ">=" && kOperators[kOpGreater - 1].text == ">" &&
              kOperators[kOpPlus - 1].text == "+" && kOperators[kOpDivide - 1].text == "/");

} // namespace

std::span<const TOperatorDef> OperatorTable() {
    return kOperators;
}
std::span<const TFunctionDef> FunctionTable() {
    return kFunctions;
}

const TOperatorDef& OperatorDef(int number) {
    return kOperators[static_cast<size_t>(number - 1)];
}
const TFunctionDef& FunctionDef(int number) {
    return kFunctions[static_cast<size_t>(number - 1)];
}

bool ArgumentCountAllowed(const TFunctionDef& def, int count) {
    if (!def.variableCount)
        return count == def.minCount;
    return count >= def.minCount && (def.maxCount == 0 || count <= def.maxCount);
}
