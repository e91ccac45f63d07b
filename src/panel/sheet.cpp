/*
 * Keeps one scrollable page of instruments together with the colour and picture painted behind
 * them. The background setters store a value and mark what is stale; Apply then reads the file or
 * only rescales, at once or, while the project loads, when the sheet's section has been read.
 * Painting uses just the finished scaled copy, so a repaint costs no scaling. The instrument list
 * gives the order for deletion, stacking and equal places in the Tab order, and the top-level
 * instruments in it set the size of the scrolled area.
 */
#include "panel/sheet.h"

#include "codec/file_names.h"
#include "panel/chrome.h"
#include "panel/edit_hook.h"
#include "panel/element.h"
#include "panel/image_file.h"
#include "panel/sheet_tab_bar.h"
#include "protocol/trace.h"
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The scrolled widget of a sheet: instruments are its children; it paints the background.
class TSheetContent : public QWidget {
public:
    TSheetContent(TSheet* sheet) : sheet_(sheet) {}

protected:
    void paintEvent(QPaintEvent*) override { sheet_->PaintBackground(this); }

private:
    TSheet* sheet_;
};

namespace {
QSize ScreenSize() {
    // There may be no primary screen, in which case a fixed size serves as the starting target
    // size.
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->size();
    return QSize(1024, 768);
}
} // namespace

// ---- background ----

TSheetBckgnd::TSheetBckgnd(TSheet* sheet) : sheet_(sheet) {
    const QSize s = ScreenSize();
    picWidth_ = s.width();
    picHeight_ = s.height();
}

void TSheetBckgnd::Repaint() {
    if (sheet_ && sheet_->Content())
        sheet_->Content()->update();
}

void TSheetBckgnd::SetBckColor(TColor& v) {
    bckColor_ = v;
    Repaint();
}

void TSheetBckgnd::SetEditColor(TColor& v) {
    editColor_ = v;
    Repaint();
    // The tab bar gets the colour of the shown sheet, not of this one, so recolouring a hidden
    // sheet leaves the bar as it was. There may be no current sheet yet.
    if (sheet_)
        if (TSheet* current = sheet_->Page().CurrentSheet())
            sheet_->Page().TabBar()->SetTabColor(current->Background().EditColor());
}

void TSheetBckgnd::SetPicMode(int& v) {
    if (v == picMode_)
        return;
    picMode_ = v;
    rescale_ = true;
    if (!Deferred())
        Apply();
}

void TSheetBckgnd::SetPicFile(std::string& v) {
    picFile_ = v;
    // Unlike the mode, an unchanged name is not skipped: setting the same file again reads it from
    // disk again.
    reload_ = true;
    if (!Deferred())
        Apply();
}

void TSheetBckgnd::SetPicWidth(int& v) {
    // A larger value is dropped and the old width stays. Zero or less is stored, and a mode that
    // uses the width then shows no picture.
    if (v > 9000)
        return;
    picWidth_ = v;
    rescale_ = true;
    if (!Deferred())
        Apply();
}

void TSheetBckgnd::SetPicHeight(int& v) {
    if (v > 9000)
        return;
    picHeight_ = v;
    rescale_ = true;
    if (!Deferred())
        Apply();
}

void TSheetBckgnd::GetShownWidth(int& v) const {
    // In these two modes the width follows from the picture, so the result of the last scaling is
    // reported; it is 0 until a picture has been scaled.
    v = (picMode_ == kFixHeight || picMode_ == kOriginal) ? shownWidth_ : picWidth_;
}

void TSheetBckgnd::GetShownHeight(int& v) const {
    v = (picMode_ == kFixWidth || picMode_ == kOriginal) ? shownHeight_ : picHeight_;
}

bool TSheetBckgnd::Deferred() const {
    return sheet_ && sheet_->Page().Loading();
}

void TSheetBckgnd::Apply() {
    // Reloading comes first because LoadPicture ends in Rescale, which covers a pending size
    // change too.
    if (reload_)
        LoadPicture();
    else if (rescale_)
        Rescale();
    else
        return;
    // Cleared even when loading failed, so a missing file is not tried again until its name is set
    // again.
    reload_ = rescale_ = false;
    Repaint();
}

QSize TSheetBckgnd::ShownSize(QSize source) const {
    // Far beyond any size allowed, but still a number a size can hold.
    auto side = [](double x) { return int(std::nearbyint(std::clamp(x, 0.0, 1e6))); };
    // Width over height as a double, since integer division would lose the fraction. With a 1600 x
    // 1200 source and a fixed width of 1024 the ratio is 1.333 and the height 768. A 4000 x 10
    // source at width 100 gives 0.25, which rounds to 0 and so counts as empty.
    const double ratio = double(source.width()) / double(source.height());
    switch (picMode_) {
    case kStretch:
        return {picWidth_, picHeight_};
    case kFixWidth:
        return {picWidth_, side(picWidth_ / ratio)};
    case kFixHeight:
        return {side(picHeight_ * ratio), picHeight_};
    default:
        return source;
    }
}

