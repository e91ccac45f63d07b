/*
 * Builds the shared parts of the settings pages: the filter fields, the texts by key and the page
 * base. ShowPort fills a page from a port inside Quietly, so the signals this sets off do not come
 * back as edits. User input goes the other way: a field or list click ends in Edited, which emits
 * edited unless a fill is running, while the filter bounds report through boundEdited. Controls
 * registered with TKeyedTexts get their words when Retranslate runs, not when they are added.
 */
#include "ports/common/port_settings.h"

#include "panel/plain_text.h"
#include "protocol/port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kMinBound = 1;
constexpr int kMaxBound = 999;
constexpr int kListLeft = 356; // right of the filter group at its widest
constexpr int kListWidth = 200;
} // namespace

// Reads one optional "#" and then digits only: "#50" gives 50, while "5a" and "##5" give 1. For
// "12345" the value runs 1, 12, 123, 1000, 1000 and is clamped to 999; stopping at 1000 also keeps
// the multiplication from overflowing.
int FilterBoundFromText(const QString& text) {
    QStringView digits(text);
    if (digits.startsWith(u'#')) {
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) {
        return kMinBound;
    }
    int value = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return kMinBound;
        }
        // Saturate: a long row of digits is still a number above 999.
        value = std::min(value * 10 + (c.unicode() - u'0'), kMaxBound + 1);
    }
    return std::clamp(value, kMinBound, kMaxBound);
}

// Stores the pointer and the view, not copies: the widget must live as long as Retranslate may
// run, and the key should be a string literal.
void TKeyedTexts::Add(QWidget* w, std::string_view key) {
    keyed_.push_back({w, key});
}

// The button branch covers check boxes and push buttons alike. A widget of another class is passed
// over without notice, so registering one, such as a line edit, has no effect.
void TKeyedTexts::Retranslate() const {
    for (const TKeyed& k : keyed_) {
        const QString text = text_(k.key);
        if (auto* g = qobject_cast<QGroupBox*>(k.widget)) {
            g->setTitle(text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(k.widget)) {
            b->setText(text);
        } else if (auto* l = qobject_cast<QLabel*>(k.widget)) {
            l->setText(text);
        }
    }
}

// ---- filter bound field ----

TFilterEdit::TFilterEdit(QWidget* parent) : QLineEdit(parent) {
    // Pasting and dropping would bypass the key rule.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    // After Return the focus stays in the field, so the number is shown without "#", ready for
    // further typing.
    connect(this, &QLineEdit::returnPressed, this, [this] { Apply(false); });
    // Shift+Insert and the middle button paste without a character key: drop what is no digit.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Pasting "a2" after "1" gives "1a2" with the cursor at 3; the dropped letter stands
        // before the cursor, so the result is "12" with the cursor at 2. The check below 128 also
        // drops digits of other scripts, which FilterBoundFromText would not read.
        QString digits;
        int cursor = cursorPosition();
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].isDigit() && t[i].unicode() < 128) {
                digits += t[i];
            } else if (i < cursorPosition()) {
                --cursor;
            }
        }
        if (digits != t) {
            // setText emits no textEdited, so this handler does not call itself. It moves the
            // cursor to the end, which is why the position is set afterwards.
            setText(digits);
            setCursorPosition(cursor);
        }
    });
}

void TFilterEdit::ShowBound(int bound) {
    setText("#" + QString::number(bound));
}

void TFilterEdit::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    // Keys without text, such as the arrows, are no characters and reach the base class, as do
    // Return, Tab and Escape, which the field or the dialog needs.
    const bool character = !t.isEmpty() && e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter &&
                           e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab &&
                           e->key() != Qt::Key_Escape;
    const bool allowed = e->key() == Qt::Key_Backspace || (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9' &&
                                                           !(e->modifiers() & Qt::ControlModifier));
    if (character && !allowed) {
        e->accept(); // discarded
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TFilterEdit::focusInEvent(QFocusEvent* e) {
    if (text().startsWith('#')) {
        setText(text().mid(1));
    }
    QLineEdit::focusInEvent(e);
}

void TFilterEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    Apply(true);
}

