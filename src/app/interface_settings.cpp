/*
 * Builds the serial and UDP settings pages and the channel filter group that both contain. The
 * constructors place controls at fixed pixel positions and register captions with TKeyedTexts,
 * then end with Retranslate, which fills in the texts and serves later language switches as well.
 * A filter bound passes through several stages: TFilterEdit discards unwanted keys, strips other
 * characters from pasted text, and on Return or loss of focus has FilterBoundFromText correct the
 * number before it emits boundEdited.
 */
#include "app/interface_settings.h"

#include "app/app_texts.h"
#include "panel/plain_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// Also the answer for text that is no number at all.
constexpr int kMinBound = 1;
constexpr int kMaxBound = 999;
constexpr int kRowHeight = 26;
// The active group is 344 wide, which leaves a gap of 12 here; a larger kActiveWidth needs a
// larger value.
constexpr int kListLeft = 356; // right of the filter group at its widest
constexpr int kListWidth = 200;

// Suggestions only: the box that shows them is editable, so other rates can be typed.
const char* const kBaudRates[] = {"300",   "600",   "1200",  "2400",   "4800",   "7200",   "9600",  "14400",
                                  "19200", "38400", "57600", "115200", "230400", "460800", "921600"};
} // namespace

// One leading "#" is skipped, so "#50" gives 50. An empty text, a lone "#", "12a" and "##5" all
// give 1.
int FilterBoundFromText(const QString& text) {
    QStringView digits(text);
    if (digits.startsWith(u'#')) {
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) {
        return kMinBound;
    }
    // Never grows past 1000, so the next step computes at most 1000 * 10 + 9 and cannot overflow.
    // "99999" runs through 9, 99, 999, 1000 and 1000, and the final clamp makes it 999.
    int value = 0;
    for (QChar c : digits) {
        // Compares with the plain digits instead of using isDigit(), which also accepts digits of
        // other scripts; for those the subtraction below would give wrong values.
        if (c < u'0' || c > u'9') {
            return kMinBound;
        }
        // Saturate: a long row of digits is still a number above 999.
        value = std::min(value * 10 + (c.unicode() - u'0'), kMaxBound + 1);
    }
    return std::clamp(value, kMinBound, kMaxBound);
}

// Keeps the bare pointer and a view of the key, and entries are never removed. The widget and the
// key's characters must therefore last as long as Retranslate may be called; the pages pass their
// own child widgets and string literals.
void TKeyedTexts::Add(QWidget* w, std::string_view key) {
    keyed_.push_back({w, key});
}

// Check boxes and push buttons are both reached through QAbstractButton. A widget of another kind
// is passed over without notice, so combo box entries need their own handling.
void TKeyedTexts::Retranslate() const {
    for (const TKeyed& k : keyed_) {
        const QString text = Tx(k.key);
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
    // The field keeps the focus after Return, so the number is shown without "#" and can be edited
    // further.
    connect(this, &QLineEdit::returnPressed, this, [this] { Apply(false); });
    // Shift+Insert and the middle button paste without a character key: drop what is no digit.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Collects the digits and moves the cursor back by one for each dropped character in front
        // of it. "1a2" with the cursor after the "a" becomes "12" with the cursor after the "1".
        QString digits;
        int cursor = cursorPosition();
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].isDigit() && t[i].unicode() < 128) {
                digits += t[i];
            } else if (i < cursorPosition()) {
                --cursor;
            }
        }
        // setText() puts the cursor at the end, so the position is restored afterwards. It emits
        // textChanged but not textEdited, so this handler does not call itself again.
        if (digits != t) {
            setText(digits);
            setCursorPosition(cursor);
        }
    });
}

// Changes only the display; boundEdited is not emitted, so a stored value can be shown without
// being reported as an edit.
void TFilterEdit::ShowBound(int bound) {
    setText("#" + QString::number(bound));
}

