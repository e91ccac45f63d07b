#include "panel/edit/edit_panel.h"

#include "panel/edit/edit_comp.h"
#include "panel/edit/edit_state.h"
#include "panel/element.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TEditPanel::TEditPanel(TSheet* sheet)
    : QWidget(sheet->Content()), sheet_(sheet), state_(&sheet->RunPage()->Edit()) {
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
