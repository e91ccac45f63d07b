/*
 * Turns mouse, key and menu actions of edit mode into changes of the instruments on the current
 * sheet. A press marks an image, dragging moves or resizes images alone, and the release hands
 * their final bounds to ApplyBounds, which sets them on the instruments and lets the images
 * follow. marked_ and frames_ run in parallel: the frame at an index belongs to the image at that
 * index, so both change together. The resize handles exist only while a single image is marked.
 * Commands that change the project end with NoteEdit.
 */
#include "panel/edit/edit_state.h"

#include "panel/edit/edit_panel.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/trace.h"
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The caption for pasting is there twice because the instrument menu and the sheet menu look it up
// under keys of their own.
constexpr TTextEntry kTexts[] = {
    {"trunsheet.menuitemtofront.caption", "Nach Vorne"},
    {"trunsheet.menuitemtoback.caption", "Nach Hinten"},
    {"trunsheet.menuitemcopy.caption", "Kopieren"},
    {"trunsheet.menuitempaste.caption", "Einfügen"},
    {"trunsheet.menuitemdelete.caption", "Löschen"},
    {"trunsheet.menuitemsheetpaste.caption", "Einfügen"},
    {"trunsheet.menuitemproperties.caption", "Eigenschaften"},
    {"trunsheet.menuiteminsert.caption", "Instrument Einfügen"},
};

// A frame around a marked image, 3 pixels outside it and 3 pixels wide; only the border is
// there, so the image shows through and clicks reach what lies below.
class TMarkFrame : public QWidget {
public:
    explicit TMarkFrame(QWidget* parent) : QWidget(parent) {
        // The mask opens only the inside; this attribute lets clicks through on the border as
        // well.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ToQColor(TEditState::kMarkColor));
        setPalette(pal);
    }

    // Example with d = 3: an image at 10,20 of 100 x 50 gets a frame at 7,17 of 106 x 56. The mask
    // then cuts out 100 x 50 at 3,3, exactly the image, and leaves the ring.
    void Place(const QRect& image) {
        constexpr int d = TEditState::kMarkDistance;
        const QRect r = image.adjusted(-d, -d, d, d);
        setGeometry(r);
        setMask(QRegion(0, 0, r.width(), r.height())
                    .subtracted(QRegion(d, d, r.width() - 2 * d, r.height() - 2 * d)));
    }
};

