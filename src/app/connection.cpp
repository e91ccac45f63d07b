/*
 * Opens and closes the ports as one unit and runs the recurring work in between. Wake may come
 * from a receive thread; it posts WakePass to this object's thread, and from there LoopTick drains
 * the pages and looks for a lost port, which ends in Disconnect. The atomics armed_ and dirty_
 * hold the passes apart without losing a wake.
 */
#include "app/connection.h"

#include "panel/passes.h"
#include "ports/common/port_fault.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <string>

TConnection::TConnection(TTerminal& terminal, TInstrumentPasses& passes, QObject* parent)
    : QObject(parent), terminal_(terminal), passes_(passes) {
    loop_.setInterval(kWatchInterval);
    connect(&loop_, &QTimer::timeout, this, &TConnection::LoopTick);
    gap_.setSingleShot(true);
    gap_.setInterval(kWakeGap);
    connect(&gap_, &QTimer::timeout, this, &TConnection::GapOver);
    terminal_.SetWakeHook([this] { Wake(); });
}

void TConnection::Wake() {
    // dirty_ is set before armed_ is tried: a caller that finds a pass already armed leaves its
    // mark for GapOver. Wakes at 0, 3 and 7 ms thus give one pass at once and one when the gap
    // ends.
    dirty_.store(true, std::memory_order_release);
    if (!armed_.exchange(true, std::memory_order_acq_rel))
        QMetaObject::invokeMethod(this, &TConnection::WakePass, Qt::QueuedConnection);
}

void TConnection::WakePass() {
    // Cleared before the work, so that a wake during LoopTick marks it again and is not lost.
    dirty_.store(false, std::memory_order_release);
    LoopTick();
    gap_.start();
}

void TConnection::GapOver() {
    // Disarmed first: a wake from now on posts its own pass; one that came during the gap is
    // served here.
    armed_.store(false, std::memory_order_release);
    if (dirty_.load(std::memory_order_acquire) && !armed_.exchange(true, std::memory_order_acq_rel))
        WakePass();
}

TPortList& TConnection::Ports() const {
    return terminal_.Ports();
}

bool TConnection::Connected() const {
    return terminal_.Connected();
}

void TConnection::SetState(TState s) {
    state_ = s;
    emit StateChanged(s);
}

bool TConnection::Connect() {
    if (terminal_.Connected()) {
        return true;
    }
    Trace("Terminal.Connect");
    SetState(TState::Connecting);
    passes_.PrepareStreams();

    const bool ok = terminal_.Ports().ConnectAll();
    terminal_.SetConnected(ok);
    // Goes out after the terminal's connected flag is set but before StartAll, so listeners can
    // prepare before the ports start.
    emit ConnectionNoted(ok);
    if (!ok) {
        passes_.StreamStop();
        SetState(TState::Disconnected);
        emit ConnectFailed();
        return false;
    }
    terminal_.Ports().StartAll();
    // The compile state stays shown while connected, as the box says.
    passes_.ShowCompileState();
    passes_.StreamStart();
    SetState(TState::Connected);
    loop_.start();
    return true;
}

void TConnection::Disconnect() {
    Trace("TTerminal.Disconnect");
    if (!terminal_.Connected()) {
        return;
    }
    loop_.stop();
    terminal_.Ports().DisconnectAll();
    terminal_.SetConnected(false);
    passes_.StreamStop();
    passes_.Refresh();
    passes_.ShowCompileState();
    SetState(TState::Disconnected);
    emit ConnectionNoted(false);
}

void TConnection::LoopTick() {
    if (!terminal_.Connected()) {
        loop_.stop();
        return;
    }
    if (drainPages) {
        drainPages();
    }
    if (const TPXPort* lost = terminal_.Ports().FirstLost()) {
        // Said before the ports close, while the lost one still describes itself.
        Trace("Port lost:", lost->GetDescription());
        // The words are made now because Disconnect closes the port they describe.
        const QString words = PortLostText(*lost);
        Disconnect();
        emit PortLost(words);
    }
}
