#pragma once
// Connect and disconnect of all ports, and the connection work that runs every 10 ms on the GUI
// thread while connected (drain the tool pages, watch for a lost port).
#include <QObject>
#include <QTimer>
#include <functional>

class TInstrumentPasses;
class TPortList;
class TTerminal;

class TConnection : public QObject {
    Q_OBJECT
public:
    enum class TState { Disconnected, Connecting, Connected };
    static constexpr int kLoopInterval = 10; // ms

    TConnection(TTerminal& terminal, TInstrumentPasses& passes, QObject* parent = nullptr);

    // Opens all ports. Does nothing while connected. Returns whether the program is connected.
    bool Connect();
    // Closes all ports if connected; the trace line is written either way.
    void Disconnect();
    bool Connected() const;
    // The decoder's ports, which this connects and watches.
    TPortList& Ports() const;
    TState State() const { return state_; }

    // One pass of the connection work; the loop timer calls it.
    void LoopTick();
    const QTimer& LoopTimer() const { return loop_; }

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

    TTerminal& terminal_;
    TInstrumentPasses& passes_;
    QTimer loop_;
    TState state_ = TState::Disconnected;
};
