/*
 * Fills and places a word-wrapped label that lies over its parent's bottom edge. ShowMessage sets
 * the text first, because Place works out the height from it, then raises the label above its
 * siblings and starts the timer that hides it.
 */
#include "app/message_line.h"

#include "panel/chrome.h"
#include "panel/plain_text.h"

#include <QMouseEvent>
#include <QTextDocument>

namespace {
constexpr QColor kBack{0xFF, 0xF4, 0xC8};
constexpr QColor kText{0x60, 0x20, 0x00};
constexpr int kPadding = 4;
} // namespace

TMessageLine::TMessageLine(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(true);
    chrome::SetColors(this, {{QPalette::Window, kBack}, {QPalette::WindowText, kText}});
    setWordWrap(true);
    // Its texts carry names from the project file (ports, brokers): never markup.
    setTextFormat(Qt::PlainText);
    setMargin(kPadding);
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShowMs);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void TMessageLine::ShowMessage(const QString& text) {
    setText(text);
    setToolTip(PlainTip(text));
    if (text.isEmpty()) {
        hide();
        hideTimer_.stop();
        return;
    }
    Place();
    show();
    raise();
    // Starting a running timer restarts it, so a replacing message gets its full 12 seconds.
    hideTimer_.start();
}

void TMessageLine::Place() {
    if (!parentWidget())
        return;
    const int w = parentWidget()->width();
    // A narrower parent makes the wrapped text taller; the cap keeps the top edge from going above
    // the parent.
    const int h = std::min(heightForWidth(w), parentWidget()->height());
    setGeometry(0, parentWidget()->height() - h, w, h);
}

void TMessageLine::mousePressEvent(QMouseEvent* e) {
    hide();
    e->accept();
}