// A square on a corner or an edge of the single marked instrument; dragging it resizes.
class TResizeHandle : public QWidget {
public:
    // edges combines the side flags this handle drags: two for a corner, one for the middle of a
    // side. The cursor follows from them; the diagonal falls to the right for top-left and
    // bottom-right and rises for the other two corners.
    TResizeHandle(int edges, TEditState& state, QWidget* parent)
        : QWidget(parent), edges_(edges), state_(state) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::white);
        setPalette(pal);
        resize(TEditState::kHandleSize, TEditState::kHandleSize);
        const bool h = edges & (TEditState::kLeft | TEditState::kRight);
        const bool v = edges & (TEditState::kTop | TEditState::kBottom);
        const bool falling = edges == (TEditState::kLeft | TEditState::kTop) ||
                             edges == (TEditState::kRight | TEditState::kBottom);
        setCursor(h && v ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
                         : (h ? Qt::SizeHorCursor : Qt::SizeVerCursor));
    }
    int Edges() const { return edges_; }
    void Place(const QRect& image) {
        // Centres the handle on the first pixel outside the image, or on the middle of a side it
        // does not drag. For an image with left 100 and width 50 the centre is at x 99, 125 or
        // 150. left + width is used because QRect::right() lies one pixel further in.
        const int x = (edges_ & TEditState::kLeft)    ? image.left() - 1
                      : (edges_ & TEditState::kRight) ? image.left() + image.width()
                                                      : image.left() + image.width() / 2;
        const int y = (edges_ & TEditState::kTop)      ? image.top() - 1
                      : (edges_ & TEditState::kBottom) ? image.top() + image.height()
                                                       : image.top() + image.height() / 2;
        move(x - width() / 2, y - height() / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(ToQColor(0x404040));
        // A one-pixel outline drawn by drawRect reaches one pixel beyond the given width and
        // height, hence the -1.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Positions are passed in overlay coordinates because the handle itself moves during the
        // drag, which would shift its local ones.
        if (e->button() == Qt::LeftButton)
            state_.ResizeStart(edges_, mapToParent(e->position().toPoint()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // No button is checked here: ResizeMove ignores moves while no resize is under way.
        state_.ResizeMove(mapToParent(e->position().toPoint()), e->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            state_.ResizeEnd();
    }

private:
    int edges_;
    TEditState& state_;
};

// Clockwise from the top-left corner; PlaceHandles makes one handle per entry.
constexpr int kHandleEdges[] = {TEditState::kLeft | TEditState::kTop,     TEditState::kTop,
                                TEditState::kRight | TEditState::kTop,    TEditState::kRight,
                                TEditState::kRight | TEditState::kBottom, TEditState::kBottom,
                                TEditState::kLeft | TEditState::kBottom,  TEditState::kLeft};

// Truncation towards zero to a multiple of the grid, as integer division does.
int Snap(int v) {
    // With a grid of 10, 27 becomes 20 and -7 becomes 0.
    return v / TEditState::kGrid * TEditState::kGrid;
}

// Instruments stay where the sheet can show them: a drag past the top or left edge would leave
// an instrument that can no longer be clicked, and a coordinate above 9000 is not taken.
int ClampCoordinate(int v) {
    return std::clamp(v, 0, TPXElement::kMaxCoordinate);
}

} // namespace

QString EditText(std::string_view key) {
    return LookupText(kTexts, key);
}

std::unique_ptr<TEditHook> TEditState::Make(TRunSheet& run) {
    return std::make_unique<TEditState>(run);
}

TEditState* TEditState::Of(const TRunSheet& run) {
    // Null when the run page's edit hook is of another class.
    return dynamic_cast<TEditState*>(&run.Edit());
}

// The menus are children of the run page, which deletes them. Their actions start without text and
// get it from SetMenuTexts, so all of them must exist before that call.
TEditState::TEditState(TRunSheet& run) : run_(run) {
    instrumentMenu_ = new QMenu(&run);
    actToFront_ = instrumentMenu_->addAction(QString(), this, &TEditState::ToFront);
    actToBack_ = instrumentMenu_->addAction(QString(), this, &TEditState::ToBack);
    instrumentMenu_->addSeparator();
    actCopy_ = instrumentMenu_->addAction(QString(), this, [this] {
        Trace("CopyClick:TODO");
        TEditComp* image = MenuImage();
        TPXElement* e = image ? image->Element() : nullptr;
        // An instrument on a sheet that is no longer the current one is not copied.
        if (e && image->Overlay()->Sheet() == run_.CurrentSheet())
            Copy(*e);
    });
    // Without a point Paste looks for a free place; the sheet menu's entry below passes the point
    // where that menu was opened.
    actPaste_ = instrumentMenu_->addAction(QString(), this, [this] { Paste(); });
    instrumentMenu_->addSeparator();
    actDelete_ = instrumentMenu_->addAction(QString(), this, &TEditState::DeleteMarked);
    instrumentMenu_->addSeparator();
    actProperties_ = instrumentMenu_->addAction(QString(), this, [this] {
        TEditComp* image = MenuImage();
        if (TPXElement* e = image ? image->Element() : nullptr)
            Select({e});
    });
    sheetMenu_ = new QMenu(&run);
    actSheetPaste_ = sheetMenu_->addAction(QString(), this, [this] { Paste(sheetMenuPoint_); });
    sheetMenu_->addSeparator();
    insertMenu_ = sheetMenu_->addMenu(QString());
    // The run page is still being built: only the texts, no sheets yet.
    SetMenuTexts();
}

TEditState::~TEditState() {
    // The handles hold a reference to this state, so those still there have to go with it.
    ClearMarks();
}

void TEditState::LanguageChanged() {
    SetMenuTexts();
    // Instruments show new captions: the images of the shown sheet follow.
    if (TSheet* sheet = run_.CurrentSheet(); active_ && sheet)
        for (TEditComp* image : TEditPanel::Of(*sheet)->Images())
            image->Follow();
}

void TEditState::FillInsertMenu() {
    // Built when the menu opens: the instrument classes are registered after the run page.
    insertMenu_->clear();
    // Goes through the categories by number and so relies on Extended being the last one. A
    // separator is added only between two groups that have entries, so an empty category leaves no
    // double line.
    for (int c = 0; c <= int(TInstrumentCategory::Extended); ++c) {
        const auto classes = TInstrumentClasses::InCategory(TInstrumentCategory(c));
        if (!classes.empty() && !insertMenu_->isEmpty())
            insertMenu_->addSeparator();
        for (const TInstrumentClass* cls : classes)
            insertMenu_->addAction(cls->caption(), this,
                                   [this, cls] { AddInstrument(*cls, sheetMenuPoint_); });
    }
}

// Runs once from the constructor and again on a language change. A new menu action needs its line
// here, or it stays blank.
void TEditState::SetMenuTexts() {
    actToFront_->setText(EditText("trunsheet.menuitemtofront.caption"));
    actToBack_->setText(EditText("trunsheet.menuitemtoback.caption"));
    actCopy_->setText(EditText("trunsheet.menuitemcopy.caption"));
    actPaste_->setText(EditText("trunsheet.menuitempaste.caption"));
    actDelete_->setText(EditText("trunsheet.menuitemdelete.caption"));
    actSheetPaste_->setText(EditText("trunsheet.menuitemsheetpaste.caption"));
    actProperties_->setText(EditText("trunsheet.menuitemproperties.caption"));
    insertMenu_->setTitle(EditText("trunsheet.menuiteminsert.caption"));
}

// ---- overlays ----

TSheetEditHook* TEditState::SheetCreated(TSheet& sheet) {
    // The overlay is a child widget of the sheet's content and is deleted with it.
    return new TEditPanel(&sheet, *this);
}

void TEditState::SetOverlayActive(bool on) {
    if (on == active_)
        return;
    active_ = on;
    for (TSheet* sheet : run_.Sheets()) {
        // A sheet can be without an overlay. Showing one also refreshes its images, which puts
        // back any that an unfinished drag left away from their instruments.
        if (TEditPanel* overlay = TEditPanel::Of(*sheet)) {
            overlay->setVisible(on);
            if (on)
                overlay->raise();
        }
    }
    if (!on) {
        ClearMarks();
        // A drag under way ends here without being applied; the release that follows finds no
        // button held.
        leftDown_ = rightDown_ = false;
    }
}

void TEditState::SheetChanged() {
    // Marks belong to the overlay of the sheet being left, and the commands work on the current
    // sheet.
    ClearMarks();
    leftDown_ = rightDown_ = moved_ = false;
}

// ---- marks ----

void TEditState::Mark(TEditComp* image) {
    // A null image, a full list and an image already marked are passed over. A second entry for
    // the same image would stay behind when ImageDestroyed takes out the first.
    if (!image || int(marked_.size()) >= kMaxMarked ||
        std::find(marked_.begin(), marked_.end(), image) != marked_.end())
        return;
    marked_.push_back(image);
    auto* frame = new TMarkFrame(image->Overlay());
    frame->Place(image->geometry());
    frame->show();
    frame->raise();
    frames_.push_back(frame);
    // Comes last so that the handles are raised above the new frame. With a second mark this call
    // removes the handles instead.
    PlaceHandles();
}

// Frame and image leave at the same index, which keeps the two lists in step. The frame may
// already be gone with its overlay; its QPointer is then null and the delete does nothing.
void TEditState::UnmarkAt(size_t index) {
    delete frames_[index].data();
    frames_.erase(frames_.begin() + std::ptrdiff_t(index));
    marked_.erase(marked_.begin() + std::ptrdiff_t(index));
    PlaceHandles();
}

// Emits nothing: a caller that wants the property editor to let go has to emit SelectionChanged
// itself.
void TEditState::ClearMarks() {
    for (const QPointer<QWidget>& frame : frames_)
        delete frame.data();
    frames_.clear();
    marked_.clear();
    PlaceHandles();
}

void TEditState::MarkInstruments(const std::vector<TPXElement*>& elements) {
    // The given elements replace the marks. Null entries, instruments without an image
    // (sub-elements, for example) and those of other sheets are left out.
    ClearMarks();
    for (TPXElement* e : elements)
        if (e && e->selectionFrame && e->Sheet() == run_.CurrentSheet())
            Mark(e->selectionFrame);
}

// Also ends the hiding that PointerMove does during a drag, since frames and handles are shown
// again here.
void TEditState::FollowMarks() {
    for (size_t i = 0; i < marked_.size(); ++i) {
        auto* frame = static_cast<TMarkFrame*>(frames_[i].data());
        if (!frame)
            continue;
        frame->Place(marked_[i]->geometry());
        frame->show();
        frame->raise();
    }
    PlaceHandles();
    if (!marked_.empty())
        marked_.front()->Overlay()->update();
}

// Brings the handles in line with the marks. They are deleted when there is not exactly one mark,
// when the overlay that carried them is gone or when the mark is on another overlay, and made anew
// when needed. Going from one mark to two and back thus gives a fresh set. Call it after each
// change of marked_.
void TEditState::PlaceHandles() {
    QWidget* overlay = marked_.size() == 1 ? marked_.front()->Overlay() : nullptr;
    if (!handles_.empty() && (!overlay || !handles_.front() || handles_.front()->parentWidget() != overlay)) {
        for (const QPointer<QWidget>& h : handles_)
            delete h.data();
        handles_.clear();
    }
    if (!overlay)
        return;
    if (handles_.empty())
        for (int edges : kHandleEdges)
            handles_.push_back(new TResizeHandle(edges, *this, overlay));
    for (const QPointer<QWidget>& h : handles_) {
        static_cast<TResizeHandle*>(h.data())->Place(marked_.front()->geometry());
        h->show();
        h->raise();
    }
}

// Handles hidden during a drag are included; only those already destroyed are left out.
std::vector<QWidget*> TEditState::ResizeHandles() const {
    std::vector<QWidget*> shown;
    for (const QPointer<QWidget>& h : handles_)
        if (h)
            shown.push_back(h.data());
    return shown;
}

// Keeps the bounds and the pointer position of the press, from which every later move is
// calculated, so rounding does not add up. A resizeEdges_ other than zero means a resize is under
// way. The selection is reported as empty until ResizeEnd reports it again.
void TEditState::ResizeStart(int edges, QPoint pos) {
    if (!active_ || marked_.size() != 1)
        return;
    resizeEdges_ = edges;
    resizeFrom_ = marked_.front()->geometry();
    resizePress_ = pos;
    emit SelectionChanged(nullptr);
}

void TEditState::ResizeMove(QPoint pos, Qt::KeyboardModifiers modifiers) {
    if (!resizeEdges_ || marked_.size() != 1)
        return;
    const QPoint d = pos - resizePress_;
    int left = resizeFrom_.left(), top = resizeFrom_.top();
    // right and bottom are the first pixels outside, so right - left is the width without a
    // correction.
    int right = left + resizeFrom_.width(), bottom = top + resizeFrom_.height();
    const bool snap = modifiers & Qt::ControlModifier;
    // With Ctrl a dragged edge goes to the nearest grid line, unlike Snap, which cuts off. With a
    // grid of 10, 27 gives 30 and 24 gives 20.
    const auto moved = [snap](int v) { return snap ? (v + kGrid / 2) / kGrid * kGrid : v; };
    // An edge stops at the smallest size before the opposite one, so the rectangle cannot turn
    // inside out.
    if (resizeEdges_ & kLeft)
        left = std::min(moved(left + d.x()), right - kMinSize);
    if (resizeEdges_ & kRight)
        right = std::max(moved(right + d.x()), left + kMinSize);
    if (resizeEdges_ & kTop)
        top = std::min(moved(top + d.y()), bottom - kMinSize);
    if (resizeEdges_ & kBottom)
        bottom = std::max(moved(bottom + d.y()), top + kMinSize);
    // Empty starting bounds are left out because the ratio and the scales divide by their sides.
    if ((modifiers & Qt::ShiftModifier) && !resizeFrom_.isEmpty()) {
        // The ratio of the sides stays: the side dragged further decides, the other follows
        // on the side away from the anchor.
        const double ratio = double(resizeFrom_.width()) / resizeFrom_.height();
        const bool horizontal = resizeEdges_ & (kLeft | kRight), vertical = resizeEdges_ & (kTop | kBottom);
        // Example: 200 x 100 dragged at the bottom-right corner by 100,10 gives sx = 1.5 and sy =
        // 1.1. The width decides, and the height becomes 300 / 2 = 150 with the top staying in
        // place. A handle on one side leaves no choice: its own direction decides.
        const double sx = double(right - left) / resizeFrom_.width();
        const double sy = double(bottom - top) / resizeFrom_.height();
        if (horizontal && (!vertical || sx >= sy)) {
            const int h = std::max(kMinSize, int(std::lround((right - left) / ratio)));
            if (resizeEdges_ & kTop)
                top = bottom - h;
            else
                bottom = top + h;
        } else {
            const int w = std::max(kMinSize, int(std::lround((bottom - top) * ratio)));
            if (resizeEdges_ & kLeft)
                left = right - w;
            else
                right = left + w;
        }
    }
    // The clamp comes before the width is taken, so a left edge dragged to -20 stops at 0 while
    // the right edge stays where it is.
    left = ClampCoordinate(left);
    top = ClampCoordinate(top);
    TEditComp* image = marked_.front();
    // Only the image changes size here; the instrument gets the bounds in ResizeEnd.
    image->setGeometry(left, top, std::max(kMinSize, right - left), std::max(kMinSize, bottom - top));
    FollowMarks();
}

void TEditState::ResizeEnd() {
    if (!resizeEdges_)
        return;
    // Cleared first, so a move that arrives later does nothing.
    resizeEdges_ = 0;
    if (marked_.size() != 1)
        return;
    // A click on a handle without a drag leaves the bounds equal and does not count as an edit.
    if (marked_.front()->geometry() != resizeFrom_)
        ApplyBounds({marked_.front()->geometry()});
    emit SelectionChanged(marked_.front()->Element());
    FocusSheet();
}

void TEditState::RaiseMarkFrames() {
    for (const QPointer<QWidget>& frame : frames_)
        if (frame)
            frame->raise();
}

// Called from the image's destructor, so the pointer is only compared and not used to reach the
// image. An image that is not marked needs nothing.
void TEditState::ImageDestroyed(TEditComp* image) {
    const auto it = std::find(marked_.begin(), marked_.end(), image);
    if (it != marked_.end())
        UnmarkAt(size_t(it - marked_.begin()));
}

void TEditState::DeleteMarked() {
    if (marked_.empty())
        return;
    // The property editor lets go of the instrument before it goes.
    emit SelectionChanged(nullptr);
    Trace("clear markrect");
    // Collected before ClearMarks empties the list. QPointers become null if deleting one
    // instrument takes another along, so none is deleted twice.
    std::vector<QPointer<TPXElement>> doomed;
    for (TEditComp* image : marked_)
        doomed.emplace_back(image->Element());
    const size_t count = marked_.size();
    // The marks go before the instruments. Otherwise each deletion would unmark its image through
    // ImageDestroyed, and handles would be built for the last one left.
    ClearMarks();
    Trace("clear PXelems");
    if (TraceEnabled())
        Trace("QtyMarked:", std::to_string(count));
    for (const QPointer<TPXElement>& e : doomed)
        delete e.data();
    if (TSheet* sheet = run_.CurrentSheet())
        sheet->UpdateExtent();
    Trace("clear done");
    NoteEdit();
}

// ---- commands ----

bool TEditState::Copy(TPXElement& element) {
    return clipboard_.Copy(element);
}

// The instruments go out in the order they were marked, which decides the one that the clipboard's
// single format holds. False means the clipboard was left untouched.
bool TEditState::CopyMarked() {
    std::vector<TPXElement*> elements;
    for (TEditComp* image : marked_)
        if (TPXElement* e = image->Element())
            elements.push_back(e);
    return clipboard_.Copy(elements);
}

void TEditState::CutMarked() {
    // Nothing is deleted that did not reach the clipboard.
    if (CopyMarked())
        DeleteMarked();
}

// Only a single instrument is reported as the selection; several, or none, are reported as null.
void TEditState::Select(const std::vector<TPXElement*>& elements) {
    MarkInstruments(elements);
    emit HideChannelList();
    emit SelectionChanged(elements.size() == 1 ? elements.front() : nullptr);
}

// Finds the first place on the grid within the visible part of the sheet where size overlaps no
// instrument. except names instruments already on the sheet that are themselves being placed and
// so must not block the search.
QPoint TEditState::FreePlace(QSize size, const std::vector<TPXElement*>& except) const {
    const TSheet* sheet = run_.CurrentSheet();
    if (!sheet)
        return {};
    // The scroll positions turn view coordinates into those of the content, in which the
    // instruments lie.
    const QPoint origin(sheet->horizontalScrollBar()->value(), sheet->verticalScrollBar()->value());
    const QSize view = sheet->viewport()->size();
    std::vector<QRect> taken;
    for (const TPXElement* e : sheet->Instruments())
        if (!e->subElement && std::find(except.begin(), except.end(), e) == except.end())
            taken.push_back(e->geometry());
    // Rows first, so the place is the upper-left-most one; an instrument larger than the view
    // is tried at the view's corner only.
    const int right = std::max(0, view.width() - size.width());
    // The last place that still fits: a view 200 high and an instrument 50 high give 150.
    const int bottom = std::max(0, view.height() - size.height());
    for (int y = 0; y <= bottom; y += kGrid)
        for (int x = 0; x <= right; x += kGrid) {
            const QRect place(origin + QPoint(x, y), size);
            if (std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(place); }))
                return place.topLeft();
        }
    // With no free place left the instrument goes to the view's corner, over whatever is there.
    return origin;
}

