/*
 * Draws a row of sheet tabs between two scroll arrows and keeps their order, the active index and
 * the visible range together. A tab reports presses and clicks to the bar, which looks up the
 * tab's index and selects it or opens the menu; the delete, move and rename entries act on the tab
 * remembered when the menu opened. The tab vector and the indices into it change first, then
 * Layout places the widgets and works out the last visible index. Signals carry indices, so a
 * listener with a parallel list must handle them in the order they arrive.
 */
#include "panel/sheet_tab_bar.h"

#include "panel/chrome.h"
#include "panel/texts.h"
#include "protocol/trace.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <string>

namespace {
constexpr TTextEntry kTexts[] = {
    {"utableiste.snew", "Neues Blatt"},
    {"utableiste.sdelete", "Blatt Löschen"},
    {"utableiste.stoleft", "Nach Links"},
    {"utableiste.storight", "Nach Rechts"},
    {"utableiste.srename", "Umbenennen"},
    {"utableiste.stlblatt", "Blatt"},
    {"utableiste.sdeleteask",
     "Das Blatt „%1“ enthält %2 Instrumente. Soll es mit allen Instrumenten gelöscht werden?"},
};
QString Text(std::string_view key) {
    return LookupText(kTexts, key);
}

constexpr int kClickSlop = 10; // a press that moved further is no click
const QColor kOutline(0x80, 0x80, 0x80);
} // namespace

// ---- TTab ----

TTab::TTab(const QString& c, QWidget* parent) : QWidget(parent), caption(c) {}

void TTab::paintEvent(QPaintEvent*) {
    auto* bar = qobject_cast<TSheetTabBar*>(parentWidget());
    const QColor fill = ToQColor(bar ? bar->TabColor() : px_color::kSheetEdit);
    const int slope = std::max(2, height() / 4);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The path stays open along the top: fillPath closes it by itself, while drawPath leaves that
    // edge without an outline. At height 20 the sides slant inwards by 5 pixels.
    QPainterPath path;
    path.moveTo(0.5, 0);
    path.lineTo(slope, height() - 1.5);
    path.lineTo(width() - slope, height() - 1.5);
    path.lineTo(width() - 0.5, 0);
    p.fillPath(path, active ? fill : fill.darker(112));
    p.setPen(kOutline);
    p.drawPath(path);
    QFont f = font();
    f.setBold(active);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, caption);
}

void TTab::mousePressEvent(QMouseEvent* event) {
    pressPos_ = event->position().toPoint();
    pressButton_ = event->button();
    moved_ = false;
    emit Pressed(this);
}

// Once the slop is exceeded the press stays a move, even if the pointer comes back to where it
// started.
void TTab::mouseMoveEvent(QMouseEvent* event) {
    const QPoint d = event->position().toPoint() - pressPos_;
    if (std::abs(d.x()) > kClickSlop || std::abs(d.y()) > kClickSlop)
        moved_ = true;
}

void TTab::mouseReleaseEvent(QMouseEvent* event) {
    // Measured again because a release can come without a move event before it. Pressed at x 50, a
    // release at 60 is still a click, one at 61 is not.
    const QPoint d = event->position().toPoint() - pressPos_;
    if (std::abs(d.x()) > kClickSlop || std::abs(d.y()) > kClickSlop)
        moved_ = true;
    // A second button pressed meanwhile overwrites pressButton_, so releasing the first one then
    // gives no click.
    const bool click = !moved_ && event->button() == pressButton_;
    pressButton_ = Qt::NoButton;
    if (click)
        emit Clicked(this, event->button(), event->globalPosition().toPoint());
}

// ---- arrows and filler ----

TTabArrow::TTabArrow(bool l, QWidget* parent) : QWidget(parent), left(l) {}

