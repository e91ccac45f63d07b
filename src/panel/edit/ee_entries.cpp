/*
 * Holds the shared ground of the property rows. An entry stores neither the object nor, unless it
 * is indexed, the index it edits: both are asked from its host at each use. Values come in through
 * an accessor's get, and user input goes out through its set, followed by AfterSet, which
 * refreshes the row or the whole list. The colour and font dialogs sit behind replaceable
 * functions, and the small builders place child controls at common heights.
 */
#include "panel/edit/ee_entries.h"

#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/edit/ee_entry_dialogs.h"
#include "panel/edit/ee_host.h"
#include "panel/element.h"
#include "panel/fl_font.h"
#include "panel/plain_text.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

// The base entry, the colour swatch, the headings and the helpers shared with listings; each
// kind of entry in a file of its own (ee_entries_*.cpp), along the sections of ee_entries.h.

namespace {

// Longest heading in characters; TEEETitel cuts off the rest.
constexpr int kMaxTitle = 32;

} // namespace

// Returns a reference to the one stored function, so that SetEntryDialogs can assign through it
// and later callers get the replacement.
TColorDialogFn& EntryColorDialog() {
    static TColorDialogFn dialog = [](QWidget* parent, uint32_t& color) {
        const QColor c = QColorDialog::getColor(ToQColor(color), parent);
        // A cancelled dialog is reported as an invalid colour; the caller's value then stays as it
        // was.
        if (!c.isValid())
            return false;
        color = FromQColor(c);
        return true;
    };
    return dialog;
}

TFontDialogFn& EntryFontDialog() {
    static TFontDialogFn dialog = [](QWidget* parent, TFLFont& font) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, FLFontToQFont(font), parent);
        if (!ok)
            return false;
        font = QFontToFLFont(f, font.color); // the dialog does not choose the colour
        return true;
    };
    return dialog;
}

QIcon EEArrowIcon(bool right) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it must be cleared before the triangle is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x60, 0x90));
    QPolygonF tri;
    // The left arrow mirrors the right one in the 16 pixel square: x becomes 16 - x, so 5 turns
    // into 11 and 12 into 4.
    if (right)
        tri << QPointF(5, 3) << QPointF(12, 8) << QPointF(5, 13);
    else
        tri << QPointF(11, 3) << QPointF(4, 8) << QPointF(11, 13);
    p.drawPolygon(tri);
    return QIcon(pm);
}

// ---- helpers ----

void SetEntryDialogs(TColorDialogFn color, TFontDialogFn font) {
    // An empty function keeps the dialog in use, so either one can be replaced alone.
    if (color)
        EntryColorDialog() = std::move(color);
    if (font)
        EntryFontDialog() = std::move(font);
}

// ---- swatch ----

TEEColorSwatch::TEEColorSwatch(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TEEColorSwatch::SetColor(uint32_t color) {
    if (color_ != color) {
        color_ = color;
        update();
    }
}

void TEEColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(BorderColor()));
    p.fillRect(rect().adjusted(2, 2, -2, -2), ToQColor(color_));
}

void TEEColorSwatch::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void TEEColorSwatch::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void TEEColorSwatch::mouseReleaseEvent(QMouseEvent*) {
    emit clicked();
}

// ---- base ----

TEEEintrag::TEEEintrag(QWidget* parent, int height) : QWidget(parent) {
    resize(kWidth, height);
}

// An indexed entry keeps its own fixed index; others follow the host's current one, or use 0
// without a host.
int TEEEintrag::AccessIndex() const {
    if (indexed_)
        return index_;
    return host_ ? host_->CurrentIndex() : 0;
}

void TEEEintrag::Refresh(TFLObject&) {}

void TEEEintrag::Apply(TFLObject&) {}

void TEEEintrag::SetCaption(const QString& caption) {
    if (caption_)
        caption_->setText(caption);
}

QString TEEEintrag::Caption() const {
    return caption_ ? caption_->text() : QString();
}

// An entry without a rule is shown for every object.
bool TEEEintrag::ShownFor(TFLObject& obj) const {
    return !shownRule_ || shownRule_(obj, AccessIndex());
}

void TEEEintrag::ApplyRules(TFLObject& obj) {
    setVisible(ShownFor(obj));
    // Without an enabled rule the controls keep the state they have.
    if (enabledRule_)
        EnableControls(enabledRule_(obj, AccessIndex()));
}

// Only bit 0 of the mask counts here: 1 or 3 enables the controls, 0 or 2 disables them. The
// caption is left out so that it stays readable, and widgets nested deeper follow their parent.
void TEEEintrag::EnableControls(unsigned mask) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != caption_)
            w->setEnabled(mask & 1u);
}

// Null without a host or a current object, so the input handlers test it before writing.
TFLObject* TEEEintrag::Target() const {
    return host_ ? host_->CurrentObject() : nullptr;
}