TPXElement* TEditState::Paste(std::optional<QPoint> at) {
    TSheet* sheet = run_.CurrentSheet();
    if (!sheet)
        return nullptr;
    // The copies arrive with their common top-left corner at 0,0, so adding the target moves the
    // group as a whole. Members at 0,0 and 30,40 with target 100,50 land at 100,50 and 130,90.
    const std::vector<TPXElement*> pasted = clipboard_.PasteAll(*sheet);
    if (pasted.empty())
        return nullptr;
    // The group's size decides the free place; its own members do not take room.
    QRect group;
    for (const TPXElement* e : pasted)
        group |= e->geometry();
    QPoint target;
    if (at) {
        target = *at;
    } else {
        target = FreePlace(group.size(), pasted);
    }
    for (TPXElement* e : pasted) {
        int x = ClampCoordinate(e->x() + target.x()), y = ClampCoordinate(e->y() + target.y());
        e->SetLeft(x);
        e->SetTop(y);
    }
    sheet->UpdateExtent();
    Select(pasted);
    NoteEdit();
    return pasted.front();
}

TPXElement* TEditState::AddInstrument(const TInstrumentClass& cls, std::optional<QPoint> at) {
    TSheet* sheet = run_.CurrentSheet();
    if (!sheet || !cls.factory)
        return nullptr;
    TPXElement* e = cls.factory(sheet);
    if (!e)
        return nullptr;
    // Comes before the place is searched, because FreePlace goes by the size the instrument has
    // then.
    e->TakeNewDefaults();
    // The new instrument is excluded from the search, or it could block the place it stands on.
    QPoint place = at ? *at : FreePlace(e->size(), {e});
    int x = ClampCoordinate(place.x()), y = ClampCoordinate(place.y());
    e->SetLeft(x);
    e->SetTop(y);
    sheet->UpdateExtent();
    Select({e});
    NoteEdit();
    return e;
}

