// Tokenizer of input formulas.
#include "expr/expr.h"
#include "expr/tables.h"
#include "protocol/trace.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// These texts go to the trace only; callers learn the reason from the TFormulaFault passed beside
// them.
constexpr std::string_view kUnclassifiable = "Lexer: Unclassifiable statement, ";
constexpr std::string_view kIncompleteSource =
    "Lexer: Unclassifiable statement, Incomplete Source identifier, ";
constexpr std::string_view kHighestChannel = "Lexer: Highest allowed Channel number #999";
constexpr std::string_view kUnendedString = "Lexer: Character string started but not ended, ";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSeparator(char c) {
    return c == '.' || c == ',';
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only text is lowered, so prefix must already be in lower case or it never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i])
            return false;
    return true;
}

// One pass over a formula. pos_ is the start of the next token, and a reader moves it only once
// its token is stored, so after a failure it still points at the start of the piece that could not
// be read.
class TLexing {
public:
    TLexing(std::string_view formula, TTokenList& tokens, TIntList& channels)
        : formula_(formula), tokens_(tokens), channels_(channels) {}

    bool Run() {
        while (true) {
            // Only blanks and tabs separate tokens. A line break inside the formula goes on to the
            // operator and function lookup and fails if no row matches it.
            while (pos_ < formula_.size() && (formula_[pos_] == ' ' || formula_[pos_] == '\t'))
                ++pos_;
            if (pos_ >= formula_.size())
                return true;
            const char c = formula_[pos_];
            bool ok;
            // The first character picks the reader. A sign is never part of a number: "-5" gives
            // an operator and the integer 5, and the parser joins them. Fail is reached only when
            // neither table matched.
            if (IsDigit(c))
                ok = Number();
            else if (c == '#')
                ok = Channel();
            else if (c == '\'')
                ok = Text();
            else
                ok = Operator() || Function() || Fail(TFormulaFault::UnknownText, kUnclassifiable);
            if (!ok)
                return false;
        }
    }

private:
    // The trace line names the failing position: the formula before it and from it on.
    bool Fail(TFormulaFault fault, std::string_view diagnostic) {
        // Recorded whether or not tracing is on, because the caller reads it through Fault().
        fault_ = fault;
        if (TraceEnabled()) {
            std::string line(diagnostic);
            line.append("[").append(formula_.substr(0, pos_)).append("][");
            line.append(formula_.substr(pos_)).append("]");
            Trace(line);
        }
        return false;
    }

    // Digits with "." or ",": a real if it has a separator, else a 32-bit integer. A literal
    // the token cannot hold (two separators, beyond int, beyond the double range) is no number.
    bool Number() {
        // The whole run of digits and separators is taken first, so "1.2.3" is refused as one
        // literal instead of being split into 1.2 and a rest.
        size_t end = pos_;
        while (end < formula_.size() && (IsDigit(formula_[end]) || IsSeparator(formula_[end])))
            ++end;
        const std::string_view text = formula_.substr(pos_, end - pos_);
        const size_t sep = text.find_first_of(".,");
        if (sep == std::string_view::npos) {
            // from_chars reports a value that does not fit: 2147483647 passes where int has 32
            // bits, 2147483648 fails.
            int value = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
            if (r.ec != std::errc() || r.ptr != text.data() + text.size())
                return Fail(TFormulaFault::UnknownText, kUnclassifiable);
            tokens_.push_back(std::make_unique<TIntToken>(value));
        } else {
            if (text.find_first_of(".,", sep + 1) != std::string_view::npos)
                return Fail(TFormulaFault::UnknownText, kUnclassifiable);
            // from_chars accepts only a point whatever the locale, so the text is copied and its
            // separator replaced: "0,1" is read as "0.1".
            std::string plain(text);
            plain[sep] = '.';
            double value = 0;
            const auto r = std::from_chars(plain.data(), plain.data() + plain.size(), value);
            // from_chars gives the same error for too large and too small. The literal has no
            // exponent, so an integer part of zeros alone means a value below 1 and therefore
            // underflow; with any other digit there it is too large and fails.
            if (r.ec == std::errc::result_out_of_range && IsFraction(text.substr(0, sep)))
                value = 0; // below the smallest double: underflow, not an error
            else if (r.ec != std::errc() || r.ptr != plain.data() + plain.size())
                return Fail(TFormulaFault::UnknownText, kUnclassifiable);
            tokens_.push_back(std::make_unique<TRealToken>(value));
        }
        pos_ = end;
        return true;
    }

    static bool IsFraction(std::string_view integerPart) {
        return integerPart.find_first_not_of('0') == std::string_view::npos;
    }