void TEEEintrag::AfterSet(TFLObject& obj) {
    // The instrument's image in edit mode shows the change, also of settings whose setters do not
    // say so themselves.
    if (auto* element = dynamic_cast<TPXElement*>(&obj))
        emit element->SelectionFrameFollow();
    // For settings that other rows depend on: all rows reread their values first, then the shown
    // ones are laid out again. Otherwise rereading this row is enough, which also shows a value
    // the setter has adjusted.
    if (relayoutAfterSet_) {
        if (host_) {
            host_->RefreshAll();
            host_->LayoutShown();
        }
    } else {
        Refresh(obj);
    }
}

QLabel* TEEEintrag::NewLabel(int x, int y, int w, int h) {
    auto* l = NewPlainLabel(this);
    l->setGeometry(x, y, w, h);
    return l;
}

QLineEdit* TEEEintrag::NewEdit(int x, int w) {
    auto* e = new QLineEdit(this);
    e->setGeometry(x, kControlTop, w, kRowHeight);
    return e;
}

QCheckBox* TEEEintrag::NewCheck(int x, int w) {
    auto* c = new QCheckBox(this);
    c->setGeometry(x, kControlTop, w, kRowHeight);
    return c;
}

QToolButton* TEEEintrag::NewDialogButton(int x) {
    auto* b = new QToolButton(this);
    b->setGeometry(x, kButtonTop, kButtonSize, kButtonSize);
    b->setIcon(EEArrowIcon(true));
    b->setAutoRaise(true);
    return b;
}

// The accessor is captured by reference and must outlive the connection. The clicked signal comes
// from the user's action and not from setChecked, so ShowBool cannot write a value back.
void TEEEintrag::OnClicked(QCheckBox* box, const TFLAccessor<bool>& acc) {
    connect(box, &QCheckBox::clicked, this, [this, &acc](bool on) {
        TFLObject* obj = Target();
        if (!obj || !acc.set)
            return;
        bool v = on;
        acc.set(*obj, AccessIndex(), v);
        AfterSet(*obj);
    });
}

void TEEEintrag::ShowBool(QCheckBox* box, const TFLAccessor<bool>& acc, TFLObject& obj) const {
    if (!acc.get)
        return;
    bool v = false;
    acc.get(obj, AccessIndex(), v);
    // setChecked emits toggled when the state changes; blocking it keeps a mere display from
    // looking like an edit to a listener.
    const QSignalBlocker block(box);
    box->setChecked(v);
}

// Runs f when editing ends with Return or loss of focus, not at each keystroke. Unlike OnClicked
// it does not call AfterSet; that is left to f.
void TEEEintrag::OnEdited(QLineEdit* edit, std::function<void(TFLObject&)> f) {
    connect(edit, &QLineEdit::editingFinished, this, [this, f = std::move(f)] {
        if (TFLObject* obj = Target())
            f(*obj);
    });
}

// ---- headings ----

TEEETitel::TEEETitel(QWidget* parent) : TEEEintrag(parent) {
    caption_ = NewLabel(kCaptionX, kCaptionY, 200);
    QFont f = caption_->font();
    f.setBold(true);
    caption_->setFont(f);
}

void TEEETitel::SetCaption(const QString& caption) {
    TEEEintrag::SetCaption(caption.left(kMaxTitle));
}

void TEEEIndexTitel::SetCaption(const QString& caption) {
    // The bare text is kept so that Refresh can rebuild the heading when the index changes: "Axis"
    // at index 2 reads "Axis 2", and at 3 "Axis 3", without numbers piling up.
    base_ = caption;
    caption_->setText(base_ + " " + QString::number(AccessIndex()));
}

void TEEEIndexTitel::Refresh(TFLObject&) {
    caption_->setText(base_ + " " + QString::number(AccessIndex()));
}

TEEELinie::TEEELinie(QWidget* parent) : TEEEintrag(parent, 1) {
    auto* line = new QWidget(this);
    line->setGeometry(10, 0, 350, 1);
    // A plain child widget does not paint its own background by default; without this the line's
    // colour would not show.
    line->setAutoFillBackground(true);
    chrome::SetColors(line, {{QPalette::Window, ToQColor(px_color::kSilver)}});
}

TEEEBeschreibung::TEEEBeschreibung(QWidget* parent) : TEEEintrag(parent), text_(new QPlainTextEdit(this)) {
    text_->setReadOnly(true);
    SetTextHeight(kHeight);
}

// The row grows with the text, leaving 5 pixels above and below: a height of 60 makes a row of 70.
void TEEEBeschreibung::SetTextHeight(int height) {
    text_->setGeometry(10, 5, 360, height);
    resize(kWidth, height + 10);
}

void TEEEBeschreibung::SetCaption(const QString& text) {
    text_->setPlainText(text);
}