// The order is kept in three places: the instrument's widget, the sheet's list and the image on
// the overlay. All three change together, or edit mode would show another stacking than the
// running sheet.
void TEditState::ToFront() {
    TEditComp* image = MenuImage();
    TPXElement* e = image ? image->Element() : nullptr;
    if (!e)
        return;
    TEditPanel* overlay = image->Overlay();
    e->raise();
    overlay->Sheet()->MoveInstrument(e, true);
    image->raise();
    // Raising the instrument put it above the overlay, where it would show through and take the
    // mouse.
    overlay->raise();
    // The raised image would otherwise cover parts of the frames around its neighbours.
    RaiseMarkFrames();
    NoteEdit();
}

void TEditState::ToBack() {
    TEditComp* image = MenuImage();
    TPXElement* e = image ? image->Element() : nullptr;
    if (!e)
        return;
    TEditPanel* overlay = image->Overlay();
    e->lower();
    overlay->Sheet()->MoveInstrument(e, false);
    image->lower();
    overlay->raise();
    NoteEdit();
}

// ---- keys ----

bool TEditState::KeyPress(QKeyEvent* event) {
    if (!active_)
        return false;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Comes before the test for marks because pasting needs none.
    if (ctrl && event->key() == Qt::Key_V) {
        Paste();
        return true;
    }
    // Without a mark the arrow keys and Delete are not taken.
    if (marked_.empty())
        return false;
    switch (event->key()) {
    case Qt::Key_C:
        if (!ctrl)
            return false;
        CopyMarked();
        return true;
    case Qt::Key_X:
        if (!ctrl)
            return false;
        CutMarked();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        Nudge(event->key());
        return true;
    case Qt::Key_Delete:
        DeleteMarked();
        return true;
    default:
        return false;
    }
}

