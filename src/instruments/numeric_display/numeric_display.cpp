#include "instruments/numeric_display/numeric_display.h"

#include "instruments/common/sized_label.h"
#include "panel/format_decimals.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include <QFontMetrics>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxnumericdisp.snumititel", "Numerische Digitalanzeige"},
    {"upxnumericdisp.snumidecimal", "Nachkommastellen"},
    {"upxnumericdisp.snumifixeddecim", "Feste Kommastellen"},
    {"upxnumericdisp.snumidescr",
     "Die numerische Anzeige zeigt den Zahlenwert (\"F\"), den die Eingangsformel aus den empfangenen "
     "Kanalwerten berechnet. Beispiel: Eingang #5+1 und Befehl #5F12,3; zeigen 13.3."},
    {"tmainform.menuitem_pxnumeric.caption", "Numerische Anzeige"},
};
} // namespace

QString NumericDisplayText(std::string_view key) {
    return LookupText(kTexts, key);
}

// ---- numeric display ----

TPXNumericDisp::TPXNumericDisp(QWidget* owner)
    : TPXElement(owner), valueLabel_(NewSizedLabel(this, 16, Qt::AlignRight | Qt::AlignVCenter, "0,00")),
      nameLabel_(NewSizedLabel(this, 16, Qt::AlignLeft | Qt::AlignVCenter, QString())) {
    SetClassTag("PXNumericDisp");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    receiver = true;
    resize(200, 50);
    binding.currentValue = 0;
    binding.numeric = true;
    UpdateCaption();
    UpdateDisplay();
}

TPXElement* TPXNumericDisp::Factory(TSheet* sheet) {
    auto* e = new TPXNumericDisp(sheet);
    e->show();
    return e;
}

void TPXNumericDisp::UpdateDisplay() {
    if (!binding.numeric)
        return; // a text leaves the last number on screen
    char buf[40];
    const int len = FormatNumber(binding.currentValue, buf);
    if (len <= 0)
        return;
    std::string text = FormatDecimals(std::string_view(buf, size_t(len)), decimal_, fixedDecimal_);
    if (showUnit_)
        text += unit_;
    const QString shown = QString::fromStdString(text);
    if (valueLabel_->text() != shown)
        valueLabel_->setText(shown);
}

void TPXNumericDisp::ResetValue() {
    // Also after a text delivery the reset shows 0, so the value counts as numeric again.
    SetValue(0);
    UpdateDisplay();
}

void TPXNumericDisp::UpdateCaption() {
    QString caption;
    if (showName_ && !Denom().empty())
        caption += QString::fromStdString(Denom()) + "=";
    if (showSource_ && !Source().empty())
        caption += QString::fromStdString(Source()) + "=";
    nameLabel_->setText(caption);
    PanelResize(this);
}

void TPXNumericDisp::PanelResize(QObject*) {
    if (!valueLabel_ || !nameLabel_)
        return;
    const int f = FrameWidth(), w = width(), h = std::max(0, height() - 2 * f);
    const int t =
        nameLabel_->text().isEmpty() ? 0 : nameLabel_->fontMetrics().horizontalAdvance(nameLabel_->text());
    nameLabel_->setGeometry(f + 3, f, t, h);
    valueLabel_->setGeometry(f + t - 3, f, std::max(0, w - 2 * f - t), h);
}

TPXElement* TPXNumericDisp::Duplicate() {
    return DuplicateInstrument(*this, &Factory);
}

void TPXNumericDisp::SetUnit(std::string& v) {
    unit_ = v;
    CutToChars(unit_, kMaxUnit);
    UpdateDisplay();
}

void TPXNumericDisp::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
}

void TPXNumericDisp::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
}

void TPXNumericDisp::SetShowUnit(bool& v) {
    showUnit_ = v;
    UpdateDisplay();
}

void TPXNumericDisp::SetDecimal(int& v) {
    decimal_ = v;
    SetValue(binding.currentValue);
    UpdateDisplay();
}

void TPXNumericDisp::SetFixedDecimal(bool& v) {
    fixedDecimal_ = v;
    UpdateDisplay();
}

void TPXNumericDisp::SetFont(QFont& v) {
    valueLabel_->setFont(v);
    nameLabel_->setFont(v);
    PanelResize(this);
}
