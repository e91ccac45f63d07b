#pragma once
// The passes over all instruments of all sheets: compile, refresh, compile-state display,
// hidden-in-run visibility, connect notification and clearing values. Owned by the run page.
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class TPXElement;
class TTerminal;

// What the passes run over: the instruments of every sheet and the mode of the page holding them.
// The run page implements it; the passes need nothing else of it.
class TPassesHost {
public:
    // Calls f for every instrument of every sheet, in sheet and list order.
    virtual void ForEachInstrument(const std::function<void(TPXElement*)>& f) const = 0;
    virtual bool EditMode() const = 0;

protected:
    ~TPassesHost() = default;
};

// The passes (compile, refresh, ...) over every instrument of one run page.
class TInstrumentPasses : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshInterval = 400; // ms, the default period
    // The refresh periods a user can choose, in ms.
    static constexpr int kRefreshPeriods[] = {400, 200, 100, 50, 16};

    TInstrumentPasses(TPassesHost& runPage, TTerminal& terminal);

    // Tokenises and parses every formula and registers the instruments with their channels;
    // rebuilds the refresh list. Does nothing while connected.
    void Compile();
    // Compiles one instrument and registers it in the channel table (part of Compile).
    static void CompileInstrument(TPXElement& element, TTerminal& terminal);

    // UpdateDisplay on every instrument of the refresh list whose changed flag is set, each
    // under the decoder lock, then its FinishDisplay after the lock is released. Returns the
    // number of instruments redrawn.
    int Refresh();

    // The general setting "showCompileState" (on at start-up).
    void SetShowCompileStateSetting(bool on) { showSetting_ = on; }
    bool ShowCompileStateSetting() const { return showSetting_; }
    // Shows the compile state if the setting is on and the run page is not in edit mode; then
    // makes hidden-in-run instruments visible, unless the ports are connected.
    void ShowCompileState();
    // Only if shown: restores the frame colours and hides hidden-in-run instruments again.
    void HideCompileState();
    bool CompileStateShown() const { return shown_; }

    // Visibility of the top-level instruments with hideInRun set.
    void SetHiddenInRunVisible(bool visible);

    // Connect: starts the refresh timer, then StreamStart on instruments with connect
    // notification. Disconnect: stops the timer, then StreamStop. (After disconnecting the
    // caller runs one more Refresh.)
    void PrepareStreams(); // before the ports open
    void StreamStart();
    void StreamStop();

    // "Werte löschen": ResetValue on every instrument of every sheet.
    void ClearValues();

    // Removes a destroyed instrument from the refresh list and the channel table, so that
    // nothing delivers to it before the next compile pass.
    void Forget(TPXElement* element);

    // The refresh period: one of kRefreshPeriods; any other value becomes the default.
    void SetRefreshPeriod(int ms);
    int RefreshPeriod() const { return timer_.interval(); }

    const std::vector<TPXElement*>& RefreshList() const { return refreshList_; }
    QTimer& RefreshTimer() { return timer_; }

signals:
    // After each timer-driven refresh pass (the main window blinks its Alive indicator).
    void RefreshTick();

private:
    TPassesHost& runPage_;
    TTerminal& terminal_;
    std::vector<TPXElement*> refreshList_;
    QTimer timer_;
    bool showSetting_ = true;
    bool shown_ = false;
};
