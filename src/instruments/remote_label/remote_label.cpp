#include "instruments/remote_label/remote_label.h"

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
};
constexpr const char* kEmptyText = "leer";
} // namespace

QString RemoteLabelText(std::string_view key) {
    return LookupText(kTexts, key);
}

TPXRemoteLabel::TPXRemoteLabel(QWidget* owner)
    : TPXElement(owner), label_(NewSizedLabel(this, 12, Qt::AlignCenter, kEmptyText)) {
    label_->setWordWrap(true);
    SetClassTag("PXRemoteLabel");
    entrySet = entrySetOfClass;
    binding.ioKind = kIOTextIn;
    receiver = true;
    resize(200, 50);
    binding.currentText = kEmptyText;
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXRemoteLabel::Factory(TSheet* sheet) {
    auto* e = new TPXRemoteLabel(sheet);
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
    SetValueStr(kEmptyText);
    UpdateDisplay();
}

void TPXRemoteLabel::PanelResize(QObject*) {
    if (!label_)
        return;
    const int f = FrameWidth();
    label_->setGeometry(f, f, std::max(0, width() - 2 * f), std::max(0, height() - 2 * f));
}

TPXElement* TPXRemoteLabel::Duplicate() {
    return DuplicateInstrument(*this, &Factory);
}

void TPXRemoteLabel::SetFont(QFont& v) {
    label_->setFont(v);
    PanelResize(this);
}