    // "#" and one or more digits. Any number of digits is read; the value saturates at 1000 so
    // that an overlong number is reported like any other channel beyond 999.
    bool Channel() {
        size_t end = pos_ + 1;
        if (end >= formula_.size() || !IsDigit(formula_[end]))
            return Fail(TFormulaFault::IncompleteChannel, kIncompleteSource);
        int channel = 0;
        // The clamp is applied at each digit, so the product cannot overflow: "#12345" runs 1, 12,
        // 123, 1000, 1000. Leading zeros do no harm, as "#007" is channel 7.
        for (; end < formula_.size() && IsDigit(formula_[end]); ++end)
            channel = std::min(channel * 10 + (formula_[end] - '0'), kChannelLimit);
        if (channel >= kChannelLimit)
            return Fail(TFormulaFault::ChannelTooHigh, kHighestChannel);
        tokens_.push_back(std::make_unique<TChannelToken>(channel));
        // One entry for each reference, in order and with repeats: "#5+#5" adds 5 twice. The test
        // for a single channel counts these entries.
        channels_.push_back(channel);
        pos_ = end;
        return true;
    }

    // 'text': ends at the next apostrophe or double quote; "/" before a quote makes the quote
    // part of the text.
    bool Text() {
        std::string text;
        size_t from = pos_ + 1;
        while (true) {
            const size_t q = formula_.find_first_of("'\"", from);
            if (q == std::string_view::npos)
                return Fail(TFormulaFault::UnendedText, kUnendedString);
            // For 'it/'s' the first quote found follows a slash: "it" and the quote are appended
            // without the slash, and the search goes on behind it. The next quote has no slash
            // before it and ends the text as it's.
            if (q > from && formula_[q - 1] == '/') {
                text.append(formula_.substr(from, q - 1 - from)).push_back(formula_[q]);
                from = q + 1;
                continue;
            }
            text.append(formula_.substr(from, q - from));
            tokens_.push_back(std::make_unique<TStringToken>(std::move(text)));
            pos_ = q + 1;
            return true;
        }
    }

    // Row order decides: "==" before "=", "/=" before "/", "<=" before "<", ">=" before ">".
    bool Operator() {
        const auto table = OperatorTable();
        for (size_t i = 0; i < table.size(); ++i) {
            if (formula_.substr(pos_).starts_with(table[i].text)) {
                // Numbers are table rows counted from 1, as OperatorDef expects them, hence i + 1.
                tokens_.push_back(std::make_unique<TOperatorToken>(static_cast<int>(i + 1), table[i].impl));
                pos_ += table[i].text.size();
                return true;
            }
        }
        return false;
    }

    // Prefix match without case: "datetime" precedes "date" in the table and wins.
    bool Function() {
        const auto table = FunctionTable();
        for (size_t i = 0; i < table.size(); ++i) {
            // No word boundary is checked: "dates(" matches "date" and leaves "s(" to be read as
            // the next token.
            if (StartsWithNoCase(formula_.substr(pos_), table[i].name)) {
                tokens_.push_back(std::make_unique<TFunctionToken>(static_cast<int>(i + 1), table[i].impl));
                pos_ += table[i].name.size();
                return true;
            }
        }
        return false;
    }

    // One above the highest channel, so it doubles as the mark of an overlong number.
    static constexpr int kChannelLimit = 1000;

public:
    TFormulaFault Fault() const { return fault_; }
    size_t Position() const { return pos_; }

private:
    TFormulaFault fault_ = TFormulaFault::None;

    // A view of the caller's text, which must outlive this object; Tokenise keeps both within one
    // call.
    std::string_view formula_;
    TTokenList& tokens_;
    TIntList& channels_;
    size_t pos_ = 0;
};

// Blanks and control characters at the end do not count.
std::string_view TrimEnd(std::string_view s) {
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there,
    // compare below the blank and be cut off.
    while (!s.empty() && (static_cast<unsigned char>(s.back()) <= ' ' || s.back() == '\x7f'))
        s.remove_suffix(1);
    return s;
}

} // namespace

TLexResult TLexer::Tokenise(std::string_view formula, TTokenList& tokens, TIntList& channels) {
    tokens.clear();
    TLexResult result;
    // Only the end is trimmed, so a reported position is also valid in the text the caller passed.
    formula = TrimEnd(formula);
    if (formula.empty()) {
        // success stays false and fault stays None here; callers tell this case by the empty flag.
        result.empty = true;
        return result;
    }
    TLexing lexing(formula, tokens, channels);
    result.success = lexing.Run();
    if (!result.success) {
        result.fault = lexing.Fault();
        result.position = lexing.Position();
    }
    return result;
}