void TFilterEdit::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    // Keys that carry no text, such as the arrows, pass straight on. Return, Enter, Tab, Backtab
    // and Escape can carry a control character as text and are therefore excepted by name.
    const bool character = !t.isEmpty() && e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter &&
                           e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab &&
                           e->key() != Qt::Key_Escape;
    const bool allowed = e->key() == Qt::Key_Backspace || (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9' &&
                                                           !(e->modifiers() & Qt::ControlModifier));
    if (character && !allowed) {
        // Accepting the event keeps the discarded key from travelling on to the parent widget.
        e->accept(); // discarded
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TFilterEdit::focusInEvent(QFocusEvent* e) {
    // Done before the base class handles the event, because that selects the whole text when the
    // field is entered by Tab and a later setText() would undo the selection.
    if (text().startsWith('#')) {
        setText(text().mid(1));
    }
    QLineEdit::focusInEvent(e);
}

// Applies on every loss of focus, even if nothing was typed, so receivers of boundEdited must cope
// with an unchanged value.
void TFilterEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    Apply(true);
}

// The corrected text is in place before the signal goes out. Leaving the field with "0" in it
// shows "#1" and reports 1.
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

    auto label = [&](int x, int y, int w, const QString& text) {
        auto* l = NewPlainLabel(this, text);
        l->setGeometry(x, y, w, 22);
        return l;
    };
    // Labels created with an empty text get it from Retranslate through their key. The broadcast
    // bounds "#0" and "#49" are the same in each language and are not registered.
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

// Changes the width only, between 270 and 344; the check box itself is left as it is.
void TFilterGroup::ShowActive(bool on) {
    resize(on ? kActiveWidth : kInactiveWidth, kHeight);
}

// ---- pages ----

namespace {

QComboBox* Combo(QWidget* parent, int x, int y, int w, bool editable, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setEditable(editable);
    // Text typed into an editable box is used as it stands and does not become a new list entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setGeometry(x, y, w, kRowHeight);
    return c;
}

// A titled list with a refresh button under it, right of the settings.
QGroupBox* ListGroup(QWidget* parent, int height, QListWidget*& list, QPushButton*& refresh) {
    auto* g = new QGroupBox(parent);
    g->setGeometry(kListLeft, 0, kListWidth, height);
    list = new QListWidget(g);
    // Leaves 26 above for the title and 44 below for the button. At a height of 316 the list ends
    // at 272 and the button starts at 276.
    list->setGeometry(10, 26, kListWidth - 20, height - 26 - 44);
    refresh = new QPushButton(g);
    refresh->setGeometry(10, height - 40, kListWidth - 20, 30);
    return g;
}

} // namespace

TComSettings::TComSettings(QWidget* parent) : QWidget(parent) {
    group = new QGroupBox(this);
    group->setGeometry(0, 0, TFilterGroup::kInactiveWidth, 192);
    texts_.Add(group, "tinterfacesheet.groupboxcom.caption");
    QStringList ports;
    for (int i = 1; i <= 20; ++i) {
        ports << "COM" + QString::number(i);
    }
    QStringList bauds;
    for (const char* b : kBaudRates) {
        bauds << b;
    }
    // Row i lies at 26 + i * 32, so the keys must stay in the order of the five boxes placed below
    // at 26, 58, 90, 122 and 154.
    const char* const rowKeys[] = {
        "tinterfacesheet.labelport.caption", "tinterfacesheet.labelbaudrate.caption",
        "tinterfacesheet.labeldatabits.caption", "tinterfacesheet.labelparity.caption",
        "tinterfacesheet.labelstopbits.caption"};
    for (int i = 0; i < 5; ++i) {
        auto* l = NewPlainLabel(group);
        l->setGeometry(12, 26 + i * 32, 88, kRowHeight);
        texts_.Add(l, rowKeys[i]);
    }
    port = Combo(group, 104, 26, 154, true, ports);
    baudrate = Combo(group, 104, 58, 154, true, bauds);
    databits = Combo(group, 104, 90, 154, false, {"7", "8"});
    // Five empty entries hold the places for the parity names; Retranslate fills them by index, so
    // the count must match its list.
    parity = Combo(group, 104, 122, 154, false, {{}, {}, {}, {}, {}});
    stopbits = Combo(group, 104, 154, 154, false, {"1", "2"});
    port->setObjectName("ComboBoxPort");
    baudrate->setObjectName("ComboBoxBaudrate");
    databits->setObjectName("ComboBoxDatenbit");
    parity->setObjectName("ComboBoxParity");
    stopbits->setObjectName("ComboBoxStoppbit");

    filter = new TFilterGroup(texts_, this);
    filter->move(0, 200);
    filter->active->setObjectName("CheckBoxComFilter");
    filter->lower->setObjectName("EditComA");
    filter->upper->setObjectName("EditComB");

    // As high as the left column: the filter group starts at 200 and is 116 high.
    devicesGroup = ListGroup(this, 316, devices, refresh);
    devices->setObjectName("StringGridPorts");
    refresh->setObjectName("ButtonRefresh");
    texts_.Add(devicesGroup, "tinterfacesheet.labelports.caption");
    texts_.Add(refresh, "tinterfacesheet.buttonrefresh.caption");
    // Has to come last, when the captions are registered and the parity box exists.
    Retranslate();
}

