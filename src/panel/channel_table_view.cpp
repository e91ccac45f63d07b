/*
 * Builds a clickable list of the channels in use and turns a click into a set of instruments to
 * mark. Show recompiles the project, collects channels from the instruments' bindings into two
 * lists without duplicates, then sorts and stacks them. Row panels report hover and clicks by
 * signal to TChannelTable, which owns the selection and passes the matching instruments to
 * markHook. The lists delete their panels on each rebuild, so no panel pointer may be kept across
 * Show.
 */
#include "panel/channel_table_view.h"

#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/edit/property_texts.h"
#include "panel/element.h"
#include "panel/plain_text.h"
#include "panel/run_sheet.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The colour is given as its light-design value and is remade when the scheme changes. Without
// autoFillBackground a plain child widget would not paint it.
void Fill(QWidget* w, uint32_t color) {
    chrome::SetColors(w, {{QPalette::Window, ToQColor(color)}});
    w->setAutoFillBackground(true);
}

QLabel* NewLabel(QWidget* parent, int width) {
    auto* l = NewPlainLabel(parent);
    l->setGeometry(10, 2, width, 20);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The instrument that holds a sub-element (the chart for one of its curve inputs).
TPXElement* OwnerOf(TPXElement* e) {
    // Climbs until it reaches an element that is not itself a sub-element, so nesting is handled;
    // the result is null if no enclosing element exists.
    while (e && e->subElement) {
        QWidget* p = e->parentWidget();
        TPXElement* owner = nullptr;
        for (; p && !owner; p = p->parentWidget())
            owner = qobject_cast<TPXElement*>(p);
        e = owner;
    }
    return e;
}

} // namespace

// ---- title ----

TChTitel::TChTitel(QWidget* parent) : QFrame(parent), label_(NewLabel(this, 350)) {
    resize(px_chlist::kWidth, px_chlist::kRowHeight);
    Fill(this, px_chlist::kNormalColor);
    QFont f = label_->font();
    f.setBold(true);
    label_->setFont(f);
}

// ---- set ----

TChannelSet::TChannelSet(QWidget* parent, int kind, int channel)
    : QFrame(parent), channel_(channel), kind_(kind), color_(px_chlist::kNormalColor),
      label_(NewLabel(this, 150)) {
    resize(px_chlist::kWidth, px_chlist::kRowHeight);
    Fill(this, color_);
    label_->setText("#" + QString::number(channel));
}

void TChannelSet::SetColor(uint32_t color) {
    if (color_ == color)
        return;
    color_ = color;
    Fill(this, color);
}

void TChannelSet::enterEvent(QEnterEvent*) {
    emit hovered(this, true);
}

void TChannelSet::leaveEvent(QEvent*) {
    emit hovered(this, false);
}

void TChannelSet::mousePressEvent(QMouseEvent* e) {
    // An ignored press would go on to the parent, which would then receive the release in place of
    // this row.
    e->accept();
}

void TChannelSet::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing outside the row cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked(this);
}

// ---- list ----

void TChSetList::Clear() {
    for (TChannelSet* s : items_)
        delete s;
    items_.clear();
}

TChannelSet* TChSetList::Add(QWidget* parent, int channel) {
    for (TChannelSet* s : items_)
        if (s->Channel() == channel)
            return nullptr;
    auto* s = new TChannelSet(parent, kind_, channel);
    items_.push_back(s);
    return s;
}

// Bounds are inclusive and the range must not be empty. Channels 7, 3, 5 have pivot 3: the first
// swap gives 3, 7, 5, then the right part 7, 5 is sorted to 3, 5, 7.
void TChSetList::QuickSort(int lo, int hi) {
    int i = lo, j = hi;
    const int pivot = items_[size_t(lo + (hi - lo) / 2)]->Channel();
    while (i <= j) {
        while (items_[size_t(i)]->Channel() < pivot)
            ++i;
        while (items_[size_t(j)]->Channel() > pivot)
            --j;
        if (i <= j) {
            std::swap(items_[size_t(i)], items_[size_t(j)]);
            ++i;
            --j;
        }
    }
    if (lo < j)
        QuickSort(lo, j);
    if (i < hi)
        QuickSort(i, hi);
}

void TChSetList::Sort() {
    // Keeps QuickSort from reading an element of an empty list.
    if (items_.size() > 1)
        QuickSort(0, int(items_.size()) - 1);
}

void TChSetList::LayOut(int y) {
    for (size_t i = 0; i < items_.size(); ++i) {
        // Starting at 26 with rows 25 high, the tops are 26, 52 and 78, leaving a one-pixel gap.
        const int top = i == 0 ? y : items_[i - 1]->y() + items_[i - 1]->height() + 1;
        items_[i]->move(0, top);
        items_[i]->show();
    }
}

int TChSetList::Bottom(int fallback) const {
    if (items_.empty())
        return fallback;
    return items_.back()->y() + items_.back()->height();
}

