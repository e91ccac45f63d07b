#include "protocol/port.h"

#include "protocol/monitor.h"
#include "protocol/terminal.h"

#include <algorithm>

namespace {

struct TPortListState {
    std::vector<TPXPort*> ports; // creation order
    bool testing = false;
    std::function<void()> processEvents;
    std::function<void()> beforeFreeAll;
    std::function<void()> afterFreeAll;
    std::function<void(TPXPort&)> portDestroyed;
};

TPortListState& State() {
    static TPortListState state;
    return state;
}

void ProcessEvents() {
    if (State().processEvents)
        State().processEvents();
}

} // namespace

TPXPort::TPXPort(TTerminal& terminal) : terminal_(terminal) {
    State().ports.push_back(this);
}

TPXPort::~TPXPort() {
    auto& ports = State().ports;
    ports.erase(std::remove(ports.begin(), ports.end(), this), ports.end());
    if (State().portDestroyed)
        State().portDestroyed(*this);
}

bool TPXPort::Connect() {
    const bool on = connected();
    if (statusMark_)
        statusMark_->ShowStatus(on ? kStatusGreen : kStatusRed);
    if (State().testing)
        ProcessEvents();
    return on;
}

const std::vector<TPXPort*>& TPXPort::Ports() {
    return State().ports;
}

bool TPXPort::ConnectAll() {
    bool all = true;
    // Every port is tried, so each status mark shows whether that port could be opened.
    for (TPXPort* port : State().ports) {
        port->Connect();
        all = port->connected() && all;
    }
    if (!all)
        DisconnectAll();
    return all;
}

TPXPort* TPXPort::FirstFailed() {
    for (TPXPort* port : State().ports)
        if (port->fault_.step != TFaultStep::None)
            return port;
    return nullptr;
}

void TPXPort::DisconnectAll() {
    for (TPXPort* port : State().ports)
        port->Disconnect();
}

void TPXPort::StartAll() {
    for (TPXPort* port : State().ports)
        port->StartReceiving();
}

bool TPXPort::AnyLost() {
    return FirstLost() != nullptr;
}

TPXPort* TPXPort::FirstLost() {
    const auto& ports = State().ports;
    const auto it = std::find_if(ports.begin(), ports.end(), [](TPXPort* p) { return p->IsLost(); });
    return it == ports.end() ? nullptr : *it;
}

void TPXPort::SendToPorts(int channel, std::string_view command, bool& sent) {
    sent = false;
    for (TPXPort* port : State().ports) {
        if (!port->Admits(channel))
            continue;
        port->Send(command);
        sent = true;
    }
}

void TPXPort::SelectMonitor(int n) {
    const auto& ports = State().ports;
    for (size_t i = 0; i < ports.size(); ++i)
        ports[i]->monitored_.store(static_cast<int>(i) + 1 == n, std::memory_order_release);
}

void TPXPort::HideStatusAll() {
    for (TPXPort* port : State().ports)
        if (port->statusMark_)
            port->statusMark_->HideStatus();
}

void TPXPort::TestConnection(bool portsConnected) {
    auto& state = State();
    if (portsConnected || state.testing)
        return;
    state.testing = true;
    HideStatusAll();
    ProcessEvents();
    ConnectAll();
    DisconnectAll();
    state.testing = false;
}

bool TPXPort::Testing() {
    return State().testing;
}

void TPXPort::FreeAll() {
    auto& state = State();
    if (state.beforeFreeAll)
        state.beforeFreeAll();
    while (!state.ports.empty())
        delete state.ports.back(); // the destructor leaves the list
    if (state.afterFreeAll)
        state.afterFreeAll();
}

void TPXPort::SetProcessEvents(std::function<void()> fn) {
    State().processEvents = std::move(fn);
}

void TPXPort::SetFreeAllHooks(std::function<void()> before, std::function<void()> after) {
    State().beforeFreeAll = std::move(before);
    State().afterFreeAll = std::move(after);
}

void TPXPort::SetPortDestroyedHook(std::function<void(TPXPort&)> fn) {
    State().portDestroyed = std::move(fn);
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
