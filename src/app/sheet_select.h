#pragma once
// The mode switch: the ribbon page bar's index decides which page is shown and what the
// instruments do (0 run, 1 edit, 2 console, 3 terminal, 4 interface).
#include <functional>

class QStackedWidget;
class QWidget;
class TConnection;
class TInterfaceSheet;
class TRunSheet;

class TSheetSelect {
public:
    enum : int { kRun = 0, kEdit = 1, kConsole = 2, kTerminal = 3, kInterface = 4 };

    struct TPages {
        QStackedWidget* ribbonPages; // follows first
        TRunSheet* run;
        TInterfaceSheet* interface;
        QWidget* terminal;
        QWidget* console;
        QWidget* properties;  // the property panel's host
        QWidget* channelList; // the channel list's host
        TConnection* connection;
        std::function<void()> terminalShown; // refills the terminal's port list
        std::function<void()> consoleShown;  // shows the console's newest text
    };

    explicit TSheetSelect(const TPages& pages) : p_(pages) {}

    // The page bar's change event. Indexes outside 0..4 do nothing (the bar never sends them).
    void Change(int index);

private:
    void ShowOnly(QWidget* page);
    void HideSidePanels();

    TPages p_;
};
