#include "instruments/string_send/string_send.h"

#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include <QPainter>

TFLSet* TPXStringSend::entrySetOfClass = nullptr;

namespace {
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxstringsend.caption", "Zeichenausgabe"},
    {"upxstringsend.sstrotitel", "Zeichenausgabe"},
    {"upxstringsend.sstrocoltextback", "Farbe Schriftfeld"},
    {"upxstringsend.sstrodescr", "Sendet den eingegebenen Text als Zeichenkette (\"S\") an den Ausgang.\n"
                                 "Beispiel: Text Test12 und Ausgang #5 ergeben #5STest12;"},
};

// A plain filled rectangle (the string send's edit background).
class TFilledRect : public QWidget {
public:
    explicit TFilledRect(QWidget* parent) : QWidget(parent) {}
    TColor color = 0x707070;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), ToQColor(color)); }
};

constexpr int kEditBorder = 3; // the background shape shows this much around the edit field
} // namespace

QString StringSendText(std::string_view key) {
    return LookupText(kTexts, key);
}

TPXStringSend::TPXStringSend(QWidget* owner) : TEditSendBase(owner), editBack_(new TFilledRect(this)) {
    SetClassTag("PXStringSend");
    entrySet = entrySetOfClass;
    edit_->setFrame(false);
    editBack_->lower();
    resize(200, 50);
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXStringSend::Factory(TSheet* sheet) {
    auto* e = new TPXStringSend(sheet);
    e->show();
    return e;
}

void TPXStringSend::PlaceEdit(const QRect& area) {
    if (!editBack_)
        return;
    editBack_->setGeometry(area);
    // The edit field keeps its own height, centred on the background shape.
    const int h = std::min(area.height() - 2 * kEditBorder, edit_->sizeHint().height());
    edit_->setGeometry(area.x() + kEditBorder, area.y() + (area.height() - std::max(h, 0)) / 2,
                       std::max(0, area.width() - 2 * kEditBorder), std::max(0, h));
}

void TPXStringSend::SetEditBackColor(TColor& v) {
    editBackColor_ = v;
    static_cast<TFilledRect*>(editBack_)->color = v;
    editBack_->update();
}

void TPXStringSend::Send() {
    // The text goes out as it is: a ";" inside it is not protected.
    TAnim::Start(this, SendOutput(*this, "S" + edit_->text().toStdString()));
}
