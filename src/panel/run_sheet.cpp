/*
 * Holds the sheets of the run page and keeps them in step with the tab bar, which uses the same
 * indexes as sheets_. Calls such as SelectSheet go to the tab bar first; its signals come back to
 * the OnTab methods, which create, show, move or delete the sheets. current_ points to the current
 * sheet, and PublishSheetState must follow a change of the list or of current_, because receive
 * threads answer sheet requests from the published copies. Work handed over by such threads
 * arrives as events and is done on the GUI thread.
 */
#include "panel/run_sheet.h"

#include "panel/plain_text.h"

#include "codec/file_load.h"
#include "expr/expr.h"
#include "panel/anim.h"
#include "panel/element.h"
#include "panel/posted_events.h"
#include "panel/sheet.h"
#include "panel/sheet_tab_bar.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>
#include <algorithm>
#include <string>

namespace {
// Edit mode of a page made without one: no overlays, no keys taken.
class TNoEdit : public TEditHook {
public:
    TSheetEditHook* SheetCreated(TSheet&) override { return nullptr; }
    bool OverlayActive() const override { return active_; }
    void SetOverlayActive(bool on) override { active_ = on; }
    void SheetChanged() override {}
    void ClearMarks() override {}
    bool KeyPress(QKeyEvent*) override { return false; }
    void LanguageChanged() override {}

private:
    bool active_ = false;
};
} // namespace

TRunSheet::TRunSheet(TTerminal& terminal, QWidget* parent, const TEditHookFactory& makeEdit)
    : QWidget(parent), terminal_(terminal), tabBar_(new TSheetTabBar(this)), passes_(*this, terminal) {
    // makeEdit gets the page before its first sheet exists, so it must not rely on a current
    // sheet. If it is missing or gives null, TNoEdit steps in, and edit_ can be used without a
    // null check.
    edit_ = makeEdit ? makeEdit(*this) : nullptr;
    if (!edit_)
        edit_ = std::make_unique<TNoEdit>();
    setAutoFillBackground(true);
    SetPageColor(px_color::kSheetEdit);
    connect(tabBar_, &TSheetTabBar::Changed, this, &TRunSheet::OnTabChanged);
    connect(tabBar_, &TSheetTabBar::NewTab, this, &TRunSheet::OnTabNew);
    connect(tabBar_, &TSheetTabBar::Deleted, this, &TRunSheet::OnTabDeleted);
    connect(tabBar_, &TSheetTabBar::Moved, this, &TRunSheet::OnTabMoved);
    connect(tabBar_, &TSheetTabBar::Renamed, this, &TRunSheet::SheetsEdited);
    tabBar_->confirmDelete = [this](int index) { return ConfirmDelete(index); };
    connect(qApp, &QApplication::focusChanged, this, &TRunSheet::FollowFocus);
    current_ = CreateSheet(true);
    firstSheetFree_ = true;
    PublishSheetState();
}

TRunSheet::~TRunSheet() {
    // The handler captures this page, so it is taken out before the sheets it uses go.
    terminal_.RemoveSheetHandler(this);
    // Instruments unregister from the passes when destroyed, so they must go while the
    // passes still exist (before the members and the widget base are torn down).
    for (auto it = sheets_.rbegin(); it != sheets_.rend(); ++it)
        delete *it;
    sheets_.clear();
    current_ = nullptr;
    // Instruments that are direct children of the page, not of a sheet, are not reached by the
    // loop above and must go just as early.
    qDeleteAll(findChildren<TPXElement*>(Qt::FindDirectChildrenOnly));
}

TInstrumentHost* TRunSheet::CurrentHost() const {
    return current_;
}

TSheet* TRunSheet::CreateSheet(bool visible) {
    auto* sheet = new TSheet(*this, this);
    // One pixel row stays free above the tab bar; a page lower than the bar gives height 0 instead
    // of a negative one.
    sheet->setGeometry(0, 0, width(), std::max(0, height() - kTabBarHeight - 1));
    sheet->SetEditMode(editMode_);
    sheet->setVisible(visible);
    sheets_.push_back(sheet);
    return sheet;
}

int TRunSheet::CurrentIndex() const {
    auto it = std::find(sheets_.begin(), sheets_.end(), current_);
    return it == sheets_.end() ? -1 : int(it - sheets_.begin());
}

void TRunSheet::SelectSheet(int index) {
    tabBar_->SelectTab(index);
}

