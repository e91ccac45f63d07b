/*
 * Produces the values a simulated device sends and the answers it gives to the panel's commands. A
 * value set first moves the tank model on to time t, then appends the demo readings and after them
 * the configured generators' values to a batch of command text. Commands from the panel change the
 * pump mode, the set-point and the text between value sets, so the next set works with what the
 * last command left. Nothing is sent from here: the caller owns the batch and passes it on.
 */
#include "sim_device.h"

#include "panelyx_device.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Channels of the demo scenario, shared with the demo project and the example sketch.
enum TDemoChannel : int {
    kLevel = 1,
    kTemperature = 2,
    kFlow = 3,
    kSeconds = 4,
    kSine = 5,
    kCosine = 6,
    kRamp = 7,
    kPumpSwitch = 10,
    kSetPoint = 12,
    kDeviceText = 13,
    kPumpState = 20,
    kSetPointEcho = 22,
    kStatus = 25,
    kTextEcho = 26,
};

constexpr double kFillRate = 4.0;  // cm/s while the pump runs
constexpr double kDrainRate = 1.5; // cm/s always
constexpr double kTankTop = 200;
constexpr double kAutoBand = 10; // auto mode starts the pump this far below the set-point

double Wave(double t, double hz, double phase = 0) {
    return std::sin(2 * std::numbers::pi * hz * t + phase);
}

} // namespace

// A length of 0 from a writer changes neither the text nor the count, so Commands() counts only
// pieces that are really in Wire().
void TCommandBatch::Add(const char* command, size_t length) {
    if (length == 0)
        return;
    text_.append(command, length);
    ++commands_;
}

void TCommandBatch::Number(int channel, double value) {
    char buf[kDeviceMaxCommand + 1];
    Add(buf, WriteNumberCommand(buf, sizeof buf, uint16_t(channel), value, uint8_t(digits_)));
}

// Passes 15 instead of digits_, the number of decimal digits a double can be relied on to carry,
// so a short --digits setting does not round an echo.
void TCommandBatch::ExactNumber(int channel, double value) {
    char buf[kDeviceMaxCommand + 1];
    Add(buf, WriteNumberCommand(buf, sizeof buf, uint16_t(channel), value, 15));
}

void TCommandBatch::Integer(int channel, int32_t value) {
    char buf[kDeviceMaxCommand + 1];
    Add(buf, WriteIntegerCommand(buf, sizeof buf, uint16_t(channel), value));
}

void TCommandBatch::Text(int channel, const std::string& text) {
    char buf[kDeviceMaxCommand + 1];
    Add(buf, WriteTextCommand(buf, sizeof buf, uint16_t(channel), text.c_str()));
}

TSimDevice::TSimDevice(const TSimOptions& options, uint32_t seed)
    : demo_(options.demo), generators_(options.generators), random_(seed) {
    // Generators that do not walk get a 0 entry too, so one index serves generators_ and walks_
    // alike.
    for (const TGeneratorOption& g : generators_)
        walks_.push_back(g.kind == TGeneratorKind::Walk ? g.a : 0);
}

void TSimDevice::DecidePump() {
    // With the set-point at 100 the pump starts below 90 and stops above 100; anywhere from 90 to
    // 100 it keeps its present state.
    if (pumpMode_ == 2) {
        // Two-point control: the band keeps the pump from chattering at the set-point.
        if (level_ < setPoint_ - kAutoBand)
            pumpOn_ = true;
        else if (level_ > setPoint_)
            pumpOn_ = false;
    } else {
        pumpOn_ = pumpMode_ == 1;
    }
}

void TSimDevice::Advance(double t) {
    // A t before time_ gives dt 0 and leaves the clock alone, so the tank never runs backwards.
    const double dt = std::max(0.0, t - time_);
    time_ = std::max(time_, t);
    // The pump state decided earlier holds for the whole step: 2 s from level 50 give 55 with the
    // pump on (4.0 - 1.5 = 2.5 cm/s) and 47 with it off. The new level is judged only afterwards.
    level_ = std::clamp(level_ + ((pumpOn_ ? kFillRate : 0) - kDrainRate) * dt, 0.0, kTankTop);
    DecidePump();
}

