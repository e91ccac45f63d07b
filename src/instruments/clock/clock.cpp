/*
 * Sends the value of a formula to an output channel at a fixed interval while the stream runs.
 * StreamStart sets the time base, sends once and arms a single-shot timer; each timeout enters
 * Tick, which sends if the deadline has passed and arms the timer again. SendNow calculates under
 * the terminal's lock, sends the command and refreshes the value label and the animation. Setters
 * that change visible text go through UpdateCaption or ShowValue, and both end in PanelResize
 * because the label positions depend on the text widths.
 */
#include "instruments/clock/clock.h"

#include "instruments/common/output_common.h"
#include "panel/anim.h"
#include "panel/format_decimals.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/encoder.h"
#include "protocol/number_text.h"
#include "protocol/terminal.h"
#include <algorithm>
#include <cmath>
#include <mutex>

// The constructor copies this pointer into each instance, so it has to be set before the first
// clock is built.
TFLSet* TPXClock::entrySetOfClass = nullptr;

namespace {
// The constructor, the property listing and the registration look these keys up as literals, so a
// renamed key has to change there too.
constexpr TTextEntry kTexts[] = {
    {"tmainform.menuitem_pxclock.caption", "Getaktete Ausgabe"},
    {"upxclock.sclktitel", "Getaktete Ausgabe"},
    {"upxclock.sclkdenom", "Taktausgabe"},
    {"upxclock.sclkvalue", "Wert"},
    {"upxclock.sclkcycle", "Takt in Sekunden"},
    {"upxclock.sclkshowvalue", "Ausgabewert"},
    {"upxclock.sclkdecimal", "Nachkommastellen"},
    {"upxclock.sclkfixeddecim", "Feste Kommastellen"},
    {"upxclock.sclkdescr",
     "Sendet zyklisch einen Zahlenwert an den angegebenen Ausgang; der Takt wird in Sekunden angegeben. "
     "Der Wert kann eine Konstante oder eine Formel sein; er wird im Moment des Sendens berechnet und "
     "nicht durch Eingänge ausgelöst. Beispiel: die Funktion time() sendet die aktuelle Uhrzeit."},
};

constexpr int64_t kMaxTimerStep = 3600 * 1000; // one hour, well inside a QTimer's range
constexpr size_t kMaxCommand = 255;
constexpr int kLineHeight = 18;
// Clears the picture: with a frame of 4 it starts at 6, is 18 wide and ends at 24.
constexpr int kTextLeft = 28;
} // namespace

QString ClockText(std::string_view key) {
    return LookupText(kTexts, key);
}

TPXClock::TPXClock(QWidget* owner)
    : TPXElement(owner), formula_(new TSubElement(this, "PXClockFormelCh", kIONumericIn)),
      nameLabel_(NewCaptionLabel(this)), formulaLabel_(NewCaptionLabel(this)),
      valueLabel_(NewCaptionLabel(this)), outputLabel_(NewCaptionLabel(this)),
      picture_(NewCaptionLabel(this)) {
    SetClassTag("PXClock");
    binding.ioKind = kIOOutput;
    connectNotification = true;
    entrySet = entrySetOfClass;
    // Compiled, but never a receiver: deliveries never run the value formula.
    formula_->binding.registerDependencies = false;
    int fw = 4;
    SetFrameWidth(fw);
    SetBackColor(px_color::kSilver);
    SetFrameColor(px_color::kSilver);
    picture_->setPixmap(ClockPicture(18));
    LanguageChanged();
    // Single-shot, because ArmTimer computes a new wait after each tick; delays of single ticks
    // therefore do not add up.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TPXClock::Tick);
    std::string name = ClockText("upxclock.sclkdenom").toStdString();
    SetName(name);
    resize(120, 60);
    PanelResize(this);
    UpdateDisplay();
}

void TPXClock::LanguageChanged() {
    picture_->setToolTip(ClockText("upxclock.sclkdenom"));
}

TPXElement* TPXClock::Factory(TSheet* sheet) {
    auto* e = new TPXClock(sheet);
    e->show();
    return e;
}

TPXElement* TPXClock::FormulaElement() const {
    return formula_;
}

// ---- sending ----

void TPXClock::StreamStart() {
    // Both the output's own formula and the value formula must be valid; otherwise no timer
    // starts.
    if (!binding.formulaValid || !formula_->binding.formulaValid)
        return;
    running_ = true;
    since_.start();
    // Deadlines are milliseconds on since_, so the two are always reset together. The immediate
    // send below is extra; the first timed one follows a full interval after the start.
    nextDue_ = intervalMs_;
    SendNow();
    ArmTimer();
}

void TPXClock::StreamStop() {
    running_ = false;
    timer_.stop();
}

void TPXClock::ArmTimer() {
    // Checked here as well as in Tick, so a stop that happens during a send is not undone by
    // arming again.
    if (!running_)
        return;
    // With an interval of 7200 s the first wait is cut to 3600000 ms; Tick then finds the deadline
    // not reached and arms the rest. A deadline already passed gives 0, which fires as soon as the
    // event loop runs.
    const int64_t remaining = std::clamp<int64_t>(nextDue_ - since_.elapsed(), 0, kMaxTimerStep);
    timer_.start(int(remaining));
}