void TTabArrow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), chrome::Color(px_color::kTabBar));
    p.setRenderHint(QPainter::Antialiasing);
    // In an arrow 15 wide and 20 high, half is 5: the left arrow's tip lies at x 5, its base at x
    // 10 from y 5 to 15.
    const double cy = height() / 2.0, half = std::min(width(), height()) / 3.0;
    const double cx = width() / 2.0;
    QPainterPath tri;
    if (left) {
        tri.moveTo(cx - half / 2, cy);
        tri.lineTo(cx + half / 2, cy - half);
        tri.lineTo(cx + half / 2, cy + half);
    } else {
        tri.moveTo(cx + half / 2, cy);
        tri.lineTo(cx - half / 2, cy - half);
        tri.lineTo(cx - half / 2, cy + half);
    }
    tri.closeSubpath();
    p.fillPath(tri, chrome::Color(active ? QColor(0x30, 0x30, 0x30) : QColor(0xB0, 0xB0, 0xB0)));
}

// Emitted for a grey arrow too; ScrollLeft and ScrollRight check themselves whether there is
// anything to scroll.
void TTabArrow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void TTabDummy::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), chrome::Color(px_color::kTabBar));
    p.setPen(kOutline);
    p.drawLine(0, 0, width(), 0);
}

// ---- TSheetTabBar ----

TSheetTabBar::TSheetTabBar(QWidget* parent)
    : QWidget(parent), menu_(new QMenu(this)), filler_(new TTabDummy(this)),
      leftArrow_(new TTabArrow(true, this)), rightArrow_(new TTabArrow(false, this)),
      renameField_(new QLineEdit(this)) {
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    actNew_ = menu_->addAction(Text("utableiste.snew"), this, &TSheetTabBar::AppendTab);
    actDelete_ = menu_->addAction(Text("utableiste.sdelete"), this, [this] {
        // The menu asks first where the sheet's owner wants a question (a sheet with instruments).
        const int index = MenuTabIndex();
        if (!confirmDelete || confirmDelete(index))
            DeleteTab(index);
    });
    menu_->addSeparator();
    // The index is looked up when the entry is chosen, not when the menu is built, because tabs
    // change places.
    actLeft_ = menu_->addAction(Text("utableiste.stoleft"), this, [this] { MoveLeft(MenuTabIndex()); });
    actRight_ = menu_->addAction(Text("utableiste.storight"), this, [this] { MoveRight(MenuTabIndex()); });
    menu_->addSeparator();
    actRename_ = menu_->addAction(Text("utableiste.srename"), this, [this] { StartRename(MenuTabIndex()); });

    renameField_->hide();
    connect(renameField_, &QLineEdit::editingFinished, this, &TSheetTabBar::FinishRename);
    connect(leftArrow_, &TTabArrow::Clicked, this, &TSheetTabBar::ScrollLeft);
    connect(rightArrow_, &TTabArrow::Clicked, this, &TSheetTabBar::ScrollRight);

    // The bar starts with one tab, and DeleteTab and Clear both leave one, so Clear can rely on
    // tabs_.front(). No NewTab is sent for this one.
    auto* first = new TTab(DefaultCaption(1), this);
    first->defaultNumber = 1;
    connect(first, &TTab::Clicked, this, &TSheetTabBar::OnTabClicked);
    connect(first, &TTab::Pressed, this, [this] { renameField_->hide(); });
    first->active = true;
    first->setGeometry(30, 0, 150, 20);
    tabs_.push_back(first);
    resize(400, 20);
}

QString TSheetTabBar::DefaultCaption(int number) const {
    return Text("utableiste.stlblatt") + " " + QString::number(number);
}

// Gives -1 for a null or unknown tab, which the range checks in SelectTab, OpenMenu and the menu
// operations turn away.
int TSheetTabBar::IndexOf(const TTab* tab) const {
    auto it = std::find(tabs_.begin(), tabs_.end(), tab);
    return it == tabs_.end() ? -1 : int(it - tabs_.begin());
}

int TSheetTabBar::MenuTabIndex() const {
    return IndexOf(menuTab_);
}

