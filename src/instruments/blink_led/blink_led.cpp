/*
 * Runs a flash as a cycle of idle, on and pause, stepped by one repeating timer. SetValue looks at
 * the state to decide whether a value posts a trigger or is only remembered. Trigger lights the
 * lamp and starts the timer, and FlashTick does the later steps until nothing is stored.
 */
#include "instruments/blink_led/blink_led.h"

#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/terminal.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxblinkled.sbledtitel", "Blink-LED"},
    {"upxblinkled.sblednachtcol", "Nachtfarbe"},
    {"upxblinkled.sbledleuchtcol", "LeuchtFarbe"},
    {"upxblinkled.sbledeindauer", "Einschaltdauer/Sek."},
    {"upxblinkled.sbleddescr",
     "Ein Wert über 0 lässt die LED für die eingestellte Einschaltdauer aufleuchten. Die Pause danach "
     "ist mindestens so lang wie die Einschaltdauer. Der erste Wert, der während eines Blinkens "
     "eintrifft, wird gespeichert und startet das nächste Blinken direkt nach der Pause."},
    {"tmainform.menuitem_pxblinkled.caption", "Blink-LED"},
};
} // namespace

QString BlinkLedText(std::string_view key) {
    return LookupText(kTexts, key);
}

// The 500 ms interval must match the initial onTime_ of 0.5, because SetOnTime returns early for
// an unchanged value.
TPXBlinkLED::TPXBlinkLED(QWidget* owner) : TPXLampBase(owner), dark_(ScaleColor(light_, 0.1)), timer_(this) {
    SetClassTag("PXBlinkLed");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    connectNotification = true;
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

void TPXBlinkLED::SetValue(double value) {
    TPXElement::SetValue(value);
    // The negated test also rejects NaN.
    if (!Delivering(*this) || !(value > kTolerance))
        return;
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

// On and pause each last one interval. At 0.5 s, a value at 0 ms lights the lamp, 500 ms darkens
// it, and a value stored at 200 ms relights it at 1000 ms. Several stored values give one flash.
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

void TPXBlinkLED::StreamStart() {
    // StreamStop leaves the state as it was with the timer stopped, so without this reset new
    // values would only be stored.
    state_.store(kIdle);
    stored_.store(false);
}

void TPXBlinkLED::StreamStop() {
    timer_.stop();
    Fill(dark_);
}

void TPXBlinkLED::SetLightColor(uint32_t& v) {
    light_ = v & 0xFFFFFF;
    // Overwrites any dark colour set earlier, so a separate one must be set afterwards.
    dark_ = ScaleColor(light_, 0.1);
    Fill(dark_);
    emit SelectionFrameFollow();
}

void TPXBlinkLED::SetDarkColor(uint32_t& v) {
    dark_ = v & 0xFFFFFF;
    SetValue(binding.currentValue);
    // A lamp that is dark now shows its new colour at once rather than after the next flash.
    if (!timer_.isActive() || state_.load() != kOn)
        Fill(dark_);
    emit SelectionFrameFollow();
}

void TPXBlinkLED::SetOnTime(double& v) {
    // std::clamp would let NaN through.
    if (std::isnan(v))
        v = onTime_;
    v = std::clamp(v, kMinOnTime, kMaxOnTime);
    if (std::abs(v - onTime_) <= kTolerance)
        return;
    onTime_ = v;
    timer_.setInterval(int(std::nearbyint(1000 * onTime_)));
}
