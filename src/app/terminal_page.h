#pragma once
// The terminal page: the raw characters of one chosen port in the character widget and, on the
// right, the commands decoded from them with a mark for those that reached an instrument.
// Receive threads only fill TTerm's buffers; the page draws from the connection loop.
#include "app/ribbon.h"
#include "app/tool_pages.h"
#include "protocol/buffers.h"
#include "protocol/monitor.h"
#include <atomic>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;
class TTermBox;
class TTerminal;

// The hand-over between the monitored port's receive thread and the page.
class TTerm : public TMonitorSink {
public:
    static constexpr int kCharCapacity = 1000;
    static constexpr int kCommandCapacity = 100;
    using TCommands = std::vector<std::pair<std::string, bool>>;

    explicit TTerm(TTerminal& terminal) : terminal_(terminal) {}

    // Receive threads (the port list calls these for the monitored port only).
    void MonitorChars(std::string_view chars) override;
    void MonitorCommand(std::string_view command, bool forwarded) override;

    // GUI thread.
    bool Active() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    int SelectedPort() const { return selected_; }
    void SetSelectedPort(int index) { selected_ = index; }
    // While active the selected port (from 0) is the monitored one, otherwise none.
    void ApplyActive();
    // Takes what arrived: the characters (only when some are pending) and the commands.
    void Drain(std::string& chars, TCommands& commands);
    // Drops everything buffered. Port list and decoder hand data over under the decoder lock,
    // so holding it here lets a receive thread that is adding finish before the buffers empty.
    void Discard();

private:
    TTerminal& terminal_;
    bool active_ = false;
    int selected_ = 0;
    std::atomic<bool> pending_{false};
    TCharBuffer chars_{kCharCapacity};
    TStringBoolBuffer commands_{kCommandCapacity};
};

// The terminal page; the decoder whose work it shows is TTerminal.
class TTerminalSheet : public TToolPage {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 51;
    static constexpr int kTextColumnWidth = 300;
    static constexpr int kMarkColumnWidth = 24;

    // Wires the terminal ribbon page's controls.
    TTerminalSheet(TTerminal& terminal, const TRibbon::TTerminalPage& ribbon, QWidget* parent = nullptr);

    void Retranslate();

    // Connection loop: shows what arrived while the terminal is active.
    void Update();
    // "Anzeige Löschen": empties the character widget and the command list.
    void Clear();
    // Appends one command row ("counter | text", "x" when forwarded); the oldest row goes
    // beyond 51 rows. Empty texts are ignored.
    void ListCommand(std::string_view text, bool forwarded);
    // The page was selected: fills the port drop-down anew and applies the active state.
    void RefillPorts();
    // The drop-down's choice (index from 0): another port clears the terminal.
    void SelectPort(int index);
    void SetActive(bool on);
    // The connect or disconnect took effect.
    void ConnectionChanged(bool connected);

    TTerm& Term() { return term_; }
    TTermBox* Box() const { return box_; }
    QTableWidget* CommandList() const { return list_; }
    int CommandCounter() const { return counter_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void UpdateFrame();

    TTerminal& terminal_;
    const TRibbon::TTerminalPage& ribbon_;
    TTerm term_;
    TTermBox* box_;
    QLabel* header_;
    QLabel* markHeader_;
    QTableWidget* list_;
    int counter_ = 0;
};
