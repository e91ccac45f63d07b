/*
 * Implements an edit field with a send button and a caption above them. Enter in the field and a
 * click on the button both end in the virtual Send, which the derived instrument supplies. Changes
 * of caption or font lead to PanelResize, which divides the inner area and leaves the field and
 * unit to virtual placement methods.
 */
#include "instruments/common/edit_send.h"

#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/fl_font.h"
#include "panel/sheet.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

// ---- edit field ----

TSendEdit::TSendEdit(QWidget* parent) : QLineEdit(parent) {}

void TSendEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onEnter)
            onEnter();
        // Returning before QLineEdit sees the key also means that returnPressed is not emitted.
        event->accept();
        return;
    }
    if (accepts && !accepts(*event)) {
        event->accept(); // discarded, not passed on to the instrument
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- shared part ----

TEditSendBase::TEditSendBase(QWidget* owner)
    : TCaptionedOutput(owner), edit_(new TSendEdit(this)), sendButton_(new QToolButton(this)),
      captionLabel_(NewCaptionLabel(this)) {
    edit_->onEnter = [this] { Send(); };
    sendButton_->setAutoRaise(true);
    // A click leaves the keyboard focus in the edit field, so typing can go on.
    sendButton_->setFocusPolicy(Qt::NoFocus);
    connect(sendButton_, &QToolButton::clicked, this, [this] { Send(); });
}

QString TEditSendBase::CaptionText() const {
    return NameAndFormula(*this, showName_, showSource_, "=> ");
}

void TEditSendBase::UpdateCaption() {
    captionLabel_->setText(CaptionText());
    PanelResize(this);
}

void TEditSendBase::PanelResize(QObject*) {
    if (!edit_ || !sendButton_ || !captionLabel_)
        return;
    const QRect inner = InnerRect();
    int caption = 0;
    if (!captionLabel_->text().isEmpty()) {
        caption = captionLabel_->fontMetrics().height();
        captionLabel_->setGeometry(inner.x() + 2, inner.y(), std::max(0, inner.width() - 4), caption);
        captionLabel_->show();
    } else {
        captionLabel_->hide();
    }
    const int h = std::max(0, inner.height() - caption), top = inner.y() + caption;
    // The button is square unless the area is narrow. For an inner area of 200 x 40 and a caption
    // 16 high, h and the button are 24, the icon is 20, and without a unit the field gets 174,
    // leaving a gap of 2.
    const int button = std::min(h, inner.width() / 2);
    sendButton_->setGeometry(inner.right() + 1 - button, top, button, h);
    const int icon = std::max(8, std::min(button, h) - 4);
    sendButton_->setIcon(SendPicture(icon));
    sendButton_->setIconSize(QSize(icon, icon));
    const int unit = UnitWidth();
    const int editW = std::max(0, inner.width() - button - unit - 2);
    PlaceEdit(QRect(inner.x(), top, editW, h));
    PlaceUnit(QRect(inner.x() + editW, top, unit, h));
}

void TEditSendBase::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*edit_);
}

void TEditSendBase::SetFont(TFLFont& v) {
    // Only the field and direct child labels take the font; the button has just an icon. GetFont
    // can therefore read it from the field alone.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w == edit_ || qobject_cast<QLabel*>(w))
            SetWidgetFLFont(*w, v);
    // The caption's height comes from its font metrics, so the rows must be divided again.
    PanelResize(this);
}
