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
#include <optional>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QWidget;
class TPXElement;
class TRunSheet;
class TSheet;
struct TInstrumentClass;

class TEditState : public QObject, public TEditHook, public TEditInput {
    Q_OBJECT
public:
    static constexpr int kMaxMarked = 100;
    static constexpr int kMoveThreshold = 5; // pixels before a press becomes a drag
    static constexpr int kGrid = 10;         // Ctrl-drag and arrow-key steps
    static constexpr int kMarkDistance = 3;  // mark frame: border width and distance
    static constexpr TColor kMarkColor = 0xCFC45A;
    static constexpr int kHandleSize = 7; // resize handles of a single mark
    static constexpr int kMinSize = 10;   // an instrument resized by its handles
    // Which sides of the instrument a resize handle moves.
    enum TEdges : int { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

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
    // The resize handles of a single mark (none for several): corners and edges, in the order
    // top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
    std::vector<QWidget*> ResizeHandles() const;
    // A handle dragged (pos in content coordinates): the image follows; at the end the
    // instrument takes the new bounds as one undoable edit. Shift keeps the ratio of the sides,
    // Ctrl puts the moved sides on the grid.
    void ResizeStart(int edges, QPoint pos);
    void ResizeMove(QPoint pos, Qt::KeyboardModifiers modifiers);
    void ResizeEnd();
    // Deletes the marked instruments (undone through the history); the property editor is
    // cleared first.
    void DeleteMarked();

    // ---- commands ----
    bool Copy(TPXElement& element);
    // Copies the marked instruments (all of them, keeping their places to each other).
    bool CopyMarked();
    // Copies the marked instruments, then deletes them.
    void CutMarked();
    // Pastes the clipboard's instruments on the current sheet: the group's top-left corner at
    // at (content coordinates), or at the first free place in view. The pasted instruments
    // become the marks. Returns the first of them, or nullptr.
    TPXElement* Paste(std::optional<QPoint> at = std::nullopt);
    // A new instrument of cls on the current sheet, at at or at the first free place in view;
    // it becomes the only mark and its properties are shown.
    TPXElement* AddInstrument(const TInstrumentClass& cls, std::optional<QPoint> at = std::nullopt);
    // The top-left corner of the first place of size in view on the current sheet that no
    // instrument but those in except covers (scanned row by row in grid steps); the view's
    // corner when none is free.
    QPoint FreePlace(QSize size, const std::vector<TPXElement*>& except = {}) const;
    // Where the sheet menu was opened last, in content coordinates.
    QPoint SheetMenuPoint() const { return sheetMenuPoint_; }
    // The project changed through edit mode; a history or modified flag listens.
    void NoteEdit() override { emit Edited(); }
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
    // The sheet menu's submenu of all instrument classes, inserted at the menu's place.
    QMenu* InsertMenu() const { return insertMenu_; }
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
    // Instruments were added, deleted, moved, stacked, pasted or changed.
    void Edited();

private:
    void Nudge(int key);
    // Every marked instrument takes the given bounds; the images then show where they landed.
    void ApplyBounds(const std::vector<QRect>& bounds);
    void FocusSheet();
    void SetMenuTexts();
    void UnmarkAt(size_t index);
    // Shows the handles around a single mark, or takes them away.
    void PlaceHandles();
    void FillInsertMenu();
    // Marks exactly these instruments and shows the properties of a single one.
    void Select(const std::vector<TPXElement*>& elements);

    TRunSheet& run_;
    bool active_ = false;
    std::vector<TEditComp*> marked_;
    std::vector<QPointer<QWidget>> frames_;
    std::vector<QPointer<QWidget>> handles_;
    int resizeEdges_ = 0; // while a handle is dragged
    QRect resizeFrom_;
    QPoint resizePress_;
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
    QAction* actProperties_;
    QAction* actSheetPaste_;
    QMenu* insertMenu_;
    QPoint sheetMenuPoint_;
};

// Built-in texts of the edit menus ("trunsheet.*").
QString EditText(std::string_view key);
