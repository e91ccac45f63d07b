#pragma once
// Shared helpers of the formula engine tests: trace capture and readable token texts.
#include "expr/expr.h"
#include "expr/tables.h"
#include "protocol/trace.h"

#include <charconv>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Captures every trace line written during a test.
class TraceCapture : public ::testing::Test {
protected:
    void SetUp() override {
        SetTraceSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override { SetTraceSink({}); }

    std::vector<std::string> lines;
};

// One token as written in the tables of these tests: 1, 1.5, #5, +, 'text', sin; functions in a
// program carry their argument count: max(3).
inline std::string TokenText(const TToken& t, bool withCount) {
    switch (t.kind) {
    case TTokenKind::Int:
        return std::to_string(static_cast<const TIntToken&>(t).value);
    case TTokenKind::Real: {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<const TRealToken&>(t).value);
        return std::string(buf, r.ptr);
    }
    case TTokenKind::String:
        return "'" + static_cast<const TStringToken&>(t).text + "'";
    case TTokenKind::Operator:
        return std::string(OperatorDef(static_cast<const TOperatorToken&>(t).number).text);
    case TTokenKind::Function: {
        const auto& f = static_cast<const TFunctionToken&>(t);
        std::string s(FunctionDef(f.number).name);
        return withCount ? s + "(" + std::to_string(f.argCount) + ")" : s;
    }
    case TTokenKind::Channel:
        return "#" + std::to_string(static_cast<const TChannelToken&>(t).channel);
    }
    return "?";
}

template <typename List> std::string JoinTokens(const List& list, bool withCount) {
    std::string s;
    for (const auto& t : list)
        s += (s.empty() ? "" : " ") + TokenText(*t, withCount);
    return s;
}
