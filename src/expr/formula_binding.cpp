/*
 * Compiles a formula by its kind, enters the binding in the channel table and delivers its values.
 * Translate does the part that needs no table, so Check can share it, while Compile adds the
 * registrations. Afterwards the decoder calls Calculate or CalculateStr, which pass results to the
 * sink or store them. Forget undoes the registrations and relies on channelList, outputChannel and
 * ioKind being as Compile left them.
 */
#include "expr/formula_binding.h"

#include "expr/expr.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <algorithm>
#include <mutex>

namespace {
void TraceChannels(std::string_view head, const TIntList& channels) {
    if (!TraceEnabled())
        return;
    std::string line(head);
    for (int ch : channels)
        line.append(std::to_string(ch)).append(" ");
    Trace(line);
}
} // namespace

TFormulaBinding::~TFormulaBinding() {
    // Forget locks the terminal, so a terminal that was set must outlive the binding.
    Forget();
}

void TFormulaBinding::Translate(std::string_view formula) {
    outputChannel = 0;
    channelList.clear();
    faultDetail.clear();
    direct_.Clear();
    const TLexResult lex = TLexer::Tokenise(formula, tokenList, channelList);
    formulaValid = lex.success;
    formulaEmpty = lex.empty;
    fault = lex.empty ? TFormulaFault::Empty : lex.fault;
    faultPosition = lex.position;
    switch (ioKind) {
    case kIONumericIn:
    case kIONumericOrText:
        program.clear();
        if (formulaValid)
            formulaValid = TParser::Parse(tokenList, program, fault, faultDetail);
        // Counted after parsing: "-#5" has grown to three tokens and "(#5)" has three as well, so
        // both are compound and take no texts.
        if (formulaValid && ioKind == kIONumericOrText)
            compoundFormula = !SingleChannel();
        if (formulaValid)
            direct_.Recognise(program);
        break;
    case kIOTextIn:
    case kIOOutput:
        if (formulaValid && !SingleChannel()) {
            formulaValid = false;
            fault = TFormulaFault::NotSingleChannel;
        }
        if (formulaValid && ioKind == kIOOutput)
            outputChannel = channelList.front();
        break;
    default:
        break;
    }
}

void TFormulaBinding::Compile(std::string_view formula, TTerminal& terminal) {
    terminal_ = &terminal;
    Translate(formula);
    switch (ioKind) {
    case kIONumericIn:
    case kIONumericOrText:
        if (formulaValid && registerDependencies) {
            for (int ch : channelList)
                terminal.AddReceiver(ch, this);
            if (ioKind == kIONumericIn)
                TraceChannels("Channeldependencies: ", channelList);
        }
        break;
    case kIOTextIn:
        if (formulaValid && registerDependencies) {
            terminal.AddReceiver(channelList.front(), this);
            if (TraceEnabled())
                Trace("Channeldependency: ", std::to_string(channelList.front()));
        }
        break;
    case kIOOutput:
        if (formulaValid)
            terminal.AddOutputUser(outputChannel, this);
        // outputChannel keeps the number. With the list empty, Forget does not search the
        // receivers for an output binding.
        channelList.clear();
        break;
    default:
        break;
    }
}

TFormulaBinding::TCheck TFormulaBinding::Check(std::string_view formula, int ioKind) {
    // The scratch binding never gets a terminal, so its destructor returns from Forget at once.
    TFormulaBinding scratch(ioKind);
    scratch.Translate(formula);
    return {scratch.formulaValid ? TFormulaFault::None : scratch.fault, scratch.faultPosition,
            std::move(scratch.faultDetail)};
}

void TFormulaBinding::Forget() {
    if (!terminal_)
        return;
    std::lock_guard lock(terminal_->Lock());
    TReceiver* r = this;
    // "#5+#5" puts channel 5 in the list twice. std::erase removes all equal entries, so the
    // second round finds none.
    for (int ch : channelList)
        if (ch >= 0 && ch < kChannelCount)
            std::erase(terminal_->Kanal(ch).receivers, r);
    // Same condition as the registration in Compile: an invalid output formula was never entered.
    if (ioKind == kIOOutput && formulaValid && outputChannel >= 0 && outputChannel < kChannelCount)
        std::erase(terminal_->Kanal(outputChannel).outputUsers, r);
}

void TFormulaBinding::Calculate() {
    if (TraceEnabled() && owner_)
        Trace("Type:", owner_->FLClassTag());
    if (!formulaValid || (ioKind != kIONumericIn && ioKind != kIONumericOrText) || !terminal_) {
        Trace("Calculate:Exit");
        return;
    }
    const double value =
        direct_.Usable() ? direct_.Evaluate(*terminal_) : TInterpreter::Run(program, *terminal_);
    if (sink_)
        sink_->SetValue(value);
    else
        Store(value);
}

void TFormulaBinding::CalculateStr() {
    if (!formulaValid || !terminal_ || channelList.empty())
        return;
    if (ioKind == kIOTextIn || (ioKind == kIONumericOrText && !compoundFormula)) {
        const std::string& text = terminal_->Kanal(channelList.front()).text;
        if (sink_)
            sink_->SetValueStr(text);
        else
            StoreStr(text);
    }
}
