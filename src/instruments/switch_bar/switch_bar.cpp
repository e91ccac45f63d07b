/*
 * Draws a bar of buttons and sends its state as an "F" command after a click. TSwitch only paints
 * itself, handles keys and mouse and reports Clicked; it does not change its own pressed state.
 * TPXSwitch receives the signal, and ButtonClick decides by the mode which elements change and
 * what number goes out. The elements are created once in the constructor, and PanelResize shows
 * the first switchQty_ of them and hides the rest.
 */
#include "instruments/switch_bar/switch_bar.h"

#include "codec/entries.h"
#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/fl_font.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/trace.h"
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <vector>

namespace {
// Sorted by key.
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxswitch.caption", "Schaltleiste"},
    {"upxswitch.sswibeschr", "Beschriftung"},
    {"upxswitch.sswidescr",
     "Sendet nach jedem Klick den Zustand der Leiste als Zahlenwert (\"F\").\n"
     "XOR - Radioleiste: die Nummer der gedrückten Schaltfläche, z. B. #5F2;\n"
     "Schalterleiste: Nummer und Zustand der geklickten Schaltfläche, z. B. #5F20; (aus) oder #5F21; (ein)\n"
     "DIP-Schalter: die Summe der Wertigkeiten 2^n aller gedrückten Schaltflächen, z. B. 0 und 2 "
     "gedrückt: #5F5;"},
    {"upxswitch.sswidip", "DIP-Schalter"},
    {"upxswitch.sswioff", "Aus"},
    {"upxswitch.sswion", "Ein"},
    {"upxswitch.sswiquanty", "Schaltflächen"},
    {"upxswitch.sswiswibar", "Schalterleiste"},
    {"upxswitch.sswititel", "Schalterleiste"},
    {"upxswitch.sswixor", "XOR - Radioleiste"},
};
} // namespace

QString SwitchText(std::string_view key) {
    return LookupText(kTexts, key);
}

// Null until the class's section is registered; the constructor copies it into the new bar.
TFLSet* TPXSwitch::entrySetOfClass = nullptr;

// ---- element ----

TSwitch::TSwitch(int tag, QWidget* parent) : QWidget(parent), tag_(tag) {
    // Tab reaches it; a click does not take the focus from where the user types.
    setFocusPolicy(Qt::TabFocus);
}

// Emits nothing, so ButtonClick can set states without causing another click.
void TSwitch::SetPressed(bool state) {
    if (pressed_ == state)
        return;
    pressed_ = state;
    update();
}

void TSwitch::SetCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    update();
}

void TSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The half-pixel inset puts a one-pixel pen on pixel centres: a width of 60 gives a frame from
    // 0.5 to 59.5, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(0, 0, 0, height());
    // Pressed, the top and left edges get tinted lines; released, they get white ones. The frame
    // is drawn after them, and the caption over both looks.
    if (pressed_) {
        fill.setColorAt(0, ToQColor(0xF5EDE2));
        fill.setColorAt(1, ToQColor(0xEBDBC7));
        p.fillRect(rect(), fill);
        p.setPen(ToQColor(0xB09C82));
        p.drawLine(QPointF(1.5, 1.5), QPointF(width() - 1.5, 1.5));
        p.setPen(ToQColor(0xB8A78F));
        p.drawLine(QPointF(1.5, 2.5), QPointF(1.5, height() - 1.5));
        p.setPen(ToQColor(0xFAB387));
        p.drawRect(r);
    } else {
        fill.setColorAt(0, QColor(0xFA, 0xFA, 0xFA));
        fill.setColorAt(1, QColor(0xDC, 0xDC, 0xDC));
        p.fillRect(rect(), fill);
        p.setPen(Qt::white);
        p.drawLine(QPointF(1.5, 1.5), QPointF(width() - 2.5, 1.5));
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, height() - 2.5));
        p.setPen(ToQColor(0xA0A0A0));
        p.drawRect(r);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, caption_);
    if (hasFocus()) {
        // The pen is 2 wide and centred 2 inside the edge, so the ring covers pixels 1 to 3 and
        // leaves the outer frame visible.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
}

void TSwitch::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Clicked(this);
        return;
    // The arrows go from element to element of the bar, as in a group of radio buttons.
    case Qt::Key_Left:
    case Qt::Key_Up:
        FocusNeighbour(-1);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        FocusNeighbour(1);
        return;
    default:
        // Other keys go to the base class, which ignores them so that the parent can handle them.
        QWidget::keyPressEvent(event);
    }
}

