#pragma once
// What a sheet, and through it the instruments on it, need from the run page. The run page
// implements it, so the sheet and the instrument base need no run page header.
#include <QString>
#include <string>
#include <vector>

class TEditHook;
class TImageBudget;
class TInstrumentHost;
class TPXElement;
class TRunSheet;
class TSheet;
class TSheetTabBar;
class TTerminal;
class TWriteGuard;

// The run page as its sheets and their instruments see it: an interface TRunSheet implements.
class TSheetHost {
public:
    virtual TRunSheet* RunPage() = 0;
    // The decoder the instruments read channel values from and send through.
    virtual TTerminal& Terminal() const = 0;
    // A destroyed instrument leaves the refresh list and the channel table.
    virtual void ForgetInstrument(TPXElement* element) = 0;
    // The sheet list (index i belongs to tab i) and the tab bar showing it.
    virtual const std::vector<TSheet*>& Sheets() const = 0;
    virtual TSheetTabBar* TabBar() const = 0;
    // The sheet that is shown, and the same as the host of instruments made outside any sheet.
    virtual TSheet* CurrentSheet() const = 0;
    virtual TInstrumentHost* CurrentHost() const = 0;
    virtual TEditHook& Edit() const = 0;
    // The directory of the project shown (stored file names resolve against it); empty without
    // one.
    virtual std::string ProjectDirectory() const = 0;
    // Decides which files the project's instruments may write.
    virtual TWriteGuard& Writes() = 0;
    // True while a project is read into the page.
    virtual bool Loading() const = 0;
    // Tells the user something an instrument found out of sight (a recording kept aside, a file
    // that cannot be written): the window's status line and console, where it set them.
    virtual void Tell(const QString& text) = 0;
    // The memory the project's pictures and sheet backgrounds may take decoded, shared by all.
    virtual TImageBudget& ImageBudget() = 0;

protected:
    ~TSheetHost() = default;
};
