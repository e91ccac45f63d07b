/*
 * Shows the last text received for the element, or a placeholder until one arrives. The text lives
 * in binding.currentText, and UpdateDisplay carries it to the label. emptyText_ remembers the
 * placeholder as it was last set, which is how LanguageChanged tells it from a received text.
 */
#include "instruments/remote_label/remote_label.h"

#include "instruments/common/scale.h"
#include "instruments/common/sized_label.h"
#include "panel/device_text.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "panel/texts.h"

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxremotelabel.srlbltitel", "Fernanzeige"},
    {"upxremotelabel.srlbldescr",
     "Die Fernanzeige zeigt den Text (\"S\"), der auf dem Kanal ihres Eingangs empfangen wird. "
     "Beispiel: Eingang #5 und Befehl #5STest; zeigen Test."},
    {"tmainform.menuitem_pxremotelabel.caption", "Fernanzeige"},
    {"upxremotelabel.srlblempty", "leer"},
};
} // namespace

QString RemoteLabelText(std::string_view key) {
    return LookupText(kTexts, key);
}

namespace {
// The text shown until the first text arrives, in the current language.
std::string EmptyText() {
    return RemoteLabelText("upxremotelabel.srlblempty").toStdString();
}
} // namespace

TPXRemoteLabel::TPXRemoteLabel(QWidget* owner)
    : TPXElement(owner), emptyText_(EmptyText()),
      label_(NewSizedLabel(this, 12, Qt::AlignCenter, QString::fromStdString(emptyText_))) {
    label_->setWordWrap(true);
    SetClassTag("PXRemoteLabel");
    entrySet = entrySetOfClass;
    binding.ioKind = kIOTextIn;
    receiver = true;
    resize(200, 50);
    // The placeholder is stored as the current text too, so UpdateDisplay shows it and
    // LanguageChanged finds it by comparison.
    binding.currentText = emptyText_;
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXRemoteLabel::Factory(TSheet* sheet) {
    auto* e = new TPXRemoteLabel(sheet);
    // Qt keeps a child hidden when it is created under a parent that is already visible, so it has
    // to be shown explicitly.
    e->show();
    return e;
}

void TPXRemoteLabel::UpdateDisplay() {
    if (binding.numeric)
        return; // a number leaves the last text on screen
    const QString shown = DeviceText(binding.currentText);
    if (label_->text() != shown)
        label_->setText(shown);
}

void TPXRemoteLabel::ResetValue() {
    // Renewed before it is set, so the value and the text LanguageChanged compares with are in the
    // same language.
    emptyText_ = EmptyText();
    SetValueStr(emptyText_);
    UpdateDisplay();
}

void TPXRemoteLabel::LanguageChanged() {
    // Only the placeholder follows the language; a received text stays as it came.
    auto lock = DecoderLock(*this);
    // The comparison is by content and happens under the same lock as the replacement, so the two
    // act as one step for whoever else takes the lock.
    if (binding.currentText != emptyText_)
        return;
    emptyText_ = EmptyText();
    binding.currentText = emptyText_;
    lock.unlock();
    UpdateDisplay();
}

void TPXRemoteLabel::PanelResize(QObject*) {
    if (!label_)
        return;
    const int f = FrameWidth();
    // The label fills the area inside the frame: 200 x 50 with a frame of 2 gives 196 x 46 at (2,
    // 2). A frame wider than the element gives size 0, not a negative one.
    label_->setGeometry(f, f, std::max(0, width() - 2 * f), std::max(0, height() - 2 * f));
}

void TPXRemoteLabel::SetFont(QFont& v) {
    label_->setFont(v);
    PanelResize(this);
}