// Moves the focus among the visible elements of the same parent and wraps at both ends. Sorting by
// tag makes the steps follow the bar's order and not the order of the child list.
void TSwitch::FocusNeighbour(int step) {
    std::vector<TSwitch*> shown;
    for (TSwitch* s : parentWidget()->findChildren<TSwitch*>(Qt::FindDirectChildrenOnly))
        if (s->isVisibleTo(parentWidget()))
            shown.push_back(s);
    std::sort(shown.begin(), shown.end(),
              [](const TSwitch* a, const TSwitch* b) { return a->tag_ < b->tag_; });
    const auto it = std::find(shown.begin(), shown.end(), this);
    if (it == shown.end() || shown.size() < 2)
        return;
    const auto n = std::ptrdiff_t(shown.size());
    // Adding n keeps the left operand from going negative, as % would then give a negative index:
    // with 3 elements, step -1 from the first gives (0 - 1 + 3) % 3 = 2, the last.
    const std::ptrdiff_t next = ((it - shown.begin()) + step + n) % n;
    shown[size_t(next)]->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void TSwitch::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TSwitch::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TSwitch::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears the flag and so cancels the click.
    // Qt's default double-click handler calls this method too, so the second of two quick clicks
    // also counts.
    mouseDown_ = event->button() == Qt::LeftButton;
}

// Qt sends the release to the widget that got the press even if the pointer has left it, hence the
// position test: dragging off the element before letting go cancels the click.
void TSwitch::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release on the element.
    const bool click = mouseDown_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    mouseDown_ = false;
    if (click)
        emit Clicked(this);
}

// ---- switch bar ----

