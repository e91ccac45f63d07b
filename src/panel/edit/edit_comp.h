#pragma once
// The selection frame of an instrument in edit mode: an image on the sheet's edit overlay with
// the instrument's bounds, showing a snapshot of it. Every mouse action of edit mode acts on
// these images and is then applied to the instruments.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class TEditPanel;
class TPXElement;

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
    friend class TEditPanel;
    QPointer<TPXElement> element_;
    TEditPanel* overlay_;
    QPixmap snapshot_;
    bool snapshotQueued_ = false;
};