void TEditState::Nudge(int key) {
    std::vector<QRect> bounds;
    for (TEditComp* image : marked_) {
        QRect r = image->geometry();
        switch (key) {
        case Qt::Key_Left:
            // The -1 makes an edge already on a grid line go on to the next. With a grid of 10, 27
            // goes to 20, 20 to 10, and 0 stays at 0 since -1 is cut to 0.
            r.moveLeft(Snap(r.left() - 1));
            break;
        case Qt::Key_Right:
            // With a grid of 10, 27 and 20 both go to 30.
            r.moveLeft(Snap(r.left()) + kGrid);
            break;
        case Qt::Key_Up:
            r.moveTop(Snap(r.top() - 1));
            break;
        default:
            r.moveTop(Snap(r.top()) + kGrid);
            break;
        }
        image->move(r.topLeft());
        bounds.push_back(r);
    }
    ApplyBounds(bounds);
}

// bounds[i] belongs to marked_[i], so callers fill the list in the order of marked_. Every
// position and size change made with mouse or arrow keys reaches the instruments here.
void TEditState::ApplyBounds(const std::vector<QRect>& bounds) {
    // The bounds are read before any instrument moves: each move makes its image follow.
    for (size_t i = 0; i < marked_.size() && i < bounds.size(); ++i) {
        TPXElement* e = marked_[i]->Element();
        if (!e)
            continue;
        int left = bounds[i].left(), top = bounds[i].top();
        int width = bounds[i].width(), height = bounds[i].height();
        e->SetLeft(left);
        e->SetTop(top);
        e->SetWidth(width);
        e->SetHeight(height);
        // A property editor showing it shows where it went (arrow keys leave no other trace).
        emit e->PropertiesChanged();
    }
    // A value the instrument refused leaves the image where the instrument is.
    for (TEditComp* image : marked_)
        image->Follow();
    FollowMarks();
    NoteEdit();
}

