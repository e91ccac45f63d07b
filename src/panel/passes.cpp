#include "panel/passes.h"

#include "expr/expr.h"
#include "panel/element.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <algorithm>
#include <mutex>
#include <string>

TInstrumentPasses::TInstrumentPasses(TPassesHost& runPage, TTerminal& terminal)
    : runPage_(runPage), terminal_(terminal) {
    timer_.setInterval(kRefreshInterval);
    connect(&timer_, &QTimer::timeout, this, [this] {
        Refresh();
        emit RefreshTick();
    });
}

namespace {
void TraceChannels(std::string_view head, const TIntList& channels) {
    if (!TraceEnabled())
        return;
    std::string line(head);
    for (int ch : channels)
        line.append(std::to_string(ch)).append(" ");
    Trace(line);
}

bool SingleChannel(const TPXElement& e) {
    return e.tokenList.size() == 1 && e.channelList.size() == 1;
}
} // namespace

void TInstrumentPasses::CompileInstrument(TPXElement& e, TTerminal& terminal) {
    e.SetTerminal(&terminal);
    e.outputChannel = 0;
    e.channelList.clear();
    const TLexResult lex = TLexer::Tokenise(e.Source(), e.tokenList, e.channelList);
    e.formulaValid = lex.success;
    e.formulaEmpty = lex.empty;
    switch (e.ioKind) {
    case kIONumericIn:
    case kIONumericOrText:
        e.program.clear();
        if (e.formulaValid)
            e.formulaValid = TParser::Parse(e.tokenList, e.program);
        if (!e.formulaValid)
            break;
        if (e.ioKind == kIONumericOrText)
            e.compoundFormula = !SingleChannel(e);
        if (e.registerDependencies) {
            for (int ch : e.channelList)
                terminal.AddReceiver(ch, &e);
            if (e.ioKind == kIONumericIn)
                TraceChannels("Channeldependencies: ", e.channelList);
        }
        break;
    case kIOTextIn:
        if (e.formulaValid)
            e.formulaValid = SingleChannel(e);
        if (e.formulaValid && e.registerDependencies) {
            terminal.AddReceiver(e.channelList.front(), &e);
            if (TraceEnabled())
                Trace("Channeldependency: ", std::to_string(e.channelList.front()));
        }
        break;
    case kIOOutput:
        if (e.formulaValid)
            e.formulaValid = SingleChannel(e);
        if (e.formulaValid) {
            e.outputChannel = e.channelList.front();
            terminal.AddOutputUser(e.outputChannel, &e);
        }
        e.channelList.clear();
        break;
    default:
        break;
    }
}

void TInstrumentPasses::Compile() {
    if (terminal_.Connected())
        return;
    terminal_.ClearReceivers();
    terminal_.ClearOutputUsers();
    runPage_.ForEachInstrument([this](TPXElement* e) { CompileInstrument(*e, terminal_); });
    refreshList_.clear();
    runPage_.ForEachInstrument([this](TPXElement* e) {
        if (e->receiver)
            refreshList_.push_back(e);
    });
}

int TInstrumentPasses::Refresh() {
    int redrawn = 0;
    for (TPXElement* e : refreshList_) {
        // The lock keeps a receive thread from writing the value while it is shown.
        std::lock_guard lock(terminal_.Lock());
        if (e->changed) {
            e->UpdateDisplay();
            ++redrawn;
        }
    }
    return redrawn;
}

void TInstrumentPasses::ShowCompileState() {
    if (!showSetting_ || terminal_.Connected() || runPage_.EditMode())
        return;
    shown_ = true;
    runPage_.ForEachInstrument([](TPXElement* e) { e->ShowCompileState(); });
    SetHiddenInRunVisible(true);
}

void TInstrumentPasses::HideCompileState() {
    if (!shown_)
        return;
    shown_ = false;
    runPage_.ForEachInstrument([](TPXElement* e) { e->HideCompileState(); });
    SetHiddenInRunVisible(false);
}

void TInstrumentPasses::SetHiddenInRunVisible(bool visible) {
    runPage_.ForEachInstrument([visible](TPXElement* e) {
        if (!e->subElement && e->hideInRun)
            e->setVisible(visible);
    });
}

void TInstrumentPasses::StreamStart() {
    timer_.start();
    runPage_.ForEachInstrument([](TPXElement* e) {
        if (e->connectNotification)
            e->StreamStart();
    });
}

void TInstrumentPasses::StreamStop() {
    timer_.stop();
    runPage_.ForEachInstrument([](TPXElement* e) {
        if (e->connectNotification)
            e->StreamStop();
    });
}

void TInstrumentPasses::ClearValues() {
    runPage_.ForEachInstrument([](TPXElement* e) { e->ResetValue(); });
}

void TInstrumentPasses::Forget(TPXElement* element) {
    std::erase(refreshList_, element);
    std::lock_guard lock(terminal_.Lock());
    TReceiver* r = element;
    for (int ch : element->channelList)
        if (ch >= 0 && ch < kChannelCount)
            std::erase(terminal_.Kanal(ch).receivers, r);
    if (element->ioKind == kIOOutput && element->formulaValid && element->outputChannel >= 0 &&
        element->outputChannel < kChannelCount)
        std::erase(terminal_.Kanal(element->outputChannel).outputUsers, r);
}