int TSheetTabBar::TabWidth(const QString& caption) const {
    QFont f = font();
    // Measured in bold for inactive tabs too, so a tab's base width does not change when it
    // becomes active. With grow_ 10, a caption 90 pixels wide gives 106, one of 40 is raised to 80
    // and one of 250 is cut to 200.
    f.setBold(true);
    const int w = QFontMetrics(f).horizontalAdvance(caption) + grow_ + 6;
    return std::clamp(w, kMinTabWidth, kMaxTabWidth);
}

void TSheetTabBar::SetTabColor(TColor color) {
    if (color == tabColor_)
        return;
    tabColor_ = color;
    for (TTab* t : tabs_)
        t->update();
}

void TSheetTabBar::SetActiveLook(TTab* tab, bool on) {
    tab->active = on;
    tab->update();
}

// Places the tabs from firstVisible_ on and derives lastVisible_ from their widths. It has to run
// after any change to the captions, the order, the active tab or the size, since the scrolling
// code relies on lastVisible_.
void TSheetTabBar::Layout() {
    const int h = height();
    const int n = Count();
    // Brings the scroll position back into range after tabs were deleted.
    firstVisible_ = std::clamp(firstVisible_, 0, std::max(0, n - 1));
    for (int i = 0; i < firstVisible_; ++i)
        tabs_[size_t(i)]->hide();
    int x = leftArrow_->width() + filler_->width();
    // A tab may reach 10 pixels under the right arrow and still count as visible: in a bar 400
    // wide the limit is 395.
    const int limit = width() - rightArrow_->width() + 10;
    lastVisible_ = n - 1;
    for (int i = firstVisible_; i < n; ++i) {
        TTab* t = tabs_[size_t(i)];
        const int w = TabWidth(t->caption);
        // The active tab grows to both sides and covers the end of its left neighbour. With x 35,
        // width 80 and grow_ 10 it spans 25 to 124, and the next tab starts at 125.
        if (i == active_)
            t->setGeometry(x - grow_, 0, w + 2 * grow_, h);
        else
            t->setGeometry(x, 0, w, h);
        t->show();
        x = t->geometry().right() + 1;
        if (x > limit) {
            // The tab that crosses the limit stays shown but does not count as visible, unless it
            // is the first one, so lastVisible_ never falls below firstVisible_.
            lastVisible_ = std::max(firstVisible_, i - 1);
            break;
        }
    }
    // Hiding starts two further on because the tab after lastVisible_ is normally the one cut off
    // by the edge.
    for (int i = lastVisible_ + 2; i < n; ++i)
        tabs_[size_t(i)]->hide();
    // The order of raising matters: the active tab goes above its neighbours, the arrows above any
    // tab reaching under them, and an open rename field above all of these.
    if (active_ >= 0 && active_ < n)
        tabs_[size_t(active_)]->raise();
    leftArrow_->active = firstVisible_ > 0;
    filler_->setVisible(firstVisible_ == 0);
    rightArrow_->active = lastVisible_ < n - 1;
    leftArrow_->raise();
    rightArrow_->raise();
    if (renameField_->isVisible())
        renameField_->raise();
    leftArrow_->update();
    rightArrow_->update();
}

void TSheetTabBar::resizeEvent(QResizeEvent*) {
    const int h = height();
    // Set before Layout, which uses grow_ for the tab widths and the filler's width for the start
    // of the first tab.
    grow_ = h / 2;
    leftArrow_->setGeometry(0, 0, kArrowWidth, h);
    rightArrow_->setGeometry(width() - kArrowWidth, 0, kArrowWidth, h);
    filler_->setGeometry(kArrowWidth, 0, grow_ + 10, h);
    Layout();
}

void TSheetTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), chrome::Color(px_color::kTabBar));
    p.setPen(kOutline);
    p.drawLine(0, 0, width(), 0);
}

