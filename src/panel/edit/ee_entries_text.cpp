#include "panel/edit/ee_entries.h"

#include "panel/chrome.h"
#include "panel/colors.h"
#include "panel/edit/ee_host.h"
#include "panel/edit/property_texts.h"
#include "panel/element.h"
#include "panel/formula_fault.h"
#include "panel/plain_text.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <string>

// The text entries: text field, text with a check box, formula and formula with its check box.

namespace {

constexpr int kFaultHeight = 14; // the line under a formula that does not compile
constexpr int kArrowX = 118;     // the "=" or "=>" of a formula, unless its caption is longer

} // namespace

TEEEZeichenfeld::TEEEZeichenfeld(QWidget* parent, int editWidth)
    : TEEEintrag(parent), edit_(NewEdit(kEditX, editWidth)) {
    caption_ = NewLabel(kCaptionX, kCaptionY, kCaptionWidth);
    OnEdited(edit_, [this](TFLObject& obj) { Apply(obj); });
}

void TEEEZeichenfeld::Refresh(TFLObject& obj) {
    if (!text_.get)
        return;
    std::string s;
    text_.get(obj, AccessIndex(), s);
    edit_->setText(QString::fromStdString(s));
}

void TEEEZeichenfeld::Apply(TFLObject& obj) {
    if (!text_.set)
        return;
    std::string s = edit_->text().toStdString();
    text_.set(obj, AccessIndex(), s);
    // Shows what the setter kept (names and formulas are cut to their limits).
    AfterSet(obj);
}

TEEETextWithCheck::TEEETextWithCheck(QWidget* parent)
    : TEEEZeichenfeld(parent, 150), box_(NewCheck(300, 78)) {
    OnClicked(box_, check_);
}

void TEEETextWithCheck::SetCheckCaption(const QString& caption) {
    box_->setText(caption.isEmpty() ? PropertyText("upropertyeditor.seeactive") : caption);
}

void TEEETextWithCheck::Refresh(TFLObject& obj) {
    TEEEZeichenfeld::Refresh(obj);
    ShowBool(box_, check_, obj);
}

void TEEETextWithCheck::EnableControls(unsigned mask) {
    edit_->setEnabled(mask & 1u);
    box_->setEnabled(mask & 2u);
}

TEEEEingang::TEEEEingang(QWidget* parent, bool output, int editWidth)
    : TEEEZeichenfeld(parent, editWidth), output_(output), arrow_(NewLabel(kArrowX, kCaptionY, 20)),
      fault_(NewLabel(kCaptionX, kControlTop + kRowHeight, kWidth - kCaptionX - 4, kFaultHeight)) {
    arrow_->setText(output ? "=>" : "=");
    QFont small = fault_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    fault_->setFont(small);
    chrome::SetColors(fault_, {{QPalette::WindowText, QColor(0xB0, 0x00, 0x00)}});
    fault_->hide();
    connect(edit_, &QLineEdit::textChanged, this, [this] { CheckTyped(); });
    caption_->resize(105, caption_->height());
    setAutoFillBackground(true);
    chrome::SetColors(this, {{QPalette::Window, ToQColor(output ? kOutputColor : kInputColor)}});
}

void TEEEEingang::SetCaption(const QString& caption) {
    if (!caption.isEmpty())
        TEEEintrag::SetCaption(caption);
    else
        TEEEintrag::SetCaption(
            PropertyText(output_ ? "upropertyeditor.seeoutput" : "upropertyeditor.seeinput"));
    // A long caption ("Eingang Spalte 2") pushes the arrow right, up to the edit, so the two
    // never overlap; what still does not fit is cut, and the tooltip shows it whole.
    const QFontMetrics fm(caption_->font());
    const int arrowWidth = fm.horizontalAdvance(arrow_->text()) + 2;
    const int arrowRight = edit_->x() - 2;
    const int wanted = fm.horizontalAdvance(caption_->text()) + 1;
    const int arrowX = std::clamp(kCaptionX + wanted + 3, kArrowX, arrowRight - arrowWidth);
    caption_->resize(std::min(wanted, arrowX - 3 - kCaptionX), caption_->height());
    caption_->setToolTip(wanted > caption_->width() ? PlainTip(caption_->text()) : QString());
    arrow_->setGeometry(arrowX, arrow_->y(), arrowWidth, arrow_->height());
}

void TEEEEingang::Refresh(TFLObject& obj) {
    TEEEZeichenfeld::Refresh(obj);
    CheckTyped(); // also when the text did not change but the object did
}

int TEEEEingang::CheckKind() const {
    if (output_)
        return kIOOutput;
    // The instrument's own formula is checked by its kind; other formulas of a listing (chart
    // curves, recorder columns) are numeric.
    if (auto* element = dynamic_cast<TPXElement*>(Target()); element && !Indexed())
        if (element->binding.ioKind == kIOTextIn)
            return kIOTextIn;
    return kIONumericIn;
}

QString TEEEEingang::FaultText() const {
    return fault_->isHidden() ? QString() : fault_->text();
}

void TEEEEingang::CheckTyped() {
    const std::string formula = edit_->text().toStdString();
    const TFormulaBinding::TCheck check = TFormulaBinding::Check(formula, CheckKind());
    const QString text = FormulaFaultText(check.fault, check.position, check.detail, formula);
    fault_->setText(text);
    fault_->setToolTip(PlainTip(text));
    const bool show = !text.isEmpty();
    const int wanted = show ? kHeight + kFaultHeight - 4 : kHeight;
    fault_->setVisible(show);
    if (height() != wanted) {
        resize(width(), wanted);
        if (Host())
            Host()->LayoutShown();
    }
}

TEEEInputWithShow::TEEEInputWithShow(QWidget* parent, bool output)
    : TEEEEingang(parent, output, 150), box_(NewCheck(300, 78)) {
    OnClicked(box_, check_);
}

void TEEEInputWithShow::SetCaption(const QString& caption) {
    TEEEEingang::SetCaption(caption);
    box_->setText(PropertyText("upropertyeditor.seeshow"));
}

void TEEEInputWithShow::Refresh(TFLObject& obj) {
    TEEEEingang::Refresh(obj);
    ShowBool(box_, check_, obj);
}
