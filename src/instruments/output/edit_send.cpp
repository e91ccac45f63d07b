/*
 * Implements an edit field with a send button and the two instruments built on it, one sending
 * text and one sending numbers. Enter and a button click both end in the virtual Send, where each
 * instrument forms its payload and passes the outcome to TAnim. Layout runs through PanelResize,
 * which divides the inner area and leaves the placing of edit field and unit to the virtual
 * PlaceEdit and PlaceUnit. Each derived constructor therefore calls PanelResize itself, once its
 * own widgets exist.
 */
#include "instruments/output/edit_send.h"

#include "instruments/output/output_common.h"
#include "panel/anim.h"
#include "panel/fl_font.h"
#include "panel/sheet.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

// Both class-wide pointers are copied by the constructors, so they must be assigned before the
// first instance is made.
TFLSet* TPXStringSend::entrySetOfClass = nullptr;
TFLSet* TPXNumericOut::entrySetOfClass = nullptr;

namespace {
// A plain filled rectangle (the string send's edit background).
class TFilledRect : public QWidget {
public:
    explicit TFilledRect(QWidget* parent) : QWidget(parent) {}
    TColor color = 0x707070;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ToQColor(color)); }
};

constexpr int kEditBorder = 3; // the background shape shows this much around the edit field
} // namespace

// ---- edit field ----

TSendEdit::TSendEdit(QWidget* parent) : QLineEdit(parent) {}

// Enter is taken before the filter and does not reach QLineEdit, so it causes no returnPressed
// signal; code that wants it must use onEnter.
void TSendEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onEnter)
            onEnter();
        event->accept();
        return;
    }
    // Text pasted from the context menu does not come through here, so the filter alone cannot
    // guarantee what the field holds.
    if (accepts && !accepts(*event)) {
        event->accept(); // discarded, not passed on to the instrument
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- shared part ----

TEditSendBase::TEditSendBase(QWidget* owner)
    : TCaptionedOutput(owner), edit_(new TSendEdit(this)), sendButton_(new QToolButton(this)),
      captionLabel_(NewCaptionLabel(this)) {
    // Send is looked up when the key is pressed, not now, so the derived class's version runs
    // although this is the base constructor.
    edit_->onEnter = [this] { Send(); };
    sendButton_->setAutoRaise(true);
    // Without focus of its own the button leaves the cursor in the edit field, and typing can go
    // on after a click.
    sendButton_->setFocusPolicy(Qt::NoFocus);
    connect(sendButton_, &QToolButton::clicked, this, [this] { Send(); });
}

QString TEditSendBase::CaptionText() const {
    return NameAndFormula(*this, showName_, showSource_, "=> ");
}

// The text must be set before the layout, which decides by the label's text whether to reserve a
// caption line.
void TEditSendBase::UpdateCaption() {
    captionLabel_->setText(CaptionText());
    PanelResize(this);
}

// Divides the inner area: caption line on top, then edit field, unit and button from left to
// right. With 200 by 50 inside, a caption 16 high and no unit, 34 rows remain, the button is 34
// square, and the edit field gets 200 - 34 - 0 - 2 = 164.
void TEditSendBase::PanelResize(QObject*) {
    if (!edit_ || !sendButton_ || !captionLabel_)
        return;
    const QRect inner = InnerRect();
    int caption = 0;
    if (!captionLabel_->text().isEmpty()) {
        caption = captionLabel_->fontMetrics().height();
        captionLabel_->setGeometry(inner.x() + 2, inner.y(), std::max(0, inner.width() - 4), caption);
        captionLabel_->show();
    } else {
        captionLabel_->hide();
    }
    const int h = std::max(0, inner.height() - caption), top = inner.y() + caption;
    // Square as long as there is room, but at most half the width, so a tall narrow instrument
    // keeps space for the edit field.
    const int button = std::min(h, inner.width() / 2);
    // QRect::right() is x + width - 1, so the + 1 is needed for the button to end flush with the
    // inner edge.
    sendButton_->setGeometry(inner.right() + 1 - button, top, button, h);
    const int icon = std::max(8, std::min(button, h) - 4);
    sendButton_->setIcon(SendPicture(icon));
    sendButton_->setIconSize(QSize(icon, icon));
    const int unit = UnitWidth();
    const int editW = std::max(0, inner.width() - button - unit - 2);
    PlaceEdit(QRect(inner.x(), top, editW, h));
    PlaceUnit(QRect(inner.x() + editW, top, unit, h));
}

void TEditSendBase::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*edit_);
}

// Labels are found by type, so the unit label of a derived class gets the font without being known
// here. The layout follows because caption height and unit width depend on the font.
void TEditSendBase::SetFont(TFLFont& v) {
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w == edit_ || qobject_cast<QLabel*>(w))
            SetWidgetFLFont(*w, v);
    PanelResize(this);
}

// ---- string send ----

