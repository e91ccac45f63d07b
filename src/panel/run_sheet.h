#pragma once
// The run page: hosts the sheets and the sheet tab bar along its bottom, owns the instrument
// passes and handles the two private messages (send animation request, trigger).
#include "panel/edit_hook.h"
#include "panel/image_budget.h"
#include "panel/passes.h"
#include "panel/sheet_host.h"
#include "panel/write_guard.h"
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QKeyEvent;
class TFileLoad;
class TPXElement;
class TSheet;
class TSheetTabBar;
class TTerminal;

// The run page holding all sheets (each a TSheet), the sheet tabs and the passes; not one sheet.
class TRunSheet : public QWidget, public TSheetHost, public TPassesHost {
    Q_OBJECT
public:
    static constexpr int kTabBarHeight = 20;

    // Creates the tab bar ("Blatt 1"), edit mode through makeEdit (without one the page has no
    // edit overlays) and the first sheet, which is current and marked free.
    explicit TRunSheet(TTerminal& terminal, QWidget* parent = nullptr, const TEditHookFactory& makeEdit = {});
    ~TRunSheet() override;

    TRunSheet* RunPage() override { return this; }
    TTerminal& Terminal() const override { return terminal_; }
    // The project shown on this page: stored file names resolve against its directory, and
    // while it loads, instruments keep the sizes they read. Set by the project files; a page
    // without one has no directory and never loads.
    void SetProject(const TFileLoad* project) { project_ = project; }
    std::string ProjectDirectory() const override;
    TWriteGuard& Writes() override { return writes_; }
    bool Loading() const override;
    // Where Tell goes; unset, nobody is told (the trace and the instrument's own mark remain).
    void SetTell(std::function<void(const QString&)> tell) { tell_ = std::move(tell); }
    void Tell(const QString& text) override {
        if (tell_)
            tell_(text);
    }
    // The project's pictures take their memory from here: each sheet and instrument of the
    // project lives on this page, and a page without project files is limited all the same.
    TImageBudget& ImageBudget() override { return imageBudget_; }
    TInstrumentPasses& Passes() { return passes_; }
    void ForgetInstrument(TPXElement* element) override { passes_.Forget(element); }
    TSheetTabBar* TabBar() const override { return tabBar_; }
    // Edit mode: overlays, marks, edit menus and the clipboard.
    TEditHook& Edit() const override { return *edit_; }

    // ---- the sheet list (index i belongs to tab i) ----
    const std::vector<TSheet*>& Sheets() const override { return sheets_; }
    int SheetCount() const { return int(sheets_.size()); }
    TSheet* CurrentSheet() const override { return current_; }
    TInstrumentHost* CurrentHost() const override;
    int CurrentIndex() const;
    // Shows sheet index through the tab bar (ignored if out of range or already shown).
    void SelectSheet(int index);
    // "Neues Blatt": appends a tab and a hidden sheet; the shown sheet stays.
    TSheet* AppendSheet();
    // Index of the first sheet whose instrument list holds element, or -1.
    int IndexOfSheetHolding(const TPXElement* element) const;
    // Factory of the sheet section: the free first sheet, else a new sheet that becomes current.
    TSheet* SheetForLoading();
    bool FirstSheetFree() const { return firstSheetFree_; }
    void SetFirstSheetFree(bool on) { firstSheetFree_ = on; }
    // New project: deletes all sheets but the first and its instruments, clears the tab bar,
    // resets the first sheet's background and marks it free.
    void ResetSheets();

    // Calls f for every instrument of every sheet, in sheet and list order.
    void ForEachInstrument(const std::function<void(TPXElement*)>& f) const override;

    // ---- modes ----
    void EnterRunMode(); // edit overlays off, run colours
    // Called on every focus change of the application.
    void FollowFocus(QWidget* old, QWidget* now);
    void EnterEditMode(); // edit overlays on, edit colours, focus the current sheet
    bool EditMode() const override { return editMode_; }
    void LanguageChanged();

    // sheet(n) of the formula language: installs this page as the handler (on the GUI thread
    // directly, from other threads queued to the GUI thread). Removed again on destruction.
    void InstallSheetHandler();
    // The handler's work: shows sheet number (1-based) if it exists and is not shown; returns
    // the 1-based number of the sheet shown afterwards (or to be shown, when queued).
    int SheetRequest(int number);

    // Every key goes first to edit mode, then to this hook; it returns true if it used the key.
    std::function<bool(QKeyEvent*)> keyHook;
    // Answers the question before a sheet with instruments is deleted (true: delete); without
    // one a message box asks.
    std::function<bool(const QString& question)> confirm;

signals:
    // The shown sheet changed: property editor and edit selection are to be cleared.
    void SheetChanged();
    void SaveRequested(); // Ctrl+S
    void OpenRequested(); // Ctrl+O
    // Sheets were added, deleted, moved or renamed.
    void SheetsEdited();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TSheet* CreateSheet(bool visible);
    void OnTabChanged();
    void OnTabNew();
    void OnTabDeleted(int index);
    void OnTabMoved(int from, int to);
    bool ConfirmDelete(int index);
    void SetPageColor(unsigned color);
    void PublishSheetState();

    TTerminal& terminal_;
    TWriteGuard writes_;
    std::function<void(const QString&)> tell_;
    const TFileLoad* project_ = nullptr;
    // Before the sheets, which the destructor deletes first anyway.
    TImageBudget imageBudget_;
    TSheetTabBar* tabBar_;
    std::unique_ptr<TEditHook> edit_; // made before the first sheet, whose overlay reports to it
    std::vector<TSheet*> sheets_;
    TSheet* current_ = nullptr;
    bool firstSheetFree_ = true;
    bool editMode_ = false;
    TInstrumentPasses passes_;
    // Mirrors of the sheet count and the shown index for sheet(n) from receive threads.
    std::atomic<int> sheetCountShared_{0};
    std::atomic<int> currentShared_{0};
};
