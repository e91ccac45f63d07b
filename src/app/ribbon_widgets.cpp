/*
 * Draws flat buttons and colour rectangles by hand and turns mouse and key input into a clicked
 * signal. The input handlers only change the hover, press and focus state and ask for a repaint;
 * the derived paintEvent then calls PaintBackground before it draws picture and caption, so these
 * lie on top. Background colours are stored as given and pass through chrome::Color while
 * painting, so they need no update when the scheme changes. Pictures with a source and the text
 * palettes of widgets over a TColorRect hold finished colours, so both are redone on
 * ApplicationPaletteChange.
 */
#include "app/ribbon_widgets.h"

#include "panel/chrome.h"

#include <QBitmap>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

THoverButton::THoverButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it, a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void THoverButton::SetNormalColor(const QColor& c) {
    normalColor_ = c;
    update();
}

// Pressed is tested first, because a button held down under the mouse is hovered as well.
QColor THoverButton::CurrentColor() const {
    if (pressed_) {
        return kPressedColor;
    }
    if (hovered_) {
        return kHoverColor;
    }
    return normalColor_;
}

void THoverButton::SetAlpha(const QColor& c) {
    alpha_ = c;
    // Starts again from the unmasked picture, so a second alpha colour replaces the first mask
    // instead of adding to it.
    SetPicture(picture_);
}

void THoverButton::SetPicture(const QPixmap& pm) {
    picture_ = pm;
    masked_ = pm;
    if (alpha_.isValid() && !pm.isNull()) {
        masked_.setMask(pm.createMaskFromColor(alpha_, Qt::MaskInColor));
    }
    update();
}

void THoverButton::SetPicture(std::function<QPixmap()> source) {
    // The source is called at once and again on later palette changes, so it must not be empty and
    // must stay callable as long as the button lives.
    source_ = std::move(source);
    SetPicture(source_());
}

bool THoverButton::event(QEvent* e) {
    if (e->type() == QEvent::ApplicationPaletteChange && source_)
        SetPicture(source_());
    return QWidget::event(e);
}

QPixmap THoverButton::ShownPicture() const {
    if (isEnabled() || masked_.isNull()) {
        return masked_;
    }
    QStyleOption opt;
    opt.initFrom(this);
    return style()->generatedIconPixmap(QIcon::Disabled, masked_, &opt);
}

void THoverButton::enterEvent(QEnterEvent* e) {
    // A disabled widget still gets enter events, so the flag takes the enabled state and no
    // highlight appears.
    hovered_ = isEnabled();
    update();
    QWidget::enterEvent(e);
}

void THoverButton::leaveEvent(QEvent* e) {
    hovered_ = false;
    pressed_ = false;
    update();
    QWidget::leaveEvent(e);
}

void THoverButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
}

void THoverButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    // Cleared before the signal, so a slot that opens a dialog does not leave the button painted
    // as pressed.
    pressed_ = false;
    update();
    // The mouse stays grabbed during a press, so the release can arrive from outside; moving off
    // the button first cancels the click.
    if (rect().contains(e->position().toPoint())) {
        emit clicked();
    }
}

void THoverButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    // Other keys go to the base class, which leaves them to the parent.
    QWidget::keyPressEvent(e);
}

void THoverButton::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    update();
}

void THoverButton::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

void THoverButton::changeEvent(QEvent* e) {
    // A button disabled by its own click is still under the mouse; without this it would keep the
    // hover colour. Enabling it again does not bring the hover back until the mouse enters anew.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        hovered_ = false;
        pressed_ = false;
    }
    QWidget::changeEvent(e);
}

void THoverButton::PaintBackground(QPainter& p) {
    const QColor c = CurrentColor();
    if (c.isValid()) {
        p.fillRect(rect(), chrome::Color(c));
    }
    if (hasFocus()) {
        p.save();
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The pen is 2 wide and centred on its path, so the inset of 1 keeps the frame inside: at
        // width 40 the right line runs at 39 and covers 38 to 40.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.restore();
    }
}

TIconButton::TIconButton(QWidget* parent) : THoverButton(parent) {}

void TIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    const QPixmap pm = ShownPicture();
    if (!pm.isNull()) {
        // Measured in logical units, not pixels: a 64 pixel picture with ratio 2 counts as 32 and
        // starts at (40 - 32) / 2 = 4 in a button 40 wide.
        const QSize s = pm.deviceIndependentSize().toSize();
        p.drawPixmap((width() - s.width()) / 2, (height() - s.height()) / 2, pm);
    }
}

TRibbonButton::TRibbonButton(QWidget* parent) : THoverButton(parent) {}

void TRibbonButton::SetCaption(const QString& text) {
    caption_ = text;
    update();
}

void TRibbonButton::SetLayout(int picLeft, int picTop, int textLeft, int textTop, bool alignHorz) {
    picLeft_ = picLeft;
    picTop_ = picTop;
    textLeft_ = textLeft;
    textTop_ = textTop;
    alignHorz_ = alignHorz;
    update();
}

void TRibbonButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBackground(p);
    const QPixmap pm = ShownPicture();
    if (!pm.isNull()) {
        p.drawPixmap(picLeft_, picTop_, pm);
    }
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : chrome::Color(QColor(0x8c, 0x8c, 0x8c)));
    p.setFont(font());
    if (alignHorz_ && textTop_ < 0) {
        p.drawText(QRect(textLeft_, 0, width() - textLeft_, height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
    } else if (alignHorz_) {
        p.drawText(QRect(textLeft_, textTop_, width() - textLeft_, height() - textTop_),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    } else {
        // The picture's offsets still apply here, but textLeft_ does not. Without TextSingleLine a
        // line break in the caption starts a second line.
        p.drawText(QRect(0, textTop_, width(), height() - textTop_), Qt::AlignHCenter | Qt::AlignTop,
                   caption_);
    }
}

TColorRect::TColorRect(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {}

void TColorRect::SetColor(const QColor& c) {
    if (c != color_) {
        color_ = c;
        FitTexts();
        update();
    }
}

void TColorRect::AddTextOver(QWidget* w) {
    // Held as a QPointer: a widget deleted later turns null here and FitTexts passes over it.
    over_.emplace_back(w);
    FitTexts();
}

QColor TColorRect::Shown() const {
    return asChosen_ ? color_ : chrome::Color(color_);
}

void TColorRect::FitTexts() {
    const QColor text = chrome::TextOn(Shown());
    for (QWidget* w : over_) {
        if (!w)
            continue;
        QPalette p = w->palette();
        // Both roles are set because labels draw with WindowText and input fields with Text.
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Text, text);
        w->setPalette(p);
    }
}

bool TColorRect::event(QEvent* e) {
    if (e->type() == QEvent::ApplicationPaletteChange)
        FitTexts();
    return QWidget::event(e);
}

void TColorRect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Shown());
    if (border_.isValid()) {
        p.setPen(chrome::Color(border_));
        // A 1 pixel pen draws one pixel past the rectangle's width and height, so without the -1
        // the right and bottom edges would be clipped.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