// ---- table ----

TChannelTable::TChannelTable(QWidget* area, TRunSheet& run)
    : QObject(area), area_(area), run_(run), scroll_(new QScrollArea(area)), content_(new QWidget),
      inputTitle_(new TChTitel(content_)), outputTitle_(new TChTitel(content_)) {
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setObjectName("ScrollBox1");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Fill(scroll_, px_chlist::kAreaColor);
    Fill(scroll_->viewport(), px_chlist::kAreaColor);
    Fill(content_, px_chlist::kAreaColor);
    content_->resize(px_chlist::kWidth, px_chlist::kRowHeight);
    // The scroll area takes ownership of content_, which was created without a parent.
    scroll_->setWidget(content_);
    inputTitle_->move(0, 0);
    outputTitle_->move(0, 0);
    LanguageChanged();
}

TChannelTable::~TChannelTable() = default;

void TChannelTable::LanguageChanged() {
    inputTitle_->Label()->setText(PropertyText("uchanneltable.schtverwein"));
    outputTitle_->Label()->setText(PropertyText("uchanneltable.schtverwaus"));
}

bool TChannelTable::Visible() const {
    // Tests the explicit hidden flag, so an area inside a window not yet on screen still counts as
    // visible.
    return !area_->isHidden();
}

TChannelSet* TChannelTable::AddSet(TChSetList& list, int channel) {
    TChannelSet* set = list.Add(content_, channel);
    // Null means the channel is already listed and its row connected.
    if (set) {
        connect(set, &TChannelSet::clicked, this, &TChannelTable::Select);
        connect(set, &TChannelSet::hovered, this, &TChannelTable::OnHover);
    }
    return set;
}

void TChannelTable::Show() {
    // Must be dropped before the lists delete the panel it may point to.
    selected_ = nullptr;
    inputs_.Clear();
    outputs_.Clear();
    // The loops below read what compiling leaves in the bindings, so it has to run first.
    run_.Passes().Compile();
    run_.ForEachInstrument([this](TPXElement* e) {
        if (!e->binding.formulaValid)
            return;
        for (int ch : e->binding.channelList)
            AddSet(inputs_, ch);
        // An output instrument's channel counts as used here too (the compile pass keeps it
        // as the output channel, not in the channel list).
        if (e->binding.ioKind == kIOOutput)
            AddSet(inputs_, e->binding.outputChannel);
    });
    run_.ForEachInstrument([this](TPXElement* e) {
        // Output channel 0 stands for none here.
        if (e->binding.formulaValid && e->binding.outputChannel != 0)
            AddSet(outputs_, e->binding.outputChannel);
    });
    inputs_.Sort();
    inputs_.LayOut(px_chlist::kRowHeight + 1);
    // With two inputs b is 77, so the output title sits at 79 and its rows start at 105. With no
    // inputs b is 25, the title's own bottom edge, giving 27 and 53.
    const int b = inputs_.Bottom(px_chlist::kRowHeight);
    outputTitle_->move(0, b + 2);
    outputs_.Sort();
    outputs_.LayOut(b + 28);
    content_->resize(px_chlist::kWidth, outputs_.Bottom(b + 2 + px_chlist::kRowHeight));
    area_->show();
    area_->raise();
}

void TChannelTable::Hide() {
    area_->hide();
    selected_ = nullptr;
}

void TChannelTable::OnHover(TChannelSet* set, bool inside) {
    // The selected row keeps its colour while the pointer passes over it.
    if (set != selected_)
        set->SetColor(inside ? px_chlist::kHoverColor : px_chlist::kNormalColor);
}

std::vector<TPXElement*> TChannelTable::InstrumentsOf(const TChannelSet& set) const {
    const TKanal& k = run_.Terminal().Kanal(set.Channel());
    const TPtrList& users = set.Kind() == TChannelSet::kInput ? k.receivers : k.outputUsers;
    std::vector<TPXElement*> out;
    for (TReceiver* r : users) {
        // Receivers that are not formula bindings, or whose owner is no element, end up as null
        // and are skipped. A chart with several curves on this channel is entered once.
        auto* b = dynamic_cast<TFormulaBinding*>(r);
        TPXElement* e = OwnerOf(b ? dynamic_cast<TPXElement*>(b->Owner()) : nullptr);
        if (e && std::find(out.begin(), out.end(), e) == out.end())
            out.push_back(e);
    }
    return out;
}

void TChannelTable::Select(TChannelSet* set) {
    Trace("TChannelSet.MouseClick");
    // Resetting the old row first also works when the same row is clicked again: it turns normal,
    // then selected.
    if (selected_)
        selected_->SetColor(px_chlist::kNormalColor);
    selected_ = set;
    set->SetColor(px_chlist::kSelectedColor);
    if (markHook)
        markHook(InstrumentsOf(*set));
}
