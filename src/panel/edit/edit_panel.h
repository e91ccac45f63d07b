#pragma once
// The edit overlay of a sheet: a widget over the whole sheet content, shown in edit mode, that
// paints the sheet's edit colour and background picture and carries one image (TEditComp) per
// instrument. Instruments under it never see the mouse in edit mode. Every mouse action of edit
// mode acts on the images and is reported to the edit state, which applies it to the instruments.
#include "panel/edit_hook.h"
#include "panel/sheet.h"
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <vector>

class QMouseEvent;
class TEditComp;
class TPXElement;

// What the overlays and their images report to edit mode. The edit state implements it, so the
// overlay needs no edit-state header.
class TEditInput {
public:
    virtual bool OverlayActive() const = 0;
    virtual void ImagePress(TEditComp* image, QMouseEvent* event) = 0;
    virtual void OverlayPress(QMouseEvent* event) = 0;
    // pos in the coordinates of the current sheet's content.
    virtual void PointerMove(QPoint pos, Qt::KeyboardModifiers modifiers) = 0;
    virtual void PointerRelease(QMouseEvent* event) = 0;
    virtual void ImageDestroyed(TEditComp* image) = 0;
    // Places every mark frame around its image, shows it on top, and redraws.
    virtual void FollowMarks() = 0;
    virtual void RaiseMarkFrames() = 0;
    // The project changed through an overlay (an instrument came, went or was changed).
    virtual void NoteEdit() = 0;

protected:
    ~TEditInput() = default;
};

class TEditPanel : public QWidget, public TSheetEditHook {
    Q_OBJECT
public:
    // Made by the edit state when the sheet is made; covers the sheet's content and follows its
    // size.
    TEditPanel(TSheet* sheet, TEditInput& state);
    ~TEditPanel() override;

    // The overlay of sheet, or null when its run page has no edit mode.
    static TEditPanel* Of(const TSheet& sheet) { return static_cast<TEditPanel*>(sheet.EditOverlay()); }

    TSheet* Sheet() const { return sheet_; }
    TEditInput& State() const { return *state_; }
    // The images, in the order they were made.
    const std::vector<TEditComp*>& Images() const { return images_; }

    // Gives every image the bounds and a new snapshot of its instrument.
    void RefreshImages();
    // The sheet took an instrument into its list: a top-level one (placed on the sheet's
    // content) gets its image; sub-elements are part of their owner's picture.
    void InstrumentAdded(TPXElement* element) override;
    // The instrument is being destroyed: its image goes first.
    void InstrumentRemoved(TPXElement* element) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TEditComp;
    TSheet* sheet_;
    TEditInput* state_; // the run page's, which outlives its sheets
    std::vector<TEditComp*> images_;
};

// The selection frame of an instrument in edit mode: an image on the sheet's edit overlay with
// the instrument's bounds, showing a snapshot of it.
class TEditComp : public QWidget {
    Q_OBJECT
public:
    // Made by the overlay when a top-level instrument joins its sheet; appends itself to the
    // overlay's image list and follows the instrument's bounds from then on.
    TEditComp(TPXElement* element, TEditPanel* overlay);
    ~TEditComp() override;

    TPXElement* Element() const { return element_.data(); }
    TEditPanel* Overlay() const { return overlay_; }
    const QPixmap& Snapshot() const { return snapshot_; }

    // Takes the instrument's bounds and paints a new snapshot of it now.
    void Refresh();
    // Takes the instrument's bounds now; the snapshot follows at the next pass of the event
    // loop, and only while the overlay is shown (showing it refreshes every image).
    void Follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<TPXElement> element_;
    TEditPanel* overlay_;
    QPixmap snapshot_;
    bool snapshotQueued_ = false;
};