void TSimDevice::Demo(double t, TCommandBatch& out) {
    std::normal_distribution<double> noise(0, 1);
    // The drift is a random walk held within 0.8, which keeps the temperature between 20.2 and
    // 29.8.
    temperatureDrift_ = std::clamp(temperatureDrift_ + 0.05 * noise(random_), -0.8, 0.8);
    out.Number(kLevel, level_);
    out.Number(kTemperature, 25 + 4 * Wave(t, 1.0 / 120) + temperatureDrift_);
    out.Number(kFlow, pumpOn_ ? 12 + 0.3 * noise(random_) : 0);
    out.Integer(kSeconds, int32_t(std::floor(t)));
    out.Number(kSine, 100 * Wave(t, 0.3));
    out.Number(kCosine, 100 * Wave(t, 0.2, 0.5));
    out.Number(kRamp, std::fmod(t, 10) * 10);
    out.Integer(kPumpState, pumpOn_ ? 1 : 0);
    out.ExactNumber(kSetPointEcho, setPoint_);
    // The clamp in Advance lets the level land exactly on 200 or 0. These two tests come first, so
    // a full tank reads FULL even while the pump runs.
    const char* status = level_ >= kTankTop ? "FULL"
                         : level_ <= 0      ? "EMPTY"
                         : pumpOn_          ? "FILLING"
                                            : "DRAINING";
    out.Text(kStatus, status);
    if (textReceived_)
        out.Text(kTextEcho, echoText_);
}

void TSimDevice::Generators(double t, TCommandBatch& out) {
    for (size_t i = 0; i < generators_.size(); ++i) {
        const TGeneratorOption& g = generators_[i];
        switch (g.kind) {
        case TGeneratorKind::Sine:
            out.Number(g.channel, g.b * Wave(t, 1 / g.a));
            break;
        case TGeneratorKind::Ramp:
            // With a = 10 and b = 100, t = 12.5 gives 2.5 / 10 * 100 = 25.
            out.Number(g.channel, std::fmod(t, g.a) / g.a * g.b);
            break;
        case TGeneratorKind::Counter:
            // Keeping the low 31 bits makes the counter start again at 0 after 2147483647 instead
            // of turning negative.
            out.Integer(g.channel, int32_t(sets_ & 0x7fffffff));
            break;
        case TGeneratorKind::Walk:
            // The first value is the start value.
            if (sets_ > 0)
                walks_[i] += std::uniform_real_distribution<double>(-g.b, g.b)(random_);
            out.Number(g.channel, walks_[i]);
            break;
        case TGeneratorKind::Text:
            // One word per whole second: t = 5.3 with four words picks index 1. The list must not
            // be empty, which ToGenerator checks.
            out.Text(g.channel, g.texts[size_t(std::floor(t)) % g.texts.size()]);
            break;
        }
    }
}

void TSimDevice::ValueSet(double t, TCommandBatch& out) {
    Advance(t);
    if (demo_)
        Demo(t, out);
    Generators(t, out);
    // Counted after the generators have run, so the first set sees 0: the counter starts there and
    // a walk sends its start value.
    ++sets_;
}

void TSimDevice::OnCommand(const TDeviceCommand& c, TCommandBatch& replies) {
    // An inactive command ("/" before "#") is stored without acting on it.
    switch (c.channel) {
    case kPumpSwitch:
        if (c.isText || (c.number != 0 && c.number != 1 && c.number != 2))
            return;
        // The stored mode also counts without a reply, from the next Advance on, because that
        // calls DecidePump.
        pumpMode_ = int(c.number);
        if (c.active) {
            DecidePump();
            replies.Integer(kPumpState, pumpOn_ ? 1 : 0);
        }
        return;
    case kSetPoint:
        if (c.isText)
            return;
        setPoint_ = c.number;
        if (c.active)
            replies.ExactNumber(kSetPointEcho, c.number);
        return;
    case kDeviceText:
        if (!c.isText)
            return;
        echoText_.assign(c.text, c.textLength);
        // A flag of its own, so that an empty text is echoed in later value sets as well.
        textReceived_ = true;
        if (c.active)
            replies.Text(kTextEcho, echoText_);
        return;
    default:
        return;
    }
}