TSheet* TRunSheet::AppendSheet() {
    // OnTabNew adds the sheet in answer to the bar's NewTab signal; the line below relies on that
    // having happened when AppendTab returns.
    tabBar_->AppendTab();
    return sheets_.back();
}

int TRunSheet::IndexOfSheetHolding(const TPXElement* element) const {
    for (size_t i = 0; i < sheets_.size(); ++i) {
        const auto& list = sheets_[i]->Instruments();
        if (std::find(list.begin(), list.end(), element) != list.end())
            return int(i);
    }
    return -1;
}

TSheet* TRunSheet::SheetForLoading() {
    if (firstSheetFree_) {
        // The first call after construction or a reset gets the sheet already there: a project
        // with three sheets fills that one and appends two.
        firstSheetFree_ = false;
        return current_;
    }
    tabBar_->AppendTab();
    tabBar_->SelectTab(tabBar_->Count() - 1);
    return sheets_[size_t(tabBar_->ActiveIndex())];
}

void TRunSheet::ResetSheets() {
    edit_->ClearMarks();
    while (sheets_.size() > 1) {
        TSheet* last = sheets_.back();
        sheets_.pop_back();
        delete last;
    }
    TSheet* first = sheets_.front();
    first->DeleteAllInstruments();
    tabBar_->Clear();
    current_ = first;
    first->Background().Reset();
    first->show();
    firstSheetFree_ = true;
    PublishSheetState();
}

void TRunSheet::ForEachInstrument(const std::function<void(TPXElement*)>& f) const {
    for (TSheet* sheet : sheets_) {
        const auto& list = sheet->Instruments();
        // The instrument list is indexed, with its size read again at each step. The outer loop
        // holds an iterator on sheets_, so f must not add or remove sheets.
        for (size_t i = 0; i < list.size(); ++i)
            f(list[i]);
    }
}

// ---- tab bar events ----

void TRunSheet::OnTabChanged() {
    Trace("TSheet.SheetChange");
    // Listeners and the edit hook run before current_ is set below, so they still find its old
    // value.
    emit SheetChanged();
    edit_->SheetChanged();
    const int index = tabBar_->ActiveIndex();
    if (index < 0 || index >= SheetCount())
        return;
    if (current_)
        current_->hide();
    current_ = sheets_[size_t(index)];
    current_->SetEditMode(editMode_);
    current_->show();
    const auto& bg = current_->Background();
    tabBar_->SetTabColor(editMode_ ? bg.EditColor() : bg.BckColor());
    PublishSheetState();
}

void TRunSheet::OnTabNew() {
    CreateSheet(false);
    PublishSheetState();
    emit SheetsEdited();
}