TPXSwitch::TPXSwitch(QWidget* owner) : TCaptionedOutput(owner), captionLabel_(NewCaptionLabel(this)) {
    SetClassTag("PXSwitch");
    entrySet = entrySetOfClass;
    SetBackColor(0xEEEEEE);
    // The full number of elements is made at once, so changing the count later only shows or hides
    // them. Array position and tag are the same number.
    for (int i = 0; i < kElements; ++i) {
        auto* element = new TSwitch(i, this);
        elements_[size_t(i)] = element;
        connect(element, &TSwitch::Clicked, this, [this](TSwitch* e) {
            // The clicked element is found in the element array.
            const auto it = std::find(elements_.begin(), elements_.end(), e);
            if (it != elements_.end())
                ButtonClick(int(it - elements_.begin()));
        });
    }
    // A new bar speaks the current language; a loaded one then takes the captions its file says.
    elements_[0]->SetCaption(SwitchText("upxswitch.sswioff"));
    elements_[1]->SetCaption(SwitchText("upxswitch.sswion"));
    // The bar starts with its first button down, so a radio bar has a pressed element from the
    // beginning.
    elements_[0]->SetPressed(true);
    resize(120, 50);
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXSwitch::Factory(TSheet* sheet) {
    auto* e = new TPXSwitch(sheet);
    e->show();
    return e;
}

// With name "S1" and formula "#5" the caption reads "S1=#5", "S1", "=#5" or nothing, depending on
// the two flags. The layout follows because the flags also decide whether the caption takes up
// height.
void TPXSwitch::UpdateCaption() {
    const QString name = QString::fromStdString(Denom()), formula = QString::fromStdString(Source());
    QString text;
    if (showName_ && showSource_)
        text = name + "=" + formula;
    else if (showName_)
        text = name;
    else if (showSource_)
        text = "=" + formula;
    captionLabel_->setText(text);
    PanelResize(this);
}

void TPXSwitch::PanelResize(QObject*) {
    // The last element is created last, so once it exists the whole array is filled; a call during
    // construction returns here.
    if (!captionLabel_ || !elements_[kElements - 1])
        return;
    Trace("TPXSwitch.PanelResize");
    const int fw = FrameWidth();
    int caption = 0;
    if (showName_ || showSource_) {
        caption = captionLabel_->fontMetrics().height() + 4;
        captionLabel_->setGeometry(fw + 4, fw + 2, std::max(0, width() - 2 * fw - 8), caption - 4);
        captionLabel_->show();
    } else {
        captionLabel_->hide();
    }
    if (caption != captionHeight_) {
        // Showing the caption makes the bar taller instead of squeezing the elements.
        int h = height() + caption - captionHeight_;
        // Stored before SetHeight, so if that leads back into this method the caption height no
        // longer differs and the bar is not grown twice. From 0 to 20 the bar gets 20 taller, and
        // hiding the caption takes the 20 away again.
        captionHeight_ = caption;
        SetHeight(h);
    }
    const int top0 = fw + captionHeight_;
    const int availW = std::max(0, width() - 2 * fw);
    const int availH = std::max(0, height() - top0 - fw);
    const bool horz = orientation_ == kHorz;
    const int total = horz ? availW : availH;
    // switchQty_ is kept at 1 or more by SetSwitchQty. The remainder goes to the first elements,
    // one pixel each, so the bar is filled without a gap: 122 pixels for 4 elements give 31, 31,
    // 30 and 30.
    const int each = total / switchQty_;
    int rest = total % switchQty_;
    if (TraceEnabled())
        Trace(horz ? "AvgWidth:" : "AvgHeight:", std::to_string(each), "Rest" + std::to_string(rest));
    int pos = horz ? fw : top0;
    for (int i = 0; i < switchQty_; ++i) {
        int size = each;
        if (rest > 0) {
            ++size;
            --rest;
        }
        TSwitch* e = elements_[size_t(i)];
        if (horz)
            e->setGeometry(pos, top0, size, availH);
        else
            e->setGeometry(fw, pos, availW, size);
        pos += size;
        e->show();
    }
    // Hidden elements keep their caption and pressed state, and show them again when the count is
    // raised.
    for (int i = switchQty_; i < kElements; ++i)
        elements_[size_t(i)]->hide();
}

void TPXSwitch::ButtonClick(int i) {
    if (i < 0 || i >= kElements)
        return;
    Trace("TPXSwitch.ButtonClick:Anfang");
    if (TraceEnabled())
        Trace("Button:", std::to_string(i));
    std::string value;
    switch (mode_) {
    case kXor:
        Trace("Modus XOR");
        // Clicking the button that is already down sends nothing and leaves it down.
        if (i == pressedIndex_)
            return;
        // The old button has to be released before pressedIndex_ is overwritten, since that is the
        // only record of which one it was.
        elements_[size_t(pressedIndex_)]->SetPressed(false);
        pressedIndex_ = i;
        elements_[size_t(i)]->SetPressed(true);
        value = std::to_string(i);
        break;
    case kSwitchBar: {
        Trace("Modus SwitchArray");
        TSwitch* e = elements_[size_t(i)];
        e->SetPressed(!e->Pressed());
        // The last digit is the new state and the digits before it are the index: switching
        // element 12 off gives "120".
        value = std::to_string(i) + (e->Pressed() ? "1" : "0");
        break;
    }
    default: {
        Trace("Modus Dipswitch");
        TSwitch* e = elements_[size_t(i)];
        e->SetPressed(!e->Pressed());
        // The sum is built anew from the shown elements, with element j worth 2^j: 0, 1 and 3
        // pressed give 1 + 2 + 8 = 11. Hidden elements do not count even if they are still
        // pressed.
        long sum = 0;
        for (int j = 0; j < switchQty_; ++j)
            if (elements_[size_t(j)]->Pressed())
                sum += 1L << j;
        value = std::to_string(sum);
        break;
    }
    }
    Trace("TPXSwitch.ButtonClick:Senden");
    TAnim::Start(this, SendOutput(*this, "F" + value));
}

void TPXSwitch::SetOrientation(int& v) {
    // The clamped value is written back through the reference, so the caller sees what was
    // applied; SetMode and SetSwitchQty do the same.
    v = std::clamp(v, int(kHorz), int(kVert));
    if (v == orientation_)
        return;
    orientation_ = v;
    // Keep the element size and turn the bar.
    const int fw = FrameWidth(), ew = elements_[0]->width(), eh = elements_[0]->height();
    // Both sizes are worked out before either is set, because a layout in between could change the
    // element sizes they rest on. Three elements of 40 x 46 with a frame of 2 and no caption turn
    // from 124 x 50 into 44 x 142.
    int w, h;
    if (orientation_ == kVert) {
        w = 2 * fw + ew;
        h = switchQty_ * eh + 2 * fw + captionHeight_;
    } else {
        w = switchQty_ * ew + 2 * fw;
        h = 2 * fw + eh + captionHeight_;
    }
    SetWidth(w);
    SetHeight(h);
    PanelResize(this);
    emit SelectionFrameFollow();
}

void TPXSwitch::SetMode(int& v) {
    v = std::clamp(v, int(kXor), int(kDipSwitch));
    // Only the mode changes here; nothing is sent, and the pressed states stay as they are.
    mode_ = v;
}

void TPXSwitch::GetSwitchQty(int& v) const {
    v = switchQty_;
}

void TPXSwitch::SetSwitchQty(int& v) {
    // The lower limit of 1 matters to PanelResize, which divides by the count. The bar keeps its
    // size and the shown elements share it anew.
    v = std::clamp(v, 1, int(kElements));
    if (v == switchQty_)
        return;
    switchQty_ = v;
    PanelResize(this);
    emit SelectionFrameFollow();
}

void TPXSwitch::GetCaption(int index, std::string& v) const {
    // Any element of the array can be read, hidden ones too; an index outside it gives an empty
    // text.
    v = index >= 0 && index < kElements ? elements_[size_t(index)]->Caption().toStdString() : std::string();
}

void TPXSwitch::SetCaption(int index, std::string& v) {
    // Stricter than GetCaption: only elements in use accept a caption, so the count must be set
    // before the captions.
    if (index < 0 || index >= switchQty_) {
        Trace("FEHLER,TPXSwitch.SetCaption: Falscher Index");
        return;
    }
    elements_[size_t(index)]->SetCaption(QString::fromStdString(v));
}

void TPXSwitch::GetFont(TFLFont& v) const {
    // The first element can speak for the bar because SetFont gives every element the same font,
    // including the hidden ones.
    v = WidgetFLFont(*elements_[0]);
}

void TPXSwitch::SetFont(TFLFont& v) {
    for (TSwitch* e : elements_)
        SetWidgetFLFont(*e, v);
}