void TComSettings::Retranslate() {
    texts_.Retranslate();
    const char* const parities[] = {
        "tinterfacesheet.comboboxparity.none", "tinterfacesheet.comboboxparity.even",
        "tinterfacesheet.comboboxparity.odd", "tinterfacesheet.comboboxparity.mark",
        "tinterfacesheet.comboboxparity.space"};
    for (int i = 0; i < 5; ++i) {
        // Replaces the text in place, so the chosen index survives a language switch.
        parity->setItemText(i, Tx(parities[i]));
    }
}

TUDPSettings::TUDPSettings(QWidget* parent) : QWidget(parent) {
    group = new QGroupBox(this);
    group->setGeometry(0, 0, TFilterGroup::kInactiveWidth, 140);
    texts_.Add(group, "tinterfacesheet.groupboxudp.caption");
    // Builds a label with its address box and port field 22 pixels below, and stores both in the
    // members passed by reference. The fields of the first row end at 24 + 22 + 26 = 72, just
    // above the second label at 78.
    auto row = [&](int y, std::string_view key, QComboBox*& ip, QLineEdit*& portEdit) {
        auto* l = NewPlainLabel(group);
        l->setGeometry(12, y, 246, 20);
        texts_.Add(l, key);
        ip = Combo(group, 12, y + 22, 170, true, {});
        portEdit = new QLineEdit(group);
        portEdit->setGeometry(188, y + 22, 70, kRowHeight);
    };
    row(24, "tinterfacesheet.labellocal.caption", localIP, localPort);
    row(78, "tinterfacesheet.labelremote.caption", clientIP, clientPort);
    localIP->setObjectName("ComboBoxUDPLocalIP");
    localPort->setObjectName("EditUDPLocalPort");
    clientIP->setObjectName("ComboBoxUDPClientIP");
    clientPort->setObjectName("EditUDPClientPort");

    filter = new TFilterGroup(texts_, this);
    filter->move(0, 148);
    filter->active->setObjectName("CheckBoxUDPFilter");
    filter->lower->setObjectName("EditUDPA");
    filter->upper->setObjectName("EditUDPB");

    // Again matches the left column, 148 + 116.
    addressesGroup = ListGroup(this, 264, addresses, refresh);
    addresses->setObjectName("StringGrid1");
    refresh->setObjectName("ButtonRefreshIPs");
    texts_.Add(addressesGroup, "tinterfacesheet.labelips.caption");
    texts_.Add(refresh, "tinterfacesheet.buttonrefresh.caption");
    Retranslate();
}

void TUDPSettings::Retranslate() {
    texts_.Retranslate();
}
