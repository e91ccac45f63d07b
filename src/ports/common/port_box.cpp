/*
 * Shows a port as a selectable box with an icon, two lines of text and a colored status mark. The
 * box registers itself with its port as the status mark and withdraws in its destructor.
 * ShowStatus and HideStatus change the mark and the fault text, then run ShowTexts, which rebuilds
 * the lines and the tooltip from the port's current state.
 */
#include "ports/common/port_box.h"

#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/plain_text.h"
#include "ports/common/port_fault.h"
#include "ports/port_kind.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTextLeft = 64;
constexpr QColor kBorder{0xB4, 0xB4, 0xB4};
constexpr QColor kMarkBorder{0x50, 0x50, 0x50};
} // namespace

TStatusShape::TStatusShape(QWidget* parent) : QWidget(parent) {
    resize(kSize, kSize);
    // Hidden until ShowStatus gives it a color.
    hide();
}

void TStatusShape::SetColor(const QColor& c) {
    color_ = c;
    update();
}

void TStatusShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(chrome::Color(kMarkBorder));
    p.setBrush(color_);
    p.drawEllipse(QRectF(0.5, 0.5, kSize - 1, kSize - 1));
}

// A port without a registered kind gets a plain box with no icon. The constructor leaves both
// lines empty, so ShowTexts has to fill them here.
TPortBox* TPortBox::Create(TPXPort& port, QWidget* parent) {
    if (const TPortKind* kind = TPortKinds::Of(port))
        return kind->makeBox(port, parent);
    auto* box = new TPortBox(port, QPixmap(), parent);
    box->ShowTexts();
    return box;
}

TPortBox::TPortBox(TPXPort& port, const QPixmap& icon, QWidget* parent)
    : QFrame(parent), port_(&port), icon_(NewPlainLabel(this)), status_(new TStatusShape(this)),
      line1_(NewPlainLabel(this)), line2_(NewPlainLabel(this)) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedHeight(kHeight);
    // Taking the focus on a click ends the editing of a settings field before the selection
    // changes, so the field's value reaches the port it was typed for.
    setFocusPolicy(Qt::ClickFocus);
    chrome::SetColors(this, {{QPalette::WindowText, kBorder}});
    for (QLabel* l : {line1_, line2_})
        chrome::SetColors(l, {{QPalette::WindowText, Qt::black}});
    icon_->setPixmap(icon);
    icon_->setGeometry(8, (kHeight - kIconSize) / 2, kIconSize, kIconSize);
    status_->move(46, 8);
    line1_->move(kTextLeft, 6);
    line2_->move(kTextLeft, 28);
    SetSelected(false);
    // From here on the port holds a pointer to this box, which the destructor must take back.
    port.SetStatusMark(this);
}

bool TPortBox::event(QEvent* e) {
    // The icon is a finished pixmap, so it has to be fetched again when the application's palette
    // changes.
    if (e->type() == QEvent::ApplicationPaletteChange && port_)
        if (const TPortKind* kind = TPortKinds::Of(*port_))
            icon_->setPixmap(kind->Icon(kIconSize));
    return QFrame::event(e);
}

TPortBox::~TPortBox() {
    // Withdraws only if the port still points here; another box may have registered for the same
    // port since.
    if (port_ && port_->StatusMark() == this) {
        port_->SetStatusMark(nullptr);
    }
}

// Needs a port; FirstLine checks for one before calling it.
QString TPortBox::KindLine() const {
    return QString::fromStdString(port_->GetDescription());
}

QString TPortBox::FirstLine() const {
    return port_ ? KindLine() : QString();
}

// With the filter on, bounds 0 and 7 and the count text "5", the line reads "0 - 7 | 5"; with the
// filter off just "5".
QString TPortBox::SecondLine() const {
    if (!port_) {
        return QString();
    }
    QString line;
    if (port_->filterActive) {
        line = QString::number(port_->lowerBound) + " - " + QString::number(port_->upperBound);
    }
    const QString count = CountText();
    if (!count.isEmpty()) {
        line = line.isEmpty() ? count : line + " | " + count;
    }
    return line;
}

void TPortBox::ShowTexts() {
    line1_->setText(FirstLine());
    line2_->setText(SecondLine());
    // No layout manages the labels, so they must be resized to their new text by hand.
    line1_->adjustSize();
    line2_->adjustSize();
    // Long addresses may not fit the column.
    QString tip = line2_->text().isEmpty() ? line1_->text() : line1_->text() + "\n" + line2_->text();
    if (!fault_.isEmpty())
        tip += "\n" + fault_;
    setToolTip(PlainTip(tip));
}

void TPortBox::SetSelected(bool on) {
    selected_ = on;
    chrome::SetColors(this, {{QPalette::Window, on ? kSelectedColor : kNormalColor}});
}

void TPortBox::ShowStatus(uint32_t colorBGR) {
    status_->SetColor(ToQColor(colorBGR));
    status_->show();
    // Read before ShowTexts, which puts fault_ into the box's tooltip.
    fault_ = port_ ? PortFaultText(*port_) : QString();
    status_->setToolTip(PlainTip(fault_));
    ShowTexts(); // the box's tooltip carries the reason too
}

void TPortBox::HideStatus() {
    status_->hide();
    status_->setToolTip(QString());
    fault_.clear();
    ShowTexts();
}

void TPortBox::mousePressEvent(QMouseEvent* e) {
    // Accepted, so the press does not reach the empty area behind the boxes (which deselects).
    e->accept();
    if (e->button() == Qt::LeftButton) {
        emit clicked(this);
    }
}
