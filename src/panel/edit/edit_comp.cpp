/*
 * Keeps a picture of one instrument in step with it and hands mouse events on to the edit state.
 * Signals and watched geometry events lead to Follow, which takes the bounds at once and queues
 * one Refresh for the costlier snapshot. The image, its overlay's list and the instrument's
 * selectionFrame refer to each other, and the destructor undoes all three links.
 */
#include "panel/edit/edit_comp.h"

#include "panel/edit/edit_panel.h"
#include "panel/edit/edit_state.h"
#include "panel/element.h"
#include "protocol/trace.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <string>

TEditComp::TEditComp(TPXElement* element, TEditPanel* overlay)
    : QWidget(overlay), element_(element), overlay_(overlay) {
    overlay->images_.push_back(this);
    connect(element, &TPXElement::SelectionFrameFollow, this, &TEditComp::Follow);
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
        // The image leaves the list before the state hears of it, so nothing the state does next
        // finds a half-destroyed image there.
        std::erase(overlay_->images_, this);
        if (TraceEnabled())
            Trace("EditComponentsList.Count:", std::to_string(overlay_->images_.size()));
        overlay_->State().ImageDestroyed(this);
    }
}

void TEditComp::Refresh() {
    // Clearing the flag makes a snapshot still waiting in the queue drop out, since this call does
    // its work.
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
    // Several changes in one pass share one grab. With this as context object, Qt drops the call
    // if the image is destroyed first.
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
    // The overlay starts at 0,0 of the sheet's content, so parent coordinates are the content
    // coordinates PointerMove expects.
    overlay_->State().PointerMove(mapToParent(event->position().toPoint()), event->modifiers());
}

void TEditComp::mouseReleaseEvent(QMouseEvent* event) {
    overlay_->State().PointerRelease(event);
}
