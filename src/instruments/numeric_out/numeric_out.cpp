/*
 * Lets the user type a number and sends it as an "F" command, with an optional unit shown beside
 * the field. Keys pass through AcceptsKey while typing, but that filter judges single characters,
 * so Send converts the whole text before anything goes out. The outcome of each attempt, sent or
 * not, ends in one animation. Changes to the unit go through UpdateCaption, because the unit takes
 * width away from the edit field.
 */
#include "instruments/numeric_out/numeric_out.h"

#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include <QKeyEvent>
#include <QLabel>

// The constructor copies this pointer into the instance, so it must be assigned before the first
// instance is made.
TFLSet* TPXNumericOut::entrySetOfClass = nullptr;

namespace {
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxnumericout.caption", "Numerische Ausgabe"},
    {"upxnumericout.snumotitel", "Numerische Ausgabe"},
    {"upxnumericout.snumonatval", "Nur Ganzzahlen"},
    {"upxnumericout.snumodescr", "Sendet die eingegebene Zahl als Zahlenwert (\"F\") an den Ausgang.\n"
                                 "Beispiel: Ausgang #5 und Eingabe 12,3 ergeben #5F12,3;"},
};
} // namespace

QString NumericOutText(std::string_view key) {
    return LookupText(kTexts, key);
}

TPXNumericOut::TPXNumericOut(QWidget* owner) : TEditSendBase(owner), unitLabel_(NewCaptionLabel(this)) {
    SetClassTag("PXNumericOut");
    entrySet = entrySetOfClass;
    SetBackColor(0xF0F0F0);
    binding.numeric = true;
    edit_->setText("0");
    edit_->accepts = [this](const QKeyEvent& key) { return AcceptsKey(key); };
    resize(200, 40);
    // Called here because a virtual call from the base constructor would not yet reach this
    // class's UnitWidth and PlaceUnit.
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXNumericOut::Factory(TSheet* sheet) {
    auto* e = new TPXNumericOut(sheet);
    e->show();
    return e;
}

bool TPXNumericOut::AcceptsKey(const QKeyEvent& key) const {
    if (key.key() == Qt::Key_Backspace)
        return true;
    const QString text = key.text();
    // Keys without a character (arrows, Delete, Home, End) and control shortcuts (copy, paste,
    // undo) keep working; a pasted text is checked when it is sent.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return true;
    // One key can yield several UTF-16 units, for example a character outside the basic plane;
    // none of those belongs in a number.
    if (text.size() != 1)
        return false;
    const char16_t c = text.at(0).unicode();
    if ((c >= u'0' && c <= u'9') || c == u'-')
        return true;
    return !intOnly_ && (c == u',' || c == u'.' || c == u'e' || c == u'E');
}

// The connection is tested first, so a bad number typed while disconnected is reported as not
// sent, not as invalid.
void TPXNumericOut::Send() {
    TTerminal* terminal = Terminal();
    int kind;
    if (!terminal || !terminal->Connected()) {
        kind = kAnimNotSent;
    } else if (!binding.formulaValid) {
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
    binding.currentValue = 0;
    UpdateDisplay();
}

void TPXNumericOut::SetUnit(std::string& v) {
    unit_ = v;
    UpdateCaption();
}

void TPXNumericOut::SetShowUnit(bool& v) {
    showUnit_ = v;
    UpdateCaption();
}

// The 6 extra pixels are split by PlaceUnit: a text 20 wide reserves 26, and the label starts 3
// in, leaving 3 on its right.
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
