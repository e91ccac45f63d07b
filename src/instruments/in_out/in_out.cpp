/*
 * Takes each delivered number or text, stores it through the base class and sends it on to a
 * second channel. Forward is the common path: it checks the connection, then both formulas, then
 * sends, and it can report the outcome as an animation. The output's source and formula live in a
 * sub-element, so the captions and the compile colour combine two bindings. Two atomic flags carry
 * the display settings over to the delivering thread. Forward needs the decoder lock to be held
 * already.
 */
#include "instruments/in_out/in_out.h"

#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/encoder.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"

namespace {
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxinout.caption", "E/A-Kanal"},
    {"upxinout.siotitel", "Eingabe/Ausgabe"},
    {"upxinout.siodenom", "E/A-Kanal"},
    {"upxinout.siodescr",
     "Eingehende Werte werden berechnet und sofort an den Ausgang weitergegeben. So kann die Gegenseite "
     "Berechnungen auslösen, oder Werte werden von einer Schnittstelle an eine andere weitergereicht. "
     "Zahlenwerte (\"F\") und Zeichenketten (\"S\") werden weitergeleitet. Ohne Ausgang wird der Eingang "
     "nur berechnet."},
};
} // namespace

QString InOutText(std::string_view key) {
    return LookupText(kTexts, key);
}

TFLSet* TPXInOut::entrySetOfClass = nullptr;

TPXInOut::TPXInOut(QWidget* owner)
    : TPXElement(owner), out_(new TSubElement(this, "PXInOutLineOut", kIOOutput)),
      nameLabel_(NewCaptionLabel(this)), inputLabel_(NewCaptionLabel(this)),
      outputLabel_(NewCaptionLabel(this)), arrow_(NewCaptionLabel(this)) {
    SetClassTag("PXInOut");
    binding.ioKind = kIONumericOrText;
    connectNotification = true;
    // The class pointer is copied here, so it has to be set before an element is built.
    entrySet = entrySetOfClass;
    int fw = 4;
    SetFrameWidth(fw);
    SetBackColor(px_color::kSilver);
    SetFrameColor(px_color::kSilver);
    arrow_->setPixmap(ForwardPicture(28, 20));
    arrow_->setGeometry(6, 27, 28, 20);
    std::string name = InOutText("upxinout.siodenom").toStdString();
    SetName(name);
    resize(120, 60);
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXInOut::Factory(TSheet* sheet) {
    auto* e = new TPXInOut(sheet);
    e->show();
    return e;
}

TPXElement* TPXInOut::OutputElement() const {
    return out_;
}

void TPXInOut::setVisible(bool visible) {
    TPXElement::setVisible(visible);
    // isHidden() reports the widget's own flag, whereas isVisible() would also be false while only
    // a parent is hidden.
    shown_.store(!isHidden(), std::memory_order_relaxed);
}

// An empty output means the value is only computed, so it gets no animation; Forward would
// otherwise report it as invalid. Relaxed loads are enough because the flags guard no other data.
bool TPXInOut::Animate() const {
    return showAnim_.load(std::memory_order_relaxed) && shown_.load(std::memory_order_relaxed) &&
           !out_->Source().empty();
}

void TPXInOut::Forward(char type, std::string_view value, bool animate) {
    TTerminal* terminal = Terminal();
    // The connection is checked before the formulas, so without one the animation says "not sent"
    // even when a formula is invalid too.
    if (!terminal || !terminal->Connected()) {
        if (animate)
            PostAnimation(kAnimNotSent);
        return;
    }
    // An empty output is not valid: without an output the value is only computed and stored.
    if (!binding.formulaValid || !out_->binding.formulaValid) {
        if (animate)
            PostAnimation(kAnimInvalid);
        return;
    }
    // The type letter leads the payload: type F with the text 12.5 gives F12.5.
    std::string payload(1, type);
    payload.append(value);
    bool sent = false;
    // The caller (the decoder) already holds the decoder lock.
    terminal->SendCommandNoLock(out_->binding.outputChannel,
                                OutputCommand(out_->binding.outputChannel, payload), sent);
    if (animate)
        PostAnimation(sent ? kAnimSent : kAnimNotSent);
}

void TPXInOut::SetValue(double value) {
    // The value is stored first, so it is kept even when Forward returns early.
    TPXElement::SetValue(value);
    char buf[32];
    const int len = FormatNumber(value, buf);
    // A negative length is taken as 0, because converting it to size_t would give a huge view.
    Forward('F', std::string_view(buf, size_t(std::max(len, 0))), Animate());
}

void TPXInOut::SetValueStr(const std::string& text) {
    TPXElement::SetValueStr(text);
    // Texts are forwarded without animation.
    Forward('S', text, false);
}

void TPXInOut::ResetValue() {
    // The qualified call bypasses this class's SetValue, which would forward the initial value to
    // the output.
    TPXElement::SetValue(initValue);
    UpdateDisplay();
}

void TPXInOut::ShowCompileState() {
    if (subElement)
        return;
    // Both sides empty is tested first, as an unused channel is neutral and not an error. A valid
    // input with an empty output counts as right, while an output whose input is not valid does
    // not.
    const bool bothEmpty = binding.formulaEmpty && out_->binding.formulaEmpty;
    const bool right = binding.formulaValid && (out_->binding.formulaValid || out_->binding.formulaEmpty);
    SetPenColor(bothEmpty ? px_color::kSilver : right ? px_color::kCompileValid : px_color::kCompileInvalid);
}

void TPXInOut::UpdateCaption() {
    if (!out_ || !nameLabel_)
        return;
    nameLabel_->setText(showDenom_ ? QString::fromStdString(Denom()) : QStringLiteral(" "));
    inputLabel_->setText(QString::fromStdString(Source()));
    outputLabel_->setText(QString::fromStdString(out_->Source()));
}

void TPXInOut::PanelResize(QObject*) {
    if (!outputLabel_)
        return;
    const int w = width();
    // The three captions are rows 20 pixels high. At the initial width of 120 with a frame of 4,
    // the two source rows are 120 - 28 - 4 = 88 wide; max() keeps a narrow panel from asking for a
    // negative width.
    nameLabel_->setGeometry(3, 0, std::max(0, w - 3), 20);
    inputLabel_->setGeometry(28, 20, std::max(0, w - 28 - FrameWidth()), 20);
    outputLabel_->setGeometry(28, 40, std::max(0, w - 28 - FrameWidth()), 20);
}

void TPXInOut::GetOutSource(std::string& v) const {
    out_->GetSource(v);
}

void TPXInOut::SetOutSource(std::string& v) {
    out_->SetSource(v);
    // The source belongs to the sub-element, so this element refreshes the label that shows it.
    UpdateCaption();
}

void TPXInOut::SetShowDenom(bool& v) {
    showDenom_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}
