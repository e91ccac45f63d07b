/*
 * Carries the behaviour common to all ports and the list that owns them. A port enters its
 * terminal's list on construction and leaves it on destruction. Received commands go through the
 * terminal's decoder and, while the port is monitored, on to the monitor sink. The list guards
 * only its password prompt with a mutex, so adding or removing ports must not overlap with a walk
 * over them on another thread.
 */
#include "protocol/port.h"

#include "protocol/monitor.h"
#include "protocol/terminal.h"

#include <algorithm>

TPXPort::TPXPort(TTerminal& terminal) : terminal_(terminal) {
    terminal_.Ports().Add(this);
}

void TPXPort::WakeWatcher() const {
    terminal_.Wake();
}

TPXPort::~TPXPort() {
    terminal_.Ports().Remove(this);
}

bool TPXPort::Connect() {
    // Read once, so the colour shown and the result agree even if another thread changes the flag
    // in between.
    const bool on = connected();
    if (statusMark_)
        statusMark_->ShowStatus(on ? kStatusGreen : kStatusRed);
    return on;
}

void TPXPort::SetMonitored(bool on) {
    monitored_.store(on, std::memory_order_release);
}

bool TPXPort::HandleCommand(std::string_view command, bool active) {
    bool forwarded = false;
    terminal_.Decoder(command, this, forwarded, active);
    return monitored() ? MonitorCommand(command, forwarded) : forwarded; // skip the call unmonitored
}

bool TPXPort::HandleCommandLocked(std::string_view command, bool active) {
    bool forwarded = false;
    terminal_.DecoderLocked(command, this, forwarded, active);
    return monitored() ? MonitorCommand(command, forwarded) : forwarded; // skip the call unmonitored
}

bool TPXPort::MonitorCommand(std::string_view command, bool forwarded) {
    if (!monitored())
        return forwarded;
    if (TMonitorSink* sink = terminal_.MonitorSink()) {
        // Room for the longest command plus two apostrophes. A longer command is cut for the
        // monitor only; the decoder has already had all of it.
        char quoted[kMaxCommandLength + 2];
        const size_t n = std::min(command.size(), static_cast<size_t>(kMaxCommandLength));
        quoted[0] = '\'';
        command.copy(quoted + 1, n);
        quoted[n + 1] = '\'';
        sink->MonitorCommand(std::string_view(quoted, n + 2), forwarded);
    }
    return forwarded;
}

void TPXPort::MonitorRaw(std::string_view chars) {
    if (!monitored())
        return;
    if (TMonitorSink* sink = terminal_.MonitorSink())
        sink->MonitorChars(chars);
}

// ---- the port list ----

TPortList::~TPortList() {
    observer_ = nullptr; // the pages are gone or going; nobody to tell
    Clear();
}

void TPortList::SetPasswordPrompt(TPasswordPrompt prompt) {
    std::lock_guard<std::mutex> guard(promptLock_);
    prompt_ = std::move(prompt);
}

bool TPortList::AskPassword(const TPXPort& port, const std::string& user, std::string& password) const {
    TPasswordPrompt prompt;
    {
        std::lock_guard<std::mutex> guard(promptLock_);
        // The prompt is copied and then called without the lock, so a dialog left open does not
        // block SetPasswordPrompt, and a prompt that replaces itself does not deadlock.
        prompt = prompt_;
    }
    return prompt && prompt(port, user, password);
}

void TPortList::Remove(TPXPort* port) {
    // Runs from the base destructor, when the subclass part is already gone: the observer may use
    // the port to identify it, but must not call its pure virtual methods.
    ports_.erase(std::remove(ports_.begin(), ports_.end(), port), ports_.end());
    if (observer_)
        observer_->PortLeaving(*port);
}

bool TPortList::ConnectAll() {
    bool all = true;
    // Every port is tried, so each status mark shows whether that port could be opened.
    for (TPXPort* port : ports_) {
        port->Connect();
        all = port->connected() && all;
    }
    // This also reaches ports that never opened, so a subclass's Disconnect must cope with that.
    if (!all)
        DisconnectAll();
    return all;
}

TPXPort* TPortList::FirstFailed() const {
    for (TPXPort* port : ports_)
        if (port->LastFault().step != TPXPort::TFaultStep::None)
            return port;
    return nullptr;
}

void TPortList::DisconnectAll() {
    for (TPXPort* port : ports_)
        port->Disconnect();
}

void TPortList::StartAll() {
    for (TPXPort* port : ports_)
        port->StartReceiving();
}

TPXPort* TPortList::FirstLost() const {
    const auto it = std::find_if(ports_.begin(), ports_.end(), [](TPXPort* p) { return p->IsLost(); });
    return it == ports_.end() ? nullptr : *it;
}

void TPortList::Send(int channel, std::string_view command, bool& sent) {
    sent = false;
    for (TPXPort* port : ports_) {
        if (!port->Admits(channel))
            continue;
        port->Send(command);
        // Means the command was handed to a port, not that it arrived: the port's Send returns
        // nothing.
        sent = true;
    }
}

void TPortList::SelectMonitor(int n) {
    // Sets the flag on every port, so the earlier choice is switched off in the same pass. With n
    // = 2 only index 1 matches; with n = 0 none does.
    for (size_t i = 0; i < ports_.size(); ++i)
        ports_[i]->SetMonitored(static_cast<int>(i) + 1 == n);
}

void TPortList::HideStatusAll() {
    for (TPXPort* port : ports_)
        if (TPXPort::TStatusMark* mark = port->StatusMark())
            mark->HideStatus();
}

void TPortList::Clear() {
    if (observer_)
        observer_->Clearing();
    // Each delete shrinks ports_ through Remove, which is what ends the loop. An iterator or a
    // range-for would be invalidated here.
    while (!ports_.empty())
        delete ports_.back(); // the destructor leaves the list
    if (observer_)
        observer_->Cleared();
}
