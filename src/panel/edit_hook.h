#pragma once
// Edit mode as the run page and its sheets see it. Edit mode itself (overlays, marks, menus,
// clipboard) lives in panel/edit/ and implements these; the run page gets it from a factory its
// creator hands over, so the sheets and the run page need no edit-mode headers.
#include <functional>
#include <memory>

class QKeyEvent;
class TPXElement;
class TRunSheet;
class TSheet;

// The edit overlay of one sheet.
class TSheetEditHook {
public:
    // The sheet took an instrument into its list.
    virtual void InstrumentAdded(TPXElement* element) = 0;
    // The instrument leaves the sheet's list because it is being destroyed: its image goes.
    virtual void InstrumentRemoved(TPXElement* element) = 0;

protected:
    ~TSheetEditHook() = default;
};

// Edit mode of one run page.
class TEditHook {
public:
    virtual ~TEditHook() = default;

    // A sheet was made: returns its overlay (a widget on the sheet's content that goes with it),
    // or null when there is none.
    virtual TSheetEditHook* SheetCreated(TSheet& sheet) = 0;
    virtual bool OverlayActive() const = 0;
    // On: every sheet shows its overlay on top. Off: hides them and clears the marks.
    virtual void SetOverlayActive(bool on) = 0;
    // The shown sheet changed.
    virtual void SheetChanged() = 0;
    virtual void ClearMarks() = 0;
    // A key of the run page or a sheet, first of all handlers; true if edit mode used it.
    virtual bool KeyPress(QKeyEvent* event) = 0;
    virtual void LanguageChanged() = 0;
};

// Makes the edit mode of a run page; called once while the run page is built, before its first
// sheet.
using TEditHookFactory = std::function<std::unique_ptr<TEditHook>(TRunSheet& runPage)>;