TPXStringSend::TPXStringSend(QWidget* owner) : TEditSendBase(owner), editBack_(new TFilledRect(this)) {
    SetClassTag("PXStringSend");
    entrySet = entrySetOfClass;
    edit_->setFrame(false);
    // Created after the edit field, the background would otherwise be stacked above it and cover
    // it.
    editBack_->lower();
    resize(200, 50);
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXStringSend::Factory(TSheet* sheet) {
    auto* e = new TPXStringSend(sheet);
    e->show();
    return e;
}

TPXElement* TPXStringSend::Duplicate() {
    return DuplicateInstrument(*this, &Factory);
}

void TPXStringSend::PlaceEdit(const QRect& area) {
    if (!editBack_)
        return;
    editBack_->setGeometry(area);
    // The edit field keeps its own height, centred on the background shape.
    const int h = std::min(area.height() - 2 * kEditBorder, edit_->sizeHint().height());
    // In an area 34 high, a field whose hint is 22 sits 6 below the top. An area 4 high gives h =
    // -2, which is taken as 0 both for centring and for the height.
    edit_->setGeometry(area.x() + kEditBorder, area.y() + (area.height() - std::max(h, 0)) / 2,
                       std::max(0, area.width() - 2 * kEditBorder), std::max(0, h));
}

void TPXStringSend::SetEditBackColor(TColor& v) {
    editBackColor_ = v;
    // The cast holds because the constructor creates editBack_ as a TFilledRect; whoever changes
    // that type must change this line too.
    static_cast<TFilledRect*>(editBack_)->color = v;
    editBack_->update();
}

// An empty field is not held back: the bare "S" goes to SendOutput, whose result picks the
// animation.
void TPXStringSend::Send() {
    // The text goes out as it is: a ";" inside it is not protected.
    TAnim::Start(this, SendOutput(*this, "S" + edit_->text().toStdString()));
}

// ---- numeric out ----

TPXNumericOut::TPXNumericOut(QWidget* owner) : TEditSendBase(owner), unitLabel_(NewCaptionLabel(this)) {
    SetClassTag("PXNumericOut");
    entrySet = entrySetOfClass;
    SetBackColor(0xF0F0F0);
    numeric = true;
    edit_->setText("0");
    edit_->accepts = [this](const QKeyEvent& key) { return AcceptsKey(key); };
    resize(200, 40);
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXNumericOut::Factory(TSheet* sheet) {
    auto* e = new TPXNumericOut(sheet);
    e->show();
    return e;
}

TPXElement* TPXNumericOut::Duplicate() {
    return DuplicateInstrument(*this, &Factory);
}

// Judges one character without its position, so "1-2" can be typed; whether the whole is a number
// is left to Send.
bool TPXNumericOut::AcceptsKey(const QKeyEvent& key) const {
    if (key.key() == Qt::Key_Backspace)
        return true;
    const QString text = key.text();
    // Keys without a character (arrows, Delete, Home, End) and control shortcuts (copy, paste,
    // undo) keep working; a pasted text is checked when it is sent.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return true;
    if (text.size() != 1)
        return false;
    const char16_t c = text.at(0).unicode();
    if ((c >= u'0' && c <= u'9') || c == u'-')
        return true;
    return !intOnly_ && (c == u',' || c == u'.' || c == u'e' || c == u'E');
}

// Checks run from connection to formula to number, and the first that fails decides the animation
// shown.
void TPXNumericOut::Send() {
    TTerminal* terminal = Terminal();
    int kind;
    if (!terminal || !terminal->Connected()) {
        kind = kAnimNotSent;
    } else if (!formulaValid) {
        kind = kAnimInvalid;
    } else {
        // The number is checked, then sent exactly as typed ("12,3" stays "12,3").
        const std::string text = edit_->text().toStdString();
        bool ok = false;
        TryTextToNumber(text, ok);
        kind = ok ? SendOutput(*this, "F" + text) : kAnimInvalid;
    }
    TAnim::Start(this, kind);
}

void TPXNumericOut::ResetValue() {
    currentValue = 0;
    UpdateDisplay();
}

// UpdateCaption is used for the layout it triggers: PanelResize then asks UnitWidth again and
// PlaceUnit sets the new text.
void TPXNumericOut::SetUnit(std::string& v) {
    unit_ = v;
    UpdateCaption();
}

void TPXNumericOut::SetShowUnit(bool& v) {
    showUnit_ = v;
    UpdateCaption();
}

// A hidden or empty unit returns 0, which gives its space to the edit field.
int TPXNumericOut::UnitWidth() const {
    if (!unitLabel_ || !showUnit_ || unit_.empty())
        return 0;
    return unitLabel_->fontMetrics().horizontalAdvance(QString::fromStdString(unit_)) + 6;
}

void TPXNumericOut::PlaceUnit(const QRect& area) {
    if (!unitLabel_)
        return;
    unitLabel_->setText(showUnit_ ? QString::fromStdString(unit_) : QString());
    unitLabel_->setGeometry(area.adjusted(3, 0, 0, 0));
}