// ---- mouse ----

void TEditState::FocusSheet() {
    if (TSheet* sheet = run_.CurrentSheet())
        sheet->setFocus();
}

void TEditState::ImagePress(TEditComp* image, QMouseEvent* event) {
    if (!active_)
        return;
    FocusSheet();
    // Without Ctrl the pressed image becomes the only mark. With Ctrl it joins the others, and one
    // already marked stays marked.
    if (!(event->modifiers() & Qt::ControlModifier))
        ClearMarks();
    Mark(image);
    leftDown_ = event->button() == Qt::LeftButton;
    rightDown_ = event->button() == Qt::RightButton;
    // Kept in overlay coordinates, the same that PointerMove receives.
    pressPoint_ = image->mapToParent(event->position().toPoint());
    pressImage_ = image;
    moved_ = false;
}

// Sets no button flag, which is how PointerRelease recognises a press on the free overlay.
void TEditState::OverlayPress(QMouseEvent*) {
    if (!active_)
        return;
    ClearMarks();
    emit SelectionChanged(nullptr);
    emit HideChannelList();
    FocusSheet();
}

void TEditState::PointerMove(QPoint pos, Qt::KeyboardModifiers modifiers) {
    if (marked_.empty() || !(leftDown_ || rightDown_))
        return;
    const QPoint offset = pos - pressPoint_;
    // Small jitters during a click do not count as a drag. Once past the threshold moved_ stays
    // set, even if the pointer returns, so the signals go out once per drag.
    if (!moved_ && (std::abs(offset.x()) >= kMoveThreshold || std::abs(offset.y()) >= kMoveThreshold)) {
        moved_ = true;
        emit SelectionChanged(nullptr);
        emit HideChannelList();
    }
    // A right-button drag moves nothing, but moved_ keeps the menu from opening at its end.
    if (!leftDown_ || !moved_)
        return;
    const bool snap = modifiers & Qt::ControlModifier;
    for (TEditComp* image : marked_) {
        const TPXElement* e = image->Element();
        if (!e)
            continue;
        // The instrument stays put until the release, so its position plus the whole offset gives
        // the place without adding up steps. An instrument at x 40, pressed at 50 and dragged to
        // 73, shows at 63, or at 60 with Ctrl and a grid of 10.
        int x = e->x() + offset.x(), y = e->y() + offset.y();
        if (snap) {
            x = Snap(x);
            y = Snap(y);
        }
        image->move(ClampCoordinate(x), ClampCoordinate(y));
    }
    // Frames and handles would stay at the old place, so they are hidden until FollowMarks shows
    // them again.
    for (const QPointer<QWidget>& frame : frames_)
        if (frame)
            frame->hide();
    for (const QPointer<QWidget>& h : handles_)
        if (h)
            h->hide();
}