void TSheetBckgnd::LoadPicture() {
    // The old picture and its share of the budget go first, so they do not count against the new
    // one. Every early return below therefore leaves the sheet without a picture.
    picture_ = QImage();
    image_ = QImage();
    lease_.Release();
    if (picFile_.empty() || !sheet_)
        return;
    // Names chosen inside the project directory are stored relative to it.
    const std::string path = ResolveFileName(picFile_, sheet_->Page().ProjectDirectory());
    TBudgetImage loaded = LoadBudgetImage(sheet_->Page().ImageBudget(), picFile_, path,
                                          [this](QSize source) { return ShownSize(source); });
    if (loaded.image.isNull()) {
        Trace("TPXPicture.LoadPicture: Datei konnte nicht geladen werden");
        return;
    }
    picture_ = std::move(loaded.image);
    // The lease and the pixel size must be in place before Rescale, which calculates and claims
    // with both.
    lease_ = std::move(loaded.lease);
    bytesPerPixel_ = loaded.bytesPerPixel;
    Rescale();
}

void TSheetBckgnd::Rescale() {
    if (picture_.isNull())
        return;
    // Scaling starts from the full picture, never from the previous copy, so repeated size changes
    // do not add up to a loss of quality.
    const QSize shown = ShownSize(picture_.size());
    shownWidth_ = shown.width();
    shownHeight_ = shown.height();
    if (TraceEnabled())
        Trace("ResizePicture:W/H:", std::to_string(shownWidth_) + "/" + std::to_string(shownHeight_));
    image_ = QImage();
    const std::int64_t own = ImageBytes(picture_.size(), bytesPerPixel_);
    // A target size below one pixel leaves no image rather than a degenerate one.
    if (shown.isEmpty() || !sheet_) {
        // The lease covers picture and copy together; without a copy it is cut back to the
        // picture's own bytes.
        lease_.Resize(own);
        return;
    }
    // The copy is counted before it is made; a refused size keeps the picture for a later size.
    if (!ClaimImage(sheet_->Page().ImageBudget(), lease_, picFile_, picture_.size(), bytesPerPixel_, shown)) {
        lease_.Resize(own);
        return;
    }
    image_ = picture_.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TSheetBckgnd::Reset() {
    picMode_ = kFixWidth;
    picFile_.clear();
    picture_ = QImage();
    image_ = QImage();
    lease_.Release();
    // Pending work is dropped as well, so a later Apply does not act on settings from before the
    // reset.
    reload_ = rescale_ = false;
    shownWidth_ = shownHeight_ = 0;
    bckColor_ = px_color::kSheetRun;
    editColor_ = px_color::kSheetEdit;
    const QSize s = ScreenSize();
    picWidth_ = s.width();
    picHeight_ = s.height();
    if (sheet_)
        sheet_->Page().TabBar()->SetTabColor(editColor_);
    Repaint();
}

// ---- sheet ----

namespace {

// The platform style draws a light handle in a darker groove; over a light sheet the handle
// vanishes and the short groove below it reads as a small handle at the wrong end. A dark handle
// in a light groove shows where the view is.
QString SheetScrollBarStyle() {
    return QString("QScrollBar { background: #e4e4e4; border: none; }"
                   "QScrollBar:vertical { width: %1px; }"
                   "QScrollBar:horizontal { height: %1px; }"
                   "QScrollBar::handle { background: #8a8a8a; border-radius: 4px; margin: 2px; }"
                   "QScrollBar::handle:hover { background: #6e6e6e; }"
                   "QScrollBar::handle:vertical { min-height: 32px; }"
                   "QScrollBar::handle:horizontal { min-width: 32px; }"
                   "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                   "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
        .arg(TSheet::kScrollBarWidth);
}

} // namespace

TSheet::TSheet(TSheetHost& host, QWidget* page)
    : QScrollArea(page), host_(host), content_(new TSheetContent(this)), background_(this) {
    setFrameShape(QFrame::NoFrame);
    // The scroll area must not resize the content itself; UpdateExtent decides its size.
    setWidgetResizable(false);
    setWidget(content_);
    // What the instruments leave to the palette looks as the project was made, whatever the
    // colour scheme of the program around it.
    chrome::KeepLight(this);
    const QString style = SheetScrollBarStyle();
    // Set on the bars alone: a style sheet on the sheet would also reach the instruments inside
    // it.
    verticalScrollBar()->setStyleSheet(style);
    horizontalScrollBar()->setStyleSheet(style);
    // An explicit hide keeps the sheet hidden when its parent page is shown.
    hide();
    editOverlay_ = host.Edit().SheetCreated(*this);
}

TSheet::~TSheet() {
    // Must happen here, while the list and the host reference still exist; the base class would
    // delete the content's children only after these members are gone.
    DeleteAllInstruments();
    // The overlay goes with the content, after this destructor.
    editOverlay_ = nullptr;
}

void TSheet::AddInstrument(TPXElement* element) {
    instruments_.push_back(element);
    if (editOverlay_)
        editOverlay_->InstrumentAdded(element);
}

void TSheet::RemoveInstrument(TPXElement* element) {
    std::erase(instruments_, element);
    if (editOverlay_)
        editOverlay_->InstrumentRemoved(element);
}

void TSheet::MoveInstrument(TPXElement* element, bool toFront) {
    const auto it = std::find(instruments_.begin(), instruments_.end(), element);
    if (it == instruments_.end())
        return;
    // Rotating keeps the order of the others. With A B C D, moving B to the front gives A C D B,
    // and to the back B A C D.
    if (toFront)
        std::rotate(it, it + 1, instruments_.end());
    else
        std::rotate(instruments_.begin(), it, it + 1);
}

void TSheet::DeleteAllInstruments() {
    // Works on a copy, because a deleted instrument may take itself out of the list through
    // RemoveInstrument. Sub-elements are left out, as their owners delete them and a second delete
    // would crash.
    std::vector<TPXElement*> topLevel;
    for (TPXElement* e : instruments_)
        if (!e->subElement)
            topLevel.push_back(e);
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it)
        delete *it;
    instruments_.clear();
}

void TSheet::GetName(std::string& v) const {
    const auto& sheets = host_.Sheets();
    const auto it = std::find(sheets.begin(), sheets.end(), this);
    v = host_.TabBar()->Caption(int(it - sheets.begin())).toStdString();
}

void TSheet::SetName(std::string& v) {
    const auto& sheets = host_.Sheets();
    const auto it = std::find(sheets.begin(), sheets.end(), this);
    // A sheet that is not in the host's list has no tab, so the name is ignored.
    if (it != sheets.end())
        host_.TabBar()->SetCaption(int(it - sheets.begin()), QString::fromStdString(v));
}

void TSheet::SetEditMode(bool on) {
    if (editMode_ == on)
        return;
    // Changes the painted colour only. ArrangeFocus reads this flag, so it has to be called after
    // the change for the controls to follow.
    editMode_ = on;
    content_->update();
}

void TSheet::ArrangeFocus() {
    static constexpr const char* kRunFocus = "panelyxRunFocus";
    std::vector<TPXElement*> placed;
    for (TPXElement* e : instruments_)
        if (!e->subElement)
            placed.push_back(e);
    // Rows are compared by exact y: a control at y 10, x 300 comes before one at y 11, x 5. At
    // equal places the list order stays.
    std::stable_sort(placed.begin(), placed.end(), [](const TPXElement* a, const TPXElement* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QWidget* last = nullptr;
    for (TPXElement* e : placed)
        for (QWidget* w : e->findChildren<QWidget*>()) {
            if (editMode_) {
                // A second call in edit mode finds NoFocus and skips the control, so the saved
                // policy is not overwritten.
                if (w->focusPolicy() != Qt::NoFocus) {
                    w->setProperty(kRunFocus, int(w->focusPolicy()));
                    w->setFocusPolicy(Qt::NoFocus);
                }
                continue;
            }
            if (const QVariant kept = w->property(kRunFocus); kept.isValid()) {
                w->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
                // An invalid value removes the property, so a policy changed later in run mode is
                // not undone by the next call.
                w->setProperty(kRunFocus, QVariant());
            }
            // Controls that take focus by click only, or not at all, stay out of the chain.
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (last)
                QWidget::setTabOrder(last, w);
            last = w;
        }
}

void TSheet::UpdateExtent() {
    // Starting from the visible area keeps the content at least that large, so the background
    // fills the view. With an 800 x 600 view and an instrument at x 700, 200 wide, the content
    // becomes 900 wide; it shrinks again once that instrument is gone and this runs.
    int right = viewport()->width(), bottom = viewport()->height();
    for (TPXElement* e : instruments_)
        if (!e->subElement) {
            right = std::max(right, e->x() + e->width());
            bottom = std::max(bottom, e->y() + e->height());
        }
    if (content_->size() != QSize(right, bottom))
        content_->resize(right, bottom);
}

void TSheet::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The minimum content size depends on the view, so it is worked out again on each resize.
    UpdateExtent();
}

void TSheet::keyPressEvent(QKeyEvent* event) {
    if (host_.Edit().KeyPress(event))
        return;
    QScrollArea::keyPressEvent(event);
}

void TSheet::PaintBackground(QWidget* target) {
    QPainter p(target);
    // The colour fills the whole area first, as the picture may be missing, smaller than the
    // content or partly transparent.
    p.fillRect(target->rect(), ToQColor(editMode_ ? background_.EditColor() : background_.BckColor()));
    const QImage& img = background_.Image();
    if (!img.isNull())
        p.drawImage(0, 0, img); // 1:1 at the top-left, clipped by the widget
}
