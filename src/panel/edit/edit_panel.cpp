#include "panel/edit/edit_panel.h"

#include "panel/element.h"
#include "panel/sheet.h"
#include "protocol/trace.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <string>

// ---- overlay ----

TEditPanel::TEditPanel(TSheet* sheet, TEditInput& state)
    : QWidget(sheet->Content()), sheet_(sheet), state_(&state) {
    setGeometry(sheet->Content()->rect());
    // It paints all of itself, so the instruments under it need no painting in edit mode.
    setAttribute(Qt::WA_OpaquePaintEvent);
    sheet->Content()->installEventFilter(this);
    setVisible(State().OverlayActive());
}

TEditPanel::~TEditPanel() {
    // Instruments normally take their images with them; any left go first, while this overlay
    // can still take their farewell.
    const std::vector<TEditComp*> left = images_;
    for (TEditComp* image : left)
        delete image;
}

void TEditPanel::RefreshImages() {
    for (TEditComp* image : images_)
        image->Refresh();
}

void TEditPanel::InstrumentAdded(TPXElement* element) {
    if (element->parentWidget() != sheet_->Content() || element->selectionFrame)
        return;
    element->selectionFrame = new TEditComp(element, this);
    // A new instrument is stacked over its siblings, so the overlay goes back on top.
    raise();
    State().RaiseMarkFrames();
    State().NoteEdit();
}

void TEditPanel::InstrumentRemoved(TPXElement* element) {
    delete element->selectionFrame; // the image clears the field as it goes
    State().NoteEdit();
}

bool TEditPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only the parent is asked: this also runs while the sheet is being torn down.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void TEditPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setGeometry(parentWidget()->rect());
    RefreshImages();
}

void TEditPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const TSheetBckgnd& bg = sheet_->Background();
    p.fillRect(rect(), ToQColor(bg.EditColor()));
    if (!bg.Image().isNull())
        p.drawImage(0, 0, bg.Image()); // 1:1 at the top-left, clipped like the sheet
}

void TEditPanel::mousePressEvent(QMouseEvent* event) {
    State().OverlayPress(event);
}

void TEditPanel::mouseMoveEvent(QMouseEvent* event) {
    State().PointerMove(event->position().toPoint(), event->modifiers());
}

void TEditPanel::mouseReleaseEvent(QMouseEvent* event) {
    State().PointerRelease(event);
}

// ---- images ----

TEditComp::TEditComp(TPXElement* element, TEditPanel* overlay)
    : QWidget(overlay), element_(element), overlay_(overlay) {
    overlay->images_.push_back(this);
    connect(element, &TPXElement::SelectionFrameFollow, this, &TEditComp::Follow);
    // A setter changed the instrument (the property editor, for one): the project changed.
    connect(element, &TPXElement::SelectionFrameFollow, this, [this] { overlay_->State().NoteEdit(); });
    // Position or size set through an accessor: the marks go along.
    connect(element, &TPXElement::EditMarksChanged, this, [this] { overlay_->State().FollowMarks(); });
    // Subclasses also size themselves directly (and a hidden widget reports its bounds only when
    // shown), so the image watches the instrument's geometry events as well.
    element->installEventFilter(this);
    setGeometry(element->geometry());
    show();
}

TEditComp::~TEditComp() {
    Trace("TEditComp.Destroy");
    if (TPXElement* e = element_.data()) {
        e->removeEventFilter(this);
        if (e->selectionFrame == this)
            e->selectionFrame = nullptr;
    }
    if (overlay_) {
        std::erase(overlay_->images_, this);
        if (TraceEnabled())
            Trace("EditComponentsList.Count:", std::to_string(overlay_->images_.size()));
        overlay_->State().ImageDestroyed(this);
    }
}

void TEditComp::Refresh() {
    snapshotQueued_ = false;
    TPXElement* e = element_.data();
    if (!e)
        return;
    setGeometry(e->geometry());
    snapshot_ = e->grab();
    update();
}

void TEditComp::Follow() {
    TPXElement* e = element_.data();
    if (!e)
        return;
    setGeometry(e->geometry());
    if (snapshotQueued_ || !overlay_->isVisible())
        return;
    snapshotQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (snapshotQueued_ && overlay_->isVisible())
                Refresh();
            snapshotQueued_ = false;
        },
        Qt::QueuedConnection);
}

bool TEditComp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == element_.data()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            Follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TEditComp::paintEvent(QPaintEvent*) {
    if (snapshot_.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, snapshot_);
}

void TEditComp::mousePressEvent(QMouseEvent* event) {
    overlay_->State().ImagePress(this, event);
}

void TEditComp::mouseMoveEvent(QMouseEvent* event) {
    overlay_->State().PointerMove(mapToParent(event->position().toPoint()), event->modifiers());
}

void TEditComp::mouseReleaseEvent(QMouseEvent* event) {
    overlay_->State().PointerRelease(event);
}