void TSheetTabBar::AppendTab() {
    auto* tab = new TTab(DefaultCaption(Count() + 1), this);
    tab->defaultNumber = Count() + 1;
    connect(tab, &TTab::Clicked, this, &TSheetTabBar::OnTabClicked);
    connect(tab, &TTab::Pressed, this, [this] { renameField_->hide(); });
    tabs_.push_back(tab);
    // The tab is already in the vector, so Count() includes it in a slot; its position follows
    // with Layout.
    emit NewTab();
    Layout();
}

void TSheetTabBar::SelectTab(int index) {
    if (index == active_ || index < 0 || index >= Count())
        return;
    previous_ = active_;
    active_ = index;
    if (previous_ >= 0 && previous_ < Count())
        SetActiveLook(tabs_[size_t(previous_)], false);
    SetActiveLook(tabs_[size_t(index)], true);
    // Needed before the scrolling below, because the active tab is wider and lastVisible_ may have
    // changed.
    Layout();
    // Scroll the new tab into view.
    while (index > lastVisible_ && firstVisible_ < index) {
        // Each step needs a new Layout, as the number of tabs that fit depends on their widths.
        // The loop ends at the latest when the tab itself is the first visible one.
        ++firstVisible_;
        Layout();
    }
    if (index < firstVisible_) {
        firstVisible_ = index;
        Layout();
    }
    // Sent last, so a slot reads the final active index and visible range.
    emit Changed();
}

void TSheetTabBar::DeleteTab(int i) {
    if (Count() <= 1 || i < 0 || i >= Count())
        return;
    // The neighbour is selected while the tab still exists, so Changed goes out with the indices
    // from before the deletion and Deleted follows. Deleting active tab 0 reports tab 1 as active
    // first; afterwards the same tab has index 0.
    if (i == active_) {
        if (i == 0) {
            SelectTab(1);
            active_ = 0; // tab 1 becomes tab 0 below
        } else {
            SelectTab(i - 1);
        }
    } else if (active_ > i) {
        // Tabs behind the deleted one move up: with tab 3 active, deleting tab 1 makes the active
        // index 2.
        --active_;
    }
    TTab* tab = tabs_[size_t(i)];
    tabs_.erase(tabs_.begin() + i);
    if (menuTab_ == tab)
        menuTab_ = nullptr;
    // Cleared before the field is hidden, so that an editingFinished caused by hiding it finds no
    // tab to rename.
    if (renameTab_ == tab) {
        renameTab_ = nullptr;
        renameField_->hide();
    }
    previous_ = std::min(previous_, Count() - 1);
    delete tab;
    Trace("TabDelete:", std::to_string(i));
    Layout();
    emit Deleted(i);
}

void TSheetTabBar::MoveLeft(int i) {
    if (Count() <= 1 || i <= 0 || i >= Count())
        return;
    // The active index follows the tab, not the position: with tab 2 active, MoveLeft(2) makes it
    // 1. The same sheet stays shown, so no Changed is sent.
    if (active_ == i - 1)
        active_ = i;
    else if (active_ == i)
        active_ = i - 1;
    std::swap(tabs_[size_t(i - 1)], tabs_[size_t(i)]);
    Layout();
    emit Moved(i - 1, i);
}

// Moved names the lower position first in both directions, so MoveRight(1) and MoveLeft(2) both
// send Moved(1, 2).
void TSheetTabBar::MoveRight(int i) {
    if (Count() <= 1 || i < 0 || i >= Count() - 1)
        return;
    if (active_ == i)
        active_ = i + 1;
    else if (active_ == i + 1)
        active_ = i;
    std::swap(tabs_[size_t(i)], tabs_[size_t(i + 1)]);
    Layout();
    emit Moved(i, i + 1);
}

void TSheetTabBar::StartRename(int index) {
    if (index < 0 || index >= Count())
        return;
    renameTab_ = tabs_[size_t(index)];
    renameField_->setGeometry(renameTab_->geometry());
    renameField_->setText(renameTab_->caption);
    renameField_->show();
    renameField_->raise();
    renameField_->setFocus();
    renameField_->selectAll();
}

