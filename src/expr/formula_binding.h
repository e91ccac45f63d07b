#pragma once
// An instrument's formula bound to the channel table: the compiled formula, the channel
// registrations, the last value with its changed flag and the compile state. No Qt: the compile
// pass fills it on the GUI thread while disconnected, the decoder delivers to it under the
// decoder lock on a receive thread, and the refresh pass reads it under the same lock. The
// instrument owns one binding per formula (in/out, clock, recorder and chart curves hold more).
#include "expr/direct_formula.h"
#include "expr/expr.h"
#include "expr/tokens.h"
#include "protocol/fl_object.h"
#include "protocol/lists.h"
#include "protocol/receiver.h"
#include <string>
#include <string_view>

class TTerminal;

// How the formula is compiled and delivered.
enum : int {
    kIONone = 0,
    kIONumericIn = 1,     // numeric input formula
    kIOTextIn = 2,        // single channel, takes texts
    kIOOutput = 3,        // output channel reference such as #7
    kIONumericOrText = 4, // numeric formula; also takes texts when it is a single channel
};

// Where a binding's results go: the instrument, which stores them (usually back in the binding)
// and may react. Called under the decoder lock, on a receive thread: store and flag, never
// touch widgets.
class TValueSink {
public:
    virtual void SetValue(double value) = 0;
    virtual void SetValueStr(const std::string& text) = 0;

protected:
    ~TValueSink() = default;
};

class TFormulaBinding final : public TReceiver {
public:
    // owner: the object the binding belongs to (the channel list shows it); sink: where values
    // go, or nullptr to store them in the binding only (a plain formula holder).
    explicit TFormulaBinding(int ioKind = kIONone, TFLObject* owner = nullptr, TValueSink* sink = nullptr)
        : ioKind(ioKind), owner_(owner), sink_(sink) {}
    ~TFormulaBinding() override;
    TFormulaBinding(const TFormulaBinding&) = delete;
    TFormulaBinding& operator=(const TFormulaBinding&) = delete;

    // ---- settings (fixed by the owner when it is made) ----
    int ioKind;
    bool registerDependencies = true; // enter the channel lists (else evaluated on demand only)

    // Tokenises and parses formula by the binding's kind and enters the binding in terminal's
    // receiver list of every channel it reads, or in the output-user list of its output
    // channel. Runs in the compile pass, which has emptied the lists before.
    void Compile(std::string_view formula, TTerminal& terminal);

    // Whether formula would compile for a binding of ioKind, and why not; touches no channel
    // table (the property editor checks a formula as it is typed).
    struct TCheck {
        TFormulaFault fault = TFormulaFault::None; // None: it compiles
        size_t position = 0;                       // character offset, for tokenizer faults
        std::string detail;                        // the operator the parser stumbled over
    };
    static TCheck Check(std::string_view formula, int ioKind);
    // Leaves every channel list it was entered in (the owner goes away before the next compile
    // pass). Takes the decoder lock.
    void Forget();

    // ---- compile state ----
    bool formulaValid = false;
    bool formulaEmpty = false;
    bool compoundFormula = false; // more than a single channel reference
    // Why the formula is not valid (Empty for an empty one); None while valid.
    TFormulaFault fault = TFormulaFault::None;
    size_t faultPosition = 0;
    std::string faultDetail;
    int outputChannel = 0;
    TIntList channelList;
    TTokenList tokenList;
    TProgram program;
    // Whether deliveries evaluate the formula directly, without the interpreter (a bare channel
    // or a channel with a constant; decided when it is compiled).
    bool Direct() const { return direct_.Usable(); }

    // ---- last value (written under the decoder lock) ----
    double currentValue = 0;
    std::string currentText;
    bool numeric = false;
    bool changed = false;

    // Stores a number or a text and marks the value changed.
    void Store(double value) {
        currentValue = value;
        numeric = true;
        changed = true;
    }
    void StoreStr(const std::string& text) {
        currentText = text;
        numeric = false;
        changed = true;
    }

    // ---- deliveries from the decoder (decoder lock held) ----
    // Evaluates the formula and hands the result to the sink (or stores it).
    void Calculate() override;
    // Single-channel text formulas take the channel's current text.
    void CalculateStr() override;

    TFLObject* Owner() const { return owner_; }
    TTerminal* Terminal() const { return terminal_; }
    void SetTerminal(TTerminal* terminal) { terminal_ = terminal; }

private:
    // Tokenises and parses by the binding's kind, setting the compile state; no registration.
    void Translate(std::string_view formula);
    bool SingleChannel() const { return tokenList.size() == 1 && channelList.size() == 1; }

    TDirectFormula direct_;
    TFLObject* owner_;
    TValueSink* sink_;
    TTerminal* terminal_ = nullptr;
};
