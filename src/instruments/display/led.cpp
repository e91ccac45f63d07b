/*
 * Implements two lamps whose whole face is one fill colour, together with the texts and the
 * dimming helper they use. The LED is stateless: UpdateDisplay turns the current value into a
 * table index and fills the face with that colour. The blink LED instead reacts to each arriving
 * value and runs through idle, on and pause, driven by one timer. Its SetValue runs on the receive
 * thread and limits itself to the atomics and a posted trigger, while painting and timer work
 * happen in Trigger and FlashTick on the GUI thread. Setters that clamp write the corrected value
 * back through their reference argument.
 */
#include "instruments/display/led.h"

#include "panel/fl_font.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace {
// The property listings and menu captions find these texts by key, so a key changed here has to be
// changed at its callers too.
constexpr TTextEntry kTexts[] = {
    {"upxled.sledtitel", "LED-Anzeige"},
    {"upxled.sledcolqty", "Anzahl Farben"},
    {"upxled.slednachtcol", "Nachtfarbe"},
    {"upxled.sledleuchtcol", "LeuchtFarbe"},
    {"upxled.sleddescr",
     "Die LED-Anzeige hat bis zu 10 Leuchtfarben. Jede Farbe hat einen Index 0, 1, 2 ... und wird über "
     "den Eingang gewählt; 0 zeigt die Nachtfarbe. Zwischenwerte werden auf den nächsten Index "
     "aufgerundet."},
    {"upxblinkled.sbledtitel", "Blink-LED"},
    {"upxblinkled.sblednachtcol", "Nachtfarbe"},
    {"upxblinkled.sbledleuchtcol", "LeuchtFarbe"},
    {"upxblinkled.sbledeindauer", "Einschaltdauer/Sek."},
    {"upxblinkled.sbleddescr",
     "Ein Wert über 0 lässt die LED für die eingestellte Einschaltdauer aufleuchten. Die Pause danach "
     "ist mindestens so lang wie die Einschaltdauer. Der erste Wert, der während eines Blinkens "
     "eintrifft, wird gespeichert und startet das nächste Blinken direkt nach der Pause."},
    {"upxmultiled.smledtitel", "LED-Leiste"},
    {"upxmultiled.smlednumval", "Numerischen Wert"},
    {"upxmultiled.smledanzahl", "Bitbreite"},
    {"upxmultiled.smlednachtcol", "Nachtfarbe"},
    {"upxmultiled.smledleuchtcol", "Leuchtfarbe"},
    {"upxmultiled.smleddescr",
     "Die empfangene Zahl wird auf eine ganze Zahl gerundet und Bit für Bit binär angezeigt. Zahlen "
     "außerhalb des Bereichs werden innerhalb des Bereichs dargestellt. Die Bitbreite und damit die "
     "Anzahl der LEDs ist einstellbar. Beispiel: 5 lässt die 1. und 3. LED von rechts leuchten."},
    {"tmainform.menuitem_pxled.caption", "LED-Anzeige"},
    {"tmainform.menuitem_pxblinkled.caption", "Blink-LED"},
    {"tmainform.menuitem_pxmultiled.caption", "LED-Leiste"},
};

constexpr TColor kCaptionGrey = 0x808080;
// Index 0 is the night colour and 1 to 10 are the light colours, which is why the table has one
// entry more than kColors.
constexpr TColor kDefaultColors[TPXled::kColors + 1] = {0x001122, 0x07F113, 0x0000FF, 0x00FFFF,
                                                        0x0080FF, 0xFF5413, 0x8000FF, 0xFFFF00,
                                                        0x008080, 0x008000, 0xF5F5F5};
// A value counts as above a threshold only beyond this tolerance.
constexpr double kTolerance = 0.000001;

// Setters run on the GUI thread; while no port delivers, the new look may be shown at once
// instead of waiting for a refresh pass that only runs while connected.
bool Delivering(const TPXElement& e) {
    // An element without a terminal counts as not delivering, and the pointer has to be tested
    // before Connected() is called.
    return e.Terminal() && e.Terminal()->Connected();
}
} // namespace

QString LedText(std::string_view key) {
    return LookupText(kTexts, key);
}

// Works on the channels at bits 0, 8 and 16, and anything above bit 23 is dropped. For 0x00FF00
// and 0.1 the middle channel gives 255 * 0.1 = 25.5, cut to 25, so the result is 0x001900. The
// clamp keeps a channel from spilling into its neighbour.
TColor ScaleColor(TColor color, double factor) {
    TColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = double((color >> shift) & 0xFF) * factor;
        out |= TColor(std::clamp(int(channel), 0, 255)) << shift;
    }
    return out;
}

