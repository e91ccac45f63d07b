/*
 * Turns presses of a push button into output messages chosen by the mode. The on-off mode sends
 * from the pressed and released signals, the other modes from clicked, and all of them go through
 * Send, which passes the payload to the output and starts the animation with the result. Mouse,
 * Space and Enter end up in the same three handlers.
 */
#include "instruments/button/button.h"

#include "codec/entries.h"
#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/fl_font.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/number_text.h"
#include "protocol/trace.h"
#include <QKeyEvent>
#include <algorithm>

namespace {
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxbutton.caption", "Taster"},
    {"upxbutton.sbuttitel", "Taster"},
    {"upxbutton.sbutstandard", "Standard (F1)"},
    {"upxbutton.sbutonoff", "Ein-Aus-Signal (F1+F0)"},
    {"upxbutton.sbutfreitext", "Freitext Zeichen (S)"},
    {"upxbutton.sbutfreizahl", "Freitext Zahl (F)"},
    {"upxbutton.sbutausgabetext", "Ausgabetext (S):"},
    {"upxbutton.sbutausgabewert", "Ausgabewert (F):"},
    {"upxbutton.sbutdescr",
     "Sendet beim Drücken des Tasters den Wert 1 als Zahlenwert (\"F\"). Im Modus \"Ein-Aus-Signal\" wird "
     "beim Durchdrücken des Tasters der Wert 1 und beim Loslassen der Wert 0 gesendet.\n"
     "Beispiel: Ausgang #5 sendet #5F1;"},
};
} // namespace

QString ButtonText(std::string_view key) {
    return LookupText(kTexts, key);
}

TFLSet* TPXButton::entrySetOfClass = nullptr;

TPXButton::TPXButton(QWidget* owner) : TCaptionedOutput(owner), button_(new QPushButton("Start", this)) {
    SetClassTag("PXButton");
    entrySet = entrySetOfClass;
    SetBackColor(0x707070);
    button_->setGeometry(6, 6, 100 - 12, 50 - 12);
    // Tab reaches it; Space presses it (and holds it while held), Enter clicks it.
    button_->setFocusPolicy(Qt::TabFocus);
    button_->installEventFilter(this);
    resize(100, 50);
    connect(button_, &QPushButton::pressed, this, &TPXButton::Pressed);
    connect(button_, &QPushButton::released, this, &TPXButton::Released);
    connect(button_, &QPushButton::clicked, this, &TPXButton::Clicked);
    PanelResize(this);
    UpdateDisplay();
}

TPXElement* TPXButton::Factory(TSheet* sheet) {
    auto* e = new TPXButton(sheet);
    e->show();
    return e;
}

// Builds the text from scratch, so with both flags off the button becomes blank.
void TPXButton::UpdateCaption() {
    QString caption;
    const QString name = QString::fromStdString(Denom()), formula = QString::fromStdString(Source());
    if (showName_ && showSource_)
        caption = name + " =>" + formula;
    else if (showName_)
        caption = name;
    else if (showSource_)
        caption = "=>" + formula;
    button_->setText(caption);
}

void TPXButton::PanelResize(QObject*) {
    if (!button_)
        return;
    // The button overlaps the frame by one pixel on each side: at width 100 and frame 3 it spans 2
    // to 98. The lower bound of 0 keeps a tiny panel from giving a negative size.
    const int f = FrameWidth();
    button_->setGeometry(f - 1, f - 1, std::max(0, width() - 2 * f + 2), std::max(0, height() - 2 * f + 2));
}

void TPXButton::GetMode(int& v) const {
    v = mode_;
}

void TPXButton::SetMode(int& v) {
    // Writes the clamped mode back through the reference, so the caller sees what was adopted: 7
    // becomes 3.
    v = std::clamp(v, int(kStandard), int(kFreeNumber));
    mode_ = v;
}

void TPXButton::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*button_);
}

void TPXButton::SetFont(TFLFont& v) {
    SetWidgetFLFont(*button_, v);
}

// The payload starts with its type letter, F for a number or S for text.
void TPXButton::Send(const std::string& payload) {
    Trace("TPXButton.Send:'", payload, "'");
    TAnim::Start(this, SendOutput(*this, payload));
}

bool TPXButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() emits pressed, released and clicked, so in on-off mode Enter sends F1 and F0
            // back to back, without a hold. Returning true ends the handling of the key here.
            button_->click();
            return true;
        }
    }
    return TCaptionedOutput::eventFilter(watched, event);
}

void TPXButton::Pressed() {
    if (mode_ == kDoubleNotify)
        Send("F1");
}

void TPXButton::Released() {
    if (mode_ == kDoubleNotify)
        Send("F0");
}

void TPXButton::Clicked() {
    // The on-off mode falls to the default branch because Pressed and Released have already sent
    // its values. Sending here as well would add a third message.
    switch (mode_) {
    case kStandard:
        Send("F1");
        break;
    case kFreeText:
        Send("S" + freeText_);
        break;
    case kFreeNumber:
        Send("F" + FormatNumber(freeNumber_));
        break;
    default:
        break;
    }
}
