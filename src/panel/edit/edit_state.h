#pragma once
// Edit mode of the run page: which overlays are active, the marked images with their mark
// frames, the mouse and key rules for selecting, dragging, nudging, stacking, deleting, copying
// and pasting instruments, and the two popup menus that edit mode opens. One per run page.
#include "panel/colors.h"
#include "panel/copy_paste.h"
#include "panel/edit/edit_panel.h"
#include "panel/edit_hook.h"
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QWidget;
class TPXElement;
class TRunSheet;
class TSheet;

class TEditState : public QObject, public TEditHook, public TEditInput {
    Q_OBJECT
public:
    static constexpr int kMaxMarked = 100;
    static constexpr int kMoveThreshold = 5; // pixels before a press becomes a drag
    static constexpr int kGrid = 10;         // Ctrl-drag and arrow-key steps
    static constexpr int kMarkDistance = 3;  // mark frame: border width and distance
    static constexpr TColor kMarkColor = 0xCFC45A;

    explicit TEditState(TRunSheet& run);
    ~TEditState() override;

    // The factory a run page with edit mode is made with (a TEditHookFactory).
    static std::unique_ptr<TEditHook> Make(TRunSheet& run);
    // The edit state of run, or null when it was made without one.
    static TEditState* Of(const TRunSheet& run);

    // ---- overlays ----
    // Makes the sheet's overlay.
    TSheetEditHook* SheetCreated(TSheet& sheet) override;
    bool OverlayActive() const override { return active_; }
    // On: every sheet shows its overlay on top. Off: hides them and clears the marks.
    void SetOverlayActive(bool on) override;
    // The shown sheet changed: marks and a press in progress end.
    void SheetChanged() override;

    // ---- marks ----
    const std::vector<TEditComp*>& Marked() const { return marked_; }
    // Guarded: a frame goes with its overlay if the sheet goes first.
    const std::vector<QPointer<QWidget>>& MarkFrames() const { return frames_; }
    // Nothing if the image is marked already or kMaxMarked images are.
    void Mark(TEditComp* image);
    void ClearMarks() override;
    // The marks become the images of these instruments (the channel list marks the instruments
    // of a channel).
    void MarkInstruments(const std::vector<TPXElement*>& elements);
    // Places every mark frame around its image, shows it on top, and redraws.
    void FollowMarks() override;
    void RaiseMarkFrames() override;
    // Deletes the marked instruments (no question, no undo); the property editor is cleared
    // first.
    void DeleteMarked();

    // ---- commands ----
    bool Copy(TPXElement& element);
    TPXElement* Paste();
    // Stacking of the menu image's instrument; the sheet's instrument list (and so the file)
    // keeps the same order.
    void ToFront();
    void ToBack();
    TEditComp* MenuImage() const { return menuImage_.data(); }
    void SetMenuImage(TEditComp* image) { menuImage_ = image; }
    TCopyPaste& Clipboard() { return clipboard_; }

    // The run page's two popup menus, opened by edit mode only.
    QMenu* InstrumentMenu() const { return instrumentMenu_; }
    QMenu* SheetMenu() const { return sheetMenu_; }
    void LanguageChanged() override;

    // ---- input from the overlays and the run page ----
    // A key of the run page, first of all handlers. True if edit mode used it (the key goes no
    // further): Ctrl+V always, Ctrl+C, the arrows and Delete while something is marked.
    bool KeyPress(QKeyEvent* event) override;
    void ImagePress(TEditComp* image, QMouseEvent* event) override;
    void OverlayPress(QMouseEvent* event) override;
    // pos in the coordinates of the current sheet's content.
    void PointerMove(QPoint pos, Qt::KeyboardModifiers modifiers) override;
    void PointerRelease(QMouseEvent* event) override;
    void ImageDestroyed(TEditComp* image) override;

signals:
    // The property editor shows element's listing; nullptr clears it.
    void SelectionChanged(TPXElement* element);
    // The channel list is to be hidden.
    void HideChannelList();

private:
    void Nudge(int key);
    // Every marked instrument takes the given bounds; the images then show where they landed.
    void ApplyBounds(const std::vector<QRect>& bounds);
    void FocusSheet();
    void SetMenuTexts();
    void UnmarkAt(size_t index);

    TRunSheet& run_;
    bool active_ = false;
    std::vector<TEditComp*> marked_;
    std::vector<QPointer<QWidget>> frames_;
    bool leftDown_ = false;
    bool rightDown_ = false;
    bool moved_ = false;
    QPoint pressPoint_;
    QPointer<TEditComp> pressImage_;
    QPointer<TEditComp> menuImage_;
    TCopyPaste clipboard_;
    QMenu* instrumentMenu_;
    QMenu* sheetMenu_;
    QAction* actToFront_;
    QAction* actToBack_;
    QAction* actCopy_;
    QAction* actPaste_;
    QAction* actDelete_;
    QAction* actSheetPaste_;
};

// Built-in texts of the edit menus ("trunsheet.*").
QString EditText(std::string_view key);
