#pragma once
// Tokens of the formula language. The token list owns its tokens; the postfix program refers
// to the same objects.
#include <memory>
#include <string>
#include <vector>

enum class TTokenKind { Int = 1, Real = 2, String = 3, Operator = 4, Function = 5, Channel = 7 };

class TInterpreter;
using TOpImpl = void (*)(TInterpreter&);
using TFuncImpl = void (*)(TInterpreter&, int argCount);

struct TToken {
    explicit TToken(TTokenKind k) : kind(k) {}
    virtual ~TToken() = default;
    TTokenKind kind;
};
struct TIntToken : TToken {
    explicit TIntToken(int v) : TToken(TTokenKind::Int), value(v) {}
    int value;
};
struct TRealToken : TToken {
    explicit TRealToken(double v) : TToken(TTokenKind::Real), value(v) {}
    double value;
};
struct TStringToken : TToken {
    explicit TStringToken(std::string t) : TToken(TTokenKind::String), text(std::move(t)) {}
    std::string text;
};
struct TOperatorToken : TToken {
    TOperatorToken(int n, TOpImpl f) : TToken(TTokenKind::Operator), number(n), impl(f) {}
    int number; // row of the operator table (1-based)
    TOpImpl impl;
};
struct TFunctionToken : TToken {
    TFunctionToken(int n, TFuncImpl f) : TToken(TTokenKind::Function), number(n), impl(f) {}
    int number; // row of the function table (1-based)
    TFuncImpl impl;
    int argCount = 0;
};
struct TChannelToken : TToken {
    explicit TChannelToken(int ch) : TToken(TTokenKind::Channel), channel(ch) {}
    int channel;
};

using TTokenList = std::vector<std::unique_ptr<TToken>>;
using TProgram = std::vector<TToken*>;