bool TRunSheet::ConfirmDelete(int index) {
    if (index < 0 || index >= SheetCount() || tabBar_->Count() <= 1)
        return true; // nothing is deleted
    int count = 0;
    // Sub-elements are left out: a sheet with one instrument made of two sub-elements asks about
    // 1, not 3.
    for (const TPXElement* e : sheets_[size_t(index)]->Instruments())
        count += e->subElement ? 0 : 1;
    if (count == 0)
        return true;
    const QString question = tabBar_->DeleteQuestion(index, count);
    if (confirm)
        return confirm(question);
    return PlainQuestion(this, QString(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void TRunSheet::OnTabDeleted(int index) {
    if (index < 0 || index >= SheetCount())
        return;
    TSheet* sheet = sheets_[size_t(index)];
    sheet->DeleteAllInstruments();
    Trace("SheetDelete:delIndex:", std::to_string(index));
    sheets_.erase(sheets_.begin() + index);
    // The sheet that moved up takes over, or else the last one: of three sheets, deleting index 1
    // selects the old third, deleting index 2 the second. At least one sheet must be left.
    if (current_ == sheet)
        current_ = sheets_[size_t(std::min(index, SheetCount() - 1))];
    delete sheet;
    PublishSheetState();
    emit SheetsEdited();
}

void TRunSheet::OnTabMoved(int from, int to) {
    if (from < 0 || to < 0 || from >= SheetCount() || to >= SheetCount())
        return;
    // The two sheets trade places. current_ points to a sheet, not a position, so the same sheet
    // stays current while its index may change.
    std::swap(sheets_[size_t(from)], sheets_[size_t(to)]);
    PublishSheetState();
    emit SheetsEdited();
}

// ---- modes ----

void TRunSheet::SetPageColor(unsigned color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    setPalette(pal);
}

void TRunSheet::FollowFocus(QWidget* old, QWidget* now) {
    // The instruments that lost and took the keyboard draw their focus edge anew.
    for (QWidget* w : {old, now})
        for (QWidget* p = w; p && p != this; p = p->parentWidget())
            if (auto* e = qobject_cast<TPXElement*>(p)) {
                // The walk stops at the nearest instrument up the parent chain; for a null widget
                // or one outside an instrument nothing is redrawn.
                e->update();
                break;
            }
}

void TRunSheet::EnterRunMode() {
    editMode_ = false;
    // The overlay goes off before the sheets leave edit mode, and EnterEditMode switches it on
    // after they have entered it, so it is not active over a sheet in run mode.
    edit_->SetOverlayActive(false);
    for (TSheet* s : sheets_) {
        s->SetEditMode(false);
        s->ArrangeFocus();
    }
    SetPageColor(px_color::kSheetRun);
    if (current_)
        tabBar_->SetTabColor(current_->Background().BckColor());
}

void TRunSheet::EnterEditMode() {
    editMode_ = true;
    for (TSheet* s : sheets_) {
        s->SetEditMode(true);
        s->ArrangeFocus();
    }
    edit_->SetOverlayActive(true);
    if (current_) {
        current_->setFocus();
        tabBar_->SetTabColor(current_->Background().EditColor());
    }
    SetPageColor(px_color::kSheetEdit);
}

void TRunSheet::LanguageChanged() {
    ForEachInstrument([](TPXElement* e) { e->LanguageChanged(); });
    tabBar_->LanguageChanged();
    edit_->LanguageChanged();
}

// ---- sheet(n) ----

void TRunSheet::PublishSheetState() {
    sheetCountShared_.store(SheetCount());
    currentShared_.store(CurrentIndex());
}

void TRunSheet::InstallSheetHandler() {
    terminal_.SetSheetHandler(this, [this](int number) { return SheetRequest(number); });
}

int TRunSheet::SheetRequest(int number) {
    if (QThread::currentThread() == thread()) {
        if (number >= 1 && number <= SheetCount() && number - 1 != CurrentIndex())
            SelectSheet(number - 1);
        return CurrentIndex() + 1;
    }
    // From a receive thread: the switch itself runs later on the GUI thread.
    const int count = sheetCountShared_.load(), current = currentShared_.load();
    // Numbers count from 1. With three sheets and the first one current, 3 queues the switch and
    // returns 3 at once, while 5 changes nothing and returns 1.
    if (number >= 1 && number <= count && number - 1 != current) {
        // With this as context, Qt drops the queued call if the page is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, number] { SelectSheet(number - 1); }, Qt::QueuedConnection);
        return number;
    }
    return current + 1;
}

// ---- events ----

bool TRunSheet::event(QEvent* e) {
    if (e->type() == kAnimRequestEvent) {
        auto* req = static_cast<TAnimRequestEvent*>(e);
        QWidget* control = req->control.data();
        if (control && current_) {
            const auto& list = current_->Instruments();
            // Compared by address with the list entries, so a plain widget inside an instrument
            // does not match.
            if (std::find(list.begin(), list.end(), control) != list.end())
                TAnim::Start(control, req->kind);
        }
        return true;
    }
    if (e->type() == kTriggerEvent) {
        auto* trig = static_cast<TTriggerEvent*>(e);
        if (TPXElement* element = trig->element.data())
            element->Trigger(trig->argument);
        return true;
    }
    return QWidget::event(e);
}

void TRunSheet::keyPressEvent(QKeyEvent* event) {
    // The edit hook has the first say, then keyHook; a key that one of them takes does not reach
    // the shortcuts below.
    if (edit_->KeyPress(event))
        return;
    if (keyHook && keyHook(event))
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_S) {
            emit SaveRequested();
            return;
        }
        if (event->key() == Qt::Key_O) {
            emit OpenRequested();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TRunSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    for (TSheet* s : sheets_)
        s->setGeometry(0, 0, w, std::max(0, h - kTabBarHeight - 1));
    tabBar_->setGeometry(0, h - kTabBarHeight, w, kTabBarHeight);
}

std::string TRunSheet::ProjectDirectory() const {
    // Without a project the directory is an empty string, and Loading answers false.
    return project_ ? project_->ProjectDirectory() : std::string();
}

bool TRunSheet::Loading() const {
    return project_ && project_->Loading();
}
