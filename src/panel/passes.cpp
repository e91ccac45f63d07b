/*
 * Walks the instruments of the run page and lets them compile their formulas, redraw, show their
 * compile state or react to connecting. Compile fills refreshList_, and Refresh works through it
 * on each timer tick; StreamStart starts that timer and StreamStop ends it. The list holds plain
 * pointers, so an instrument has to go through Forget when it is destroyed. Values shared with the
 * receive threads are shown under the terminal's lock.
 */
#include "panel/passes.h"

#include "expr/expr.h"
#include "panel/element.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <algorithm>
#include <iterator>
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

void TInstrumentPasses::SetRefreshPeriod(int ms) {
    const bool known =
        std::find(std::begin(kRefreshPeriods), std::end(kRefreshPeriods), ms) != std::end(kRefreshPeriods);
    // A value outside the table falls back to the default: 100 stays 100, 75 becomes 400.
    timer_.setInterval(known ? ms : kRefreshInterval);
}

void TInstrumentPasses::CompileInstrument(TPXElement& e, TTerminal& terminal) {
    e.binding.Compile(e.Source(), terminal);
    e.ShowFormulaFault();
}

void TInstrumentPasses::Compile() {
    if (terminal_.Connected())
        return;
    // Compiling registers the instruments with their channels again, so the registrations of the
    // last pass go first; otherwise they would remain beside the new ones.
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
        bool shown = false;
        {
            // The lock keeps a receive thread from writing the value while it is shown.
            std::lock_guard lock(terminal_.Lock());
            if (e->binding.changed || e->refreshEveryPass) {
                e->UpdateDisplay();
                // Cleared under the same lock as the drawing, so a value that arrives afterwards
                // sets the flag again and is shown on the next pass.
                e->binding.changed = false;
                shown = true;
                ++redrawn;
            }
        }
        if (shown)
            e->FinishDisplay();
    }
    return redrawn;
}

void TInstrumentPasses::ShowCompileState() {
    if (!showSetting_ || runPage_.EditMode())
        return;
    shown_ = true;
    runPage_.ForEachInstrument([](TPXElement* e) { e->ShowCompileState(); });
    // While connected, what is hidden in run mode stays hidden; the frames still tell.
    SetHiddenInRunVisible(!terminal_.Connected());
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

void TInstrumentPasses::PrepareStreams() {
    runPage_.ForEachInstrument([](TPXElement* e) {
        if (e->connectNotification)
            e->PrepareStream();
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
    element->binding.Forget();
}