void TPXClock::Tick() {
    if (!running_)
        return;
    const int64_t now = since_.elapsed();
    if (now >= nextDue_) {
        SendNow();
        // Keep the rhythm; ticks missed while the program was busy are not made up.
        nextDue_ += intervalMs_;
        // Interval 1000, due at 5000: a tick at 5020 gives 6000 and keeps the rhythm. A tick at
        // 7300 also gives 6000 first, which is past, so the next deadline becomes 8300 and the
        // rhythm continues from there.
        if (nextDue_ <= now)
            nextDue_ = now + intervalMs_;
    }
    ArmTimer();
}

void TPXClock::SendNow() {
    TTerminal* terminal = Terminal();
    // Without a connection nothing is sent, but Tick still moves the deadline on, so sending
    // resumes by itself once the terminal is connected.
    if (!terminal || !terminal->Connected() || !binding.formulaValid)
        return;
    {
        // The formula reads channel values that receive threads write.
        std::lock_guard lock(terminal->Lock());
        formula_->binding.Calculate();
        lastSent_ = formula_->binding.currentValue;
    }
    // The lock is already released here, so receive threads are not held up while the command is
    // built and sent. lastSent_ keeps the value for the label.
    std::string command = OutputCommand(binding.outputChannel, "F" + FormatNumber(lastSent_));
    // A longer command is cut to 255 bytes, not refused.
    if (command.size() > kMaxCommand)
        command.resize(kMaxCommand);
    // Starts as failed, so the animation shows success only if SendCommand reports it.
    bool sent = false;
    terminal->SendCommand(binding.outputChannel, command, sent);
    if (showValue_)
        ShowValue();
    if (showAnim_ && !hideInRun)
        TAnim::Start(this, sent ? kAnimSent : kAnimInvalid);
}

// ---- display ----

void TPXClock::ShowCompileState() {
    if (subElement)
        return;
    const bool bothEmpty = binding.formulaEmpty && formula_->binding.formulaEmpty;
    const bool right = binding.formulaValid && formula_->binding.formulaValid;
    // Neutral only while both formulas are empty; after that a single one that is not valid is
    // enough for the invalid colour.
    SetPenColor(bothEmpty ? px_color::kSilver : right ? px_color::kCompileValid : px_color::kCompileInvalid);
}

void TPXClock::ShowValue() {
    QString text;
    if (showValue_)
        text = QString::fromStdString(FormatDecimals(FormatNumber(lastSent_), decimal_, fixedDecimal_));
    valueLabel_->setText(text);
    PanelResize(this);
}

void TPXClock::UpdateCaption() {
    if (!formula_ || !picture_)
        return;
    nameLabel_->setText(showDenom_ ? QString::fromStdString(Denom()) : QString());
    QString formula;
    if (showInSource_) {
        formula = QString::fromStdString(formula_->Source());
        // The value label follows directly, so a source of 2+3 reads as "2+3=" and then the value.
        if (showValue_)
            formula += "=";
    }
    formulaLabel_->setText(formula);
    outputLabel_->setText(showOutSource_ ? "=> " + QString::fromStdString(Source()) : QString());
    ShowValue();
}

// Places the value right behind the formula text. At width 120 and frame 4, textW is 88; a formula
// 40 wide puts the value at 73 with 43 left. A formula wider than 88 is cut to 88, and the value's
// width becomes 0.
void TPXClock::PanelResize(QObject*) {
    if (!picture_)
        return;
    const int fw = FrameWidth(), w = width();
    nameLabel_->setGeometry(fw + 2, fw, std::max(0, w - 2 * fw - 4), kLineHeight);
    picture_->setGeometry(fw + 2, fw + kLineHeight + 2, 18, 18);
    const int textW = std::max(0, w - kTextLeft - fw);
    const int formulaW =
        std::min(textW, formulaLabel_->fontMetrics().horizontalAdvance(formulaLabel_->text()));
    formulaLabel_->setGeometry(kTextLeft, fw + kLineHeight, formulaW, kLineHeight);
    const int valueLeft = kTextLeft + formulaW + 5;
    valueLabel_->setGeometry(valueLeft, fw + kLineHeight, std::max(0, w - valueLeft - fw), kLineHeight);
    outputLabel_->setGeometry(kTextLeft, fw + 2 * kLineHeight, textW, kLineHeight);
}

// ---- accessors ----

void TPXClock::GetInSource(std::string& v) const {
    formula_->GetSource(v);
}

void TPXClock::SetInSource(std::string& v) {
    formula_->SetSource(v);
    UpdateCaption();
}

void TPXClock::SetInterval(double& v) {
    if (!(v >= kMinInterval)) // also catches not-a-number
        v = kMinInterval;
    if (v > kMaxInterval)
        v = kMaxInterval;
    if (v == interval_)
        return;
    interval_ = v;
    // A running clock keeps the deadline already set; the new interval counts from the next send
    // on.
    intervalMs_ = std::llround(interval_ * 1000);
}

void TPXClock::SetShowDenom(bool& v) {
    showDenom_ = v;
    UpdateCaption();
}

void TPXClock::SetShowInSource(bool& v) {
    showInSource_ = v;
    UpdateCaption();
}

void TPXClock::SetShowOutSource(bool& v) {
    showOutSource_ = v;
    UpdateCaption();
}

void TPXClock::SetShowValue(bool& v) {
    showValue_ = v;
    UpdateCaption();
}

// Affects only the label: SendNow formats the number without the decimals settings.
void TPXClock::SetDecimal(int& v) {
    decimal_ = v;
    ShowValue();
}

void TPXClock::SetFixedDecimal(bool& v) {
    fixedDecimal_ = v;
    ShowValue();
}