void TEditState::PointerRelease(QMouseEvent* event) {
    if (!active_)
        return;
    if (!leftDown_ && !rightDown_) {
        // A release that ends a press on the free overlay.
        if (event->button() == Qt::RightButton) {
            // New and pasted instruments land where the menu was opened.
            if (TSheet* sheet = run_.CurrentSheet())
                sheetMenuPoint_ = sheet->Content()->mapFromGlobal(event->globalPosition().toPoint());
            FillInsertMenu();
            // popup returns at once, so the point has to be kept for the action chosen later.
            sheetMenu_->popup(event->globalPosition().toPoint());
        }
        return;
    }
    // Shows the frames and handles again, whichever case follows.
    FollowMarks();
    if (leftDown_ && moved_) {
        std::vector<QRect> bounds;
        for (TEditComp* image : marked_)
            bounds.push_back(image->geometry());
        // The images already stand where they were dropped; here the instruments take over those
        // places.
        ApplyBounds(bounds);
    } else if (leftDown_) {
        emit HideChannelList();
        // A plain left click reports its instrument only now, since the press could still have
        // become a drag.
        emit SelectionChanged(marked_.size() == 1 ? marked_.front()->Element() : nullptr);
    } else if (!moved_) {
        emit SelectionChanged(nullptr);
        emit HideChannelList();
        // The image is remembered apart from the press because the menu's actions run after this
        // method has returned.
        menuImage_ = pressImage_;
        Trace("Rightclick");
        instrumentMenu_->popup(event->globalPosition().toPoint());
    }
    leftDown_ = rightDown_ = false;
    FocusSheet();
}