void TSheetTabBar::FinishRename() {
    if (!renameTab_)
        return; // editingFinished comes for Enter and again for the focus loss
    TTab* tab = renameTab_;
    // Reset before hide(), because hiding the focused field can send editingFinished again and
    // re-enter this method.
    renameTab_ = nullptr;
    renameField_->hide();
    // Compared before the caption is overwritten. Confirming a default name unchanged keeps its
    // number, so it still follows the language.
    const bool changed = tab->caption != renameField_->text();
    tab->caption = renameField_->text();
    if (changed)
        tab->defaultNumber = 0;
    tab->update();
    Layout();
    if (changed)
        emit Renamed(IndexOf(tab));
}

QString TSheetTabBar::DeleteQuestion(int index, int instruments) const {
    return Text("utableiste.sdeleteask").arg(Caption(index)).arg(instruments);
}

QString TSheetTabBar::Caption(int index) const {
    if (index < 0 || index >= Count())
        return QStringLiteral("-");
    return tabs_[size_t(index)]->caption;
}

// Marks the name as the tab's own even if it equals the default one. Sends no Renamed, which is
// kept for input by the user.
void TSheetTabBar::SetCaption(int index, const QString& text) {
    if (index < 0 || index >= Count())
        return;
    tabs_[size_t(index)]->caption = text;
    tabs_[size_t(index)]->defaultNumber = 0;
    tabs_[size_t(index)]->update();
    Layout();
}

// Sends no signals, so the caller has to reset its own sheet list. The first tab's widget is
// reused; the tab color and the editing permission stay as they are.
void TSheetTabBar::Clear() {
    active_ = 0;
    previous_ = 0;
    while (Count() > 1) {
        delete tabs_.back();
        tabs_.pop_back();
    }
    menuTab_ = nullptr;
    renameTab_ = nullptr;
    renameField_->hide();
    TTab* first = tabs_.front();
    first->caption = DefaultCaption(1);
    first->defaultNumber = 1;
    SetActiveLook(first, true);
    firstVisible_ = 0;
    Layout();
}

// The new translations must be in the catalog before this call, since the texts are looked up here
// and not again later.
void TSheetTabBar::LanguageChanged() {
    actNew_->setText(Text("utableiste.snew"));
    actDelete_->setText(Text("utableiste.sdelete"));
    actLeft_->setText(Text("utableiste.stoleft"));
    actRight_->setText(Text("utableiste.storight"));
    actRename_->setText(Text("utableiste.srename"));
    for (TTab* tab : tabs_)
        if (tab->defaultNumber > 0) {
            tab->caption = DefaultCaption(tab->defaultNumber);
            tab->update();
        }
    Layout();
}

void TSheetTabBar::KeepNames() {
    for (TTab* tab : tabs_)
        tab->defaultNumber = 0;
}

void TSheetTabBar::ScrollLeft() {
    if (firstVisible_ <= 0)
        return;
    --firstVisible_;
    Layout();
}

// Scrolling leaves the active tab unchanged, even when it moves out of view.
void TSheetTabBar::ScrollRight() {
    if (lastVisible_ >= Count() - 1)
        return;
    ++firstVisible_;
    Layout();
}

void TSheetTabBar::OpenMenu(int index, QPoint globalPos) {
    if (!editingAllowed_ || index < 0 || index >= Count())
        return;
    // Kept after popup() returns, which it does at once; the entries read it when one is chosen.
    menuTab_ = tabs_[size_t(index)];
    menu_->popup(globalPos);
}

// A right click opens the menu without selecting the tab; other buttons do nothing.
void TSheetTabBar::OnTabClicked(TTab* tab, Qt::MouseButton button, QPoint globalPos) {
    const int index = IndexOf(tab);
    if (button == Qt::LeftButton)
        SelectTab(index);
    else if (button == Qt::RightButton)
        OpenMenu(index, globalPos);
}