// ---- lamp base ----

TPXLampBase::TPXLampBase(QWidget* owner) : TPXElement(owner), caption_(new QLabel(this)) {
    caption_->setAlignment(Qt::AlignCenter);
    // Clicks reach the instrument (edit mode selects it), not the label.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The font is read, changed and written back so that only the colour differs from the label's
    // own font.
    TFLFont font = WidgetFLFont(*caption_);
    font.color = kCaptionGrey;
    SetWidgetFLFont(*caption_, font);
    resize(50, 50);
}

// The lamp colour is kept nowhere else: the element's back colour is the state, and LampColor
// reads it back.
void TPXLampBase::Fill(TColor color) {
    if (BackColor() != color)
        TPXElement::SetBackColor(color);
}

// With name "T1" and source "a" the caption is "T1=a". With the source alone it is "=a", and with
// both flags off it is empty.
void TPXLampBase::UpdateCaption() {
    QString text;
    if (showName_)
        text = QString::fromStdString(Denom());
    if (showSource_)
        text += "=" + QString::fromStdString(Source());
    caption_->setText(text);
}

void TPXLampBase::PanelResize(QObject*) {
    if (caption_)
        caption_->setGeometry(InnerRect());
}

void TPXLampBase::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXLampBase::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXLampBase::GetFont(TFLFont& v) const {
    v = WidgetFLFont(*caption_);
}

void TPXLampBase::SetFont(TFLFont& v) {
    SetWidgetFLFont(*caption_, v);
    emit SelectionFrameFollow();
}

// ---- LED ----

TPXled::TPXled(QWidget* owner) : TPXLampBase(owner) {
    // The colour table has no initializer of its own, so it must be filled before Fill and
    // UpdateDisplay read it.
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), colors_.begin());
    SetClassTag("PXLed");
    // The class pointer is copied at construction, so the section has to be registered before the
    // first LED is built.
    entrySet = entrySetOfClass;
    ioKind = kIONumericIn;
    receiver = true;
    Fill(colors_[0]);
    UpdateDisplay();
}

TPXElement* TPXled::Factory(TSheet* sheet) {
    auto* e = new TPXled(sheet);
    e->show();
    return e;
}

// Returns the first index that is not below the value, after taking off the tolerance. With three
// colours, 0 gives 0, 1.0 gives 1, 1.2 gives 2 and 7 gives 3, while negative values give 0. The
// tolerance keeps a value such as 1.0000005 at index 1. The result stays within 0..colorQty, so it
// can index the table directly.
int TPXled::ColorIndex(double value, int colorQty) {
    const double x = value - kTolerance;
    for (int i = 0; i < colorQty; ++i)
        if (x < i)
            return i;
    return colorQty; // also for NaN, which compares false with every index
}

void TPXled::UpdateDisplay() {
    Fill(colors_[size_t(ColorIndex(currentValue, colorQty_))]);
}

TPXElement* TPXled::Duplicate() {
    return DuplicateInstrument(*this, &Factory);
}

// The entries are shared by all LEDs, so the flags hold for one LED at a time and must be set
// again before another is written. With a count of 3, entries 2 and 3 are saved and 4 to 10 are
// not. Entry 1 is left out of the loop because the count is at least 1. Null entries are skipped.
void TPXled::SwitchColorEntries() const {
    for (int i = 2; i <= kColors; ++i)
        if (TFLEintrag* e = colorEntries[size_t(i)])
            e->SetSave(i <= colorQty_);
}

void TPXled::GetColorQty(int& v) const {
    v = colorQty_;
    // The writer reads the count before the colours, so each LED writes exactly its own.
    SwitchColorEntries();
}

void TPXled::SetColorQty(int& v) {
    Trace("SetColorQty:", std::to_string(v));
    // The clamp comes before the comparison, so the caller gets the corrected number back even
    // when nothing changes: 25 comes back as 10.
    v = std::clamp(v, 1, kColors);
    if (v == colorQty_)
        return;
    colorQty_ = v;
    SwitchColorEntries();
}

// An index outside 1..10 leaves v as it was. The night colour at index 0 is reached through the
// dark colour accessors.
void TPXled::GetLightColor(int index, uint32_t& v) const {
    if (index >= 1 && index <= kColors)
        v = colors_[size_t(index)];
}

