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
    : TPXElement(owner), valueLabel_(static_cast<TElidedLabel*>(
                             NewSizedLabel(this, 16, Qt::AlignRight | Qt::AlignVCenter, "0,00"))),
      nameLabel_(NewSizedLabel(this, 16, Qt::AlignLeft | Qt::AlignVCenter, QString())) {
    SetClassTag("PXNumericDisp");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    receiver = true;
    resize(200, 50);
    binding.currentValue = 0;
    binding.numeric = true;
    valueLabel_->SetShrinkToFit(kMinValuePoints);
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
    std::string text = FormatDecimals(std::string_view(buf, size_t(len)), decimal_, fixedDecimal_,
                                      round_ ? TDecimalCut::Round : TDecimalCut::Truncate);
    if (showUnit_)
        text += unit_;
    const QString shown = QString::fromStdString(text);
    if (valueLabel_->text() != shown) {
        valueLabel_->setText(shown);
        // Only a value of another width moves the border between name and value; most new values
        // keep their width, and the full layout measures the name too.
        if (QFontMetrics(valueLabel_->font()).horizontalAdvance(shown) != laidOutValueWidth_)
            PanelResize(this);
    }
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
    caption_ = caption;
    PanelResize(this);
}

// Name and value share the inner width side by side and never overlap: the value comes first,
// the name is cut with "…" to what is left (or hidden), and a value wider than the whole width
// is drawn in a smaller font (by the value label itself, so its font stays the chosen one).
void TPXNumericDisp::PanelResize(QObject*) {
    if (!valueLabel_ || !nameLabel_)
        return;
    const int f = FrameWidth(), h = std::max(0, height() - 2 * f);
    const int left = f + kTextMargin, avail = std::max(0, width() - f - kTextMargin - left);
    const QFontMetrics fm(nameLabel_->font());
    const int valueWidth = QFontMetrics(valueLabel_->font()).horizontalAdvance(valueLabel_->text());
    laidOutValueWidth_ = valueWidth;
    const int captionWidth = caption_.isEmpty() ? 0 : fm.horizontalAdvance(caption_);
    QString name = caption_;
    int nameWidth = captionWidth;
    if (captionWidth > 0 && captionWidth + kGap + valueWidth > avail) {
        nameWidth = std::max(0, avail - kGap - valueWidth);
        name = fm.elidedText(caption_, Qt::ElideRight, nameWidth);
        // Only "…" left of the name says nothing: give its place to the value.
        if (name.isEmpty() || name == QStringLiteral("…"))
            name.clear();
        nameWidth = name.isEmpty() ? 0 : fm.horizontalAdvance(name);
    }
    if (nameLabel_->text() != name)
        nameLabel_->setText(name);
    const int valueLeft = nameWidth > 0 ? left + nameWidth + kGap : left;
    const int valueSpace = std::max(0, left + avail - valueLeft);
    nameLabel_->setGeometry(left, f, nameWidth, h);
    valueLabel_->setGeometry(valueLeft, f, valueSpace, h);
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

void TPXNumericDisp::SetRound(bool& v) {
    round_ = v;
    UpdateDisplay();
}

void TPXNumericDisp::TakeNewDefaults() {
    bool on = true;
    SetRound(on);
}

void TPXNumericDisp::SetFont(QFont& v) {
    valueLabel_->setFont(v);
    nameLabel_->setFont(v);
    PanelResize(this);
}