// Reports the bound even when it has not changed. The text may carry the "#" or not, since
// FilterBoundFromText takes both; a field left empty comes back as 1.
void TFilterEdit::Apply(bool withHash) {
    const int bound = FilterBoundFromText(text());
    if (withHash) {
        ShowBound(bound);
    } else {
        setText(QString::number(bound));
    }
    emit boundEdited(bound);
}

// ---- filter group ----

TFilterGroup::TFilterGroup(TKeyedTexts& texts, QWidget* parent) : QGroupBox(parent) {
    resize(kInactiveWidth, kHeight);
    texts.Add(this, "tinterfacesheet.groupboxfilter.caption");
    active = new QCheckBox(this);
    active->setGeometry(12, 24, 150, 22);
    texts.Add(active, "tinterfacesheet.checkboxfilter.caption");

    // Labels created with an empty text get their words by key. "#0" and "#49" have no key, so a
    // language switch leaves them alone.
    auto label = [&](int x, int y, int w, const QString& text) {
        auto* l = NewPlainLabel(this, text);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    texts.Add(label(12, 54, 82, {}), "tinterfacesheet.labelrange1.caption");
    texts.Add(label(12, 84, 82, {}), "tinterfacesheet.labelrange2.caption");
    label(98, 54, 56, "#0");
    label(192, 54, 56, "#49");
    for (int y : {54, 84}) {
        auto* to = label(160, y, 28, {});
        to->setAlignment(Qt::AlignCenter);
        texts.Add(to, "tinterfacesheet.labelto.caption");
    }
    lower = new TFilterEdit(this);
    lower->setGeometry(98, 82, 56, 24);
    upper = new TFilterEdit(this);
    upper->setGeometry(192, 82, 56, 24);
}

void TFilterGroup::ShowActive(bool on) {
    resize(on ? kActiveWidth : kInactiveWidth, kHeight);
}

// ---- pages ----

namespace settings_parts {

QComboBox* Combo(QWidget* parent, int x, int y, int w, bool editable, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    // Without this, Return in an editable box would add the typed text to the list of choices.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setGeometry(x, y, w, kRowHeight);
    return c;
}

QGroupBox* ListGroup(QWidget* parent, int height, QListWidget*& list, QPushButton*& refresh) {
    auto* g = new QGroupBox(parent);
    g->setGeometry(kListLeft, 0, kListWidth, height);
    list = new QListWidget(g);
    // With a height of 200 the list covers 26 to 156 and the button 160 to 190, leaving 10 below
    // it. The height must be well above 70, or no room is left for the list.
    list->setGeometry(10, 26, kListWidth - 20, height - 26 - 44);
    refresh = new QPushButton(g);
    refresh->setGeometry(10, height - 40, kListWidth - 20, 30);
    return g;
}

} // namespace settings_parts

// ---- page base ----

TPortSettings::TPortSettings(QString (*text)(std::string_view key), QWidget* parent)
    : QWidget(parent), texts_(text) {}

// The derived page must have created the filter group before the first call, as the pointer starts
// out null and is used here unchecked.
void TPortSettings::ShowPort(const TPXPort& port) {
    Quietly([&] {
        ShowFields(port);
        filter->active->setChecked(port.filterActive);
        filter->ShowActive(port.filterActive);
        filter->lower->ShowBound(port.lowerBound);
        filter->upper->ShowBound(port.upperBound);
    });
}

void TPortSettings::Retranslate() {
    texts_.Retranslate();
}

void TPortSettings::Edited() {
    if (!showing_)
        emit edited();
}

void TPortSettings::EditsOf(QLineEdit* field) {
    connect(field, &QLineEdit::editingFinished, this, &TPortSettings::Edited);
}

// The field must be an editable combo box, since setEditText does nothing on any other. Whether
// the port may be edited is asked at each click, not when the list is wired.
void TPortSettings::PicksFrom(QListWidget* list, QComboBox* field) {
    connect(list, &QListWidget::itemClicked, this, [this, field](QListWidgetItem* item) {
        if (item->text() == "-" || !editable()) {
            return;
        }
        field->setEditText(item->text());
        // Setting the text from code does not end an edit in the field, so the change has to be
        // announced here.
        Edited();
    });
}