void TPXled::SetLightColor(int index, uint32_t& v) {
    if (index >= 1 && index <= kColors)
        StoreColor(index, v);
}

// Does not check the index, so callers must pass 0..10. While a port delivers, entering the
// current value again leaves the repaint to the refresh pass. Otherwise the face is filled here.
void TPXled::StoreColor(int index, TColor color) {
    colors_[size_t(index)] = color & 0xFFFFFF;
    SetValue(currentValue);
    if (!Delivering(*this))
        UpdateDisplay();
    emit SelectionFrameFollow();
}

// ---- blink LED ----

TPXBlinkLED::TPXBlinkLED(QWidget* owner) : TPXLampBase(owner), dark_(ScaleColor(light_, 0.1)), timer_(this) {
    SetClassTag("PXBlinkLed");
    entrySet = entrySetOfClass;
    ioKind = kIONumericIn;
    connectNotification = true;
    // Matches the initial on-time of 0.5 s. It has to be set here because SetOnTime returns early
    // for an unchanged time and would never pass the default on to the timer.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &TPXBlinkLED::FlashTick);
    Fill(dark_);
    UpdateDisplay();
}

TPXElement* TPXBlinkLED::Factory(TSheet* sheet) {
    auto* e = new TPXBlinkLED(sheet);
    e->show();
    return e;
}

TPXElement* TPXBlinkLED::Duplicate() {
    return DuplicateInstrument(*this, &Factory);
}

void TPXBlinkLED::SetValue(double value) {
    TPXElement::SetValue(value);
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    if (!Delivering(*this) || !(value > kTolerance))
        return;
    // During a flash or its pause a value only raises the flag, so several values arriving in that
    // time lead to one further flash, not to one each.
    if (state_.load() == kIdle)
        PostTrigger(0);
    else
        stored_.store(true);
}

void TPXBlinkLED::Trigger(int) {
    Fill(light_);
    state_.store(kOn);
    timer_.start();
}

// One interval serves both phases, so the pause lasts as long as the flash. With 0.5 s, a trigger
// at 0 lights the lamp, the tick at 0.5 darkens it, and the tick at 1.0 either lights it again for
// a stored value or ends the cycle. The exchange reads and clears the flag in one step, so a value
// stored by the receive thread in between is not lost.
void TPXBlinkLED::FlashTick() {
    if (state_.load() == kOn) {
        Fill(dark_);
        state_.store(kPause);
    } else if (stored_.exchange(false)) {
        Fill(light_);
        state_.store(kOn);
    } else {
        timer_.stop();
        state_.store(kIdle);
    }
}

// StreamStop leaves the state as it was. Without this reset, a stream stopped in mid-flash would
// leave kOn behind with no timer running, and new values would only be stored and never shown.
void TPXBlinkLED::StreamStart() {
    state_.store(kIdle);
    stored_.store(false);
}

void TPXBlinkLED::StreamStop() {
    timer_.stop();
    Fill(dark_);
}

// Overwrites the dark colour with a tenth of the light one, so a dark colour of its own must be
// set after the light colour.
void TPXBlinkLED::SetLightColor(uint32_t& v) {
    light_ = v & 0xFFFFFF;
    dark_ = ScaleColor(light_, 0.1);
    Fill(dark_);
    emit SelectionFrameFollow();
}

// The timer is tested as well as the state because the state may still read kOn after StreamStop,
// when the lamp is in fact dark.
void TPXBlinkLED::SetDarkColor(uint32_t& v) {
    dark_ = v & 0xFFFFFF;
    SetValue(currentValue);
    // A lamp that is dark now shows its new colour at once rather than after the next flash.
    if (!timer_.isActive() || state_.load() != kOn)
        Fill(dark_);
    emit SelectionFrameFollow();
}

// NaN is replaced first because std::clamp would let it through. An input of 0.02 becomes 0.1 and
// gives an interval of 100 ms, and the upper limit gives 10,000,000 ms, which fits an int.
void TPXBlinkLED::SetOnTime(double& v) {
    if (std::isnan(v))
        v = onTime_;
    v = std::clamp(v, kMinOnTime, kMaxOnTime);
    if (std::abs(v - onTime_) <= kTolerance)
        return;
    onTime_ = v;
    timer_.setInterval(int(std::nearbyint(1000 * onTime_)));
}
