#include "app/tab_bar.h"
#include "panel/chrome.h"
#include "panel/plain_text.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TTabElement::TTabElement(TTabBar* bar, int index, const QString& caption)
    : QWidget(bar), bar_(bar), index_(index), caption_(caption) {}

void TTabElement::SetCaption(const QString& text) {
    caption_ = text;
    update();
}

void TTabElement::SetActive(bool on) {
    active_ = on;
    update();
}

void TTabElement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, chrome::Color(active_ ? TTabBar::kActiveColor : TTabBar::kInactiveColor));
    p.setPen(chrome::Color(TTabBar::kLineColor));
    // Left, top and right edges; the active tab stays open at the bottom so that it merges
    // with the ribbon page under it.
    p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (!active_) {
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    QFont f = font();
    f.setBold(active_);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    // In a narrow window the tabs get narrower and their captions are cut with "…"; the
    // tooltip gives the whole caption then.
    const QRect textRect = r.adjusted(2, 1, -2, 0);
    const QString shown = QFontMetrics(f).elidedText(caption_, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    // The key that shows the page is always named; the whole caption where it is cut.
    const QString tip = !keyHint_.isEmpty() ? PlainTip(caption_ + " (" + keyHint_ + ")")
                        : shown == caption_ ? QString()
                                            : PlainTip(caption_);
    if (toolTip() != tip) {
        setToolTip(tip);
    }
}

void TTabElement::SetKeyHint(const QString& key) {
    keyHint_ = key;
    setToolTip(PlainTip(caption_ + " (" + key + ")"));
    update();
}

void TTabElement::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        bar_->TabClicked(index_);
    }
}

TTabBar::TTabBar(const QStringList& captions, int tabWidth, QWidget* parent)
    : QWidget(parent), tabWidth_(tabWidth) {
    for (int i = 0; i < captions.size(); ++i) {
        tabs_.push_back(new TTabElement(this, i, captions[i]));
    }
    if (!tabs_.empty()) {
        tabs_[0]->SetActive(true);
    }
    Layout();
}

void TTabBar::TabClicked(int index) {
    // Clicking the active tab does nothing; SetIndex ignores it.
    SetIndex(index);
}

void TTabBar::SetIndex(int index) {
    if (index == index_ || index < 0 || index >= Count()) {
        return;
    }
    tabs_[std::size_t(index_)]->SetActive(false);
    index_ = index;
    tabs_[std::size_t(index_)]->SetActive(true);
    Layout();
    emit changed(index_);
}

void TTabBar::SetCaption(int index, const QString& text) {
    if (index >= 0 && index < Count()) {
        tabs_[std::size_t(index)]->SetCaption(text);
    }
}

void TTabBar::SetColor(const QColor& c) {
    color_ = c;
    update();
}

int TTabBar::TabWidth() const {
    // Every tab stays reachable: narrower tabs when the bar is too short for the full width.
    if (Count() == 0) {
        return tabWidth_;
    }
    const int fitting = (width() - 2 - kGrow) / Count() - 1;
    return std::clamp(fitting, kMinTabWidth, tabWidth_);
}

void TTabBar::Layout() {
    const int tabWidth = TabWidth();
    int x = 2;
    for (int i = 0; i < Count(); ++i) {
        TTabElement* t = tabs_[std::size_t(i)];
        if (i == index_) {
            t->setGeometry(x - kGrow, 0, tabWidth + 2 * kGrow, height());
        } else {
            t->setGeometry(x, kInactiveTop, tabWidth, std::max(0, height() - kInactiveTop));
        }
        x += tabWidth + 1;
    }
    if (index_ >= 0 && index_ < Count()) {
        tabs_[std::size_t(index_)]->raise();
    }
}

void TTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), chrome::Color(color_));
    p.setPen(chrome::Color(kLineColor));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void TTabBar::resizeEvent(QResizeEvent*) {
    Layout();
}
