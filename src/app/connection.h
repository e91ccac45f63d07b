#pragma once
// Connect and disconnect of all ports, and the connection work on the GUI thread while connected
// (drain the tool pages, watch for a lost port). The work runs when a receive thread wakes it, at
// most once per kWakeGap while data keeps coming, and once a second to refresh the interface
// page's counts; an idle connection does not wake the GUI thread more often.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

class TInstrumentPasses;
class TPortList;
class TTerminal;

class TConnection : public QObject {
    Q_OBJECT
public:
    enum class TState { Disconnected, Connecting, Connected };
    static constexpr int kWatchInterval = 1000; // ms
    static constexpr int kWakeGap = 10;         // ms

    // Sets terminal's wake hook to Wake; its owner clears it once the ports are closed, before
    // this goes.
    TConnection(TTerminal& terminal, TInstrumentPasses& passes, QObject* parent = nullptr);

    // Opens all ports. Does nothing while connected. Returns whether the program is connected.
    bool Connect();
    // Closes all ports if connected; the trace line is written either way.
    void Disconnect();
    bool Connected() const;
    // The decoder's ports, which this connects and watches.
    TPortList& Ports() const;
    TState State() const { return state_; }

    // One pass of the connection work; a wake and the watch timer call it.
    void LoopTick();
    const QTimer& LoopTimer() const { return loop_; }
    // Any thread: a port was lost or a page has something new: a pass of the work soon.
    void Wake();

    // Work of the terminal and console pages in each loop pass (they show what arrived).
    std::function<void()> drainPages;

signals:
    // The status display follows this; Connecting must be shown before the ports open.
    void StateChanged(TConnection::TState state);
    // After a connect attempt or a disconnect: the tool pages take note.
    void ConnectionNoted(bool connected);
    // A connect attempt failed (the main window then shows the interface page).
    void ConnectFailed();
    // A port's device failed while connected (unplugged, a broker gone); everything was
    // disconnected. words say which port and what probably happened.
    void PortLost(const QString& words);

private:
    void SetState(TState s);
    void WakePass();
    void GapOver();

    TTerminal& terminal_;
    TInstrumentPasses& passes_;
    QTimer loop_;
    QTimer gap_;
    // A pass is posted or the gap after one runs; and whether a wake came since the last pass.
    std::atomic<bool> armed_{false};
    std::atomic<bool> dirty_{false};
    TState state_ = TState::Disconnected;
};
