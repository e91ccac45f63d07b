/*
 * Turns received values into a signal tone shared by the beeps of a run page. SetValue, on the
 * receive thread, posts a trigger or sets the stored flag; Trigger and PulseTick then move the
 * state between idle, sounding and pause and drive the timer. Both reach the tone through
 * TSoundManager, whose last list entry decides the frequency heard. The state and the stored flag
 * are atomic because the two threads share them.
 */
#include "instruments/beep/beep.h"

#include "panel/instrument_class.h"
#include "panel/plain_text.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxbeep.sbeepdenom", "Tongeber"},
    {"upxbeep.sbeeptitel", "Signalton"},
    {"upxbeep.sbeepdauerton", "Dauerton"},
    {"upxbeep.sbeepintervton", "Intervallton"},
    {"upxbeep.sbeepimpulston", "Einzelimpuls"},
    {"upxbeep.sbeepeindauer", "Signaldauer (Sek)"},
    {"upxbeep.sbeepfreq", "Tonfrequenz (Hz)"},
    {"upxbeep.sbeeponrun", "Beim Ausführen"},
    {"upxbeep.sbeephide", "ausblenden"},
    {"upxbeep.sbeepanim", "Tonausgabe"},
    {"upxbeep.sbeepdescr",
     "Im Modus Dauerton startet ein Wert über 0 den Ton, ein Wert von 0 oder darunter beendet ihn. Der "
     "Modus Intervallton verhält sich ebenso, der Ton wird aber unterbrochen. Im Modus Einzelimpuls "
     "erzeugt jeder Wert über 0 einen Tonimpuls der eingestellten Signaldauer. Werte, die während eines "
     "Impulses eintreffen, werden bis auf einen verworfen."},
    {"tmainform.menuitem_pxbeep.caption", "Tongeber"},
};

constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kWhite = 0xFFFFFF;
// Values up to this limit count as zero: 0.0000005 stops the tone. SetSignalTime uses the same
// limit to recognize an unchanged time.
constexpr double kTolerance = 0.000001;
constexpr int kLabelHeight = 20;

// A small loudspeaker, 24 x 20.
QPixmap SpeakerPicture() {
    QPixmap pm(24, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    QPainterPath body;
    body.addRect(2, 7, 4, 6);
    body.moveTo(6, 7);
    body.lineTo(11, 3);
    body.lineTo(11, 17);
    body.lineTo(6, 13);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    // Qt counts arc angles in sixteenths of a degree, so both waves start at -50 degrees and span
    // 100, opening to the right.
    p.drawArc(QRectF(9, 6, 6, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(9, 3, 11, 14), -50 * 16, 100 * 16);
    return pm;
}

QLabel* NewLabel(QWidget* parent, QRect geometry) {
    auto* l = NewPlainLabel(parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clicks on the label go through to the element beneath it.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setGeometry(geometry);
    return l;
}
} // namespace

QString BeepText(std::string_view key) {
    return LookupText(kTexts, key);
}

// ---- sound list ----

TSoundManager& TSoundManager::Of(QObject* runPage) {
    // The search stops at the page's direct children, so a list belonging to a nested object is
    // not picked up.
    auto* manager =
        runPage ? runPage->findChild<TSoundManager*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return manager ? *manager : *new TSoundManager(runPage);
}

TToneOutput& TSoundManager::Output() {
    // The audio tone is made when a sound is first asked for, so a page that stays silent creates
    // none.
    if (!output_)
        output_ = NewAudioTone();
    return *output_;
}

void TSoundManager::StartSound(TPXBeep* beep) {
    // A second start is reported but still carried out, which can put the beep in the list twice.
    if (std::find(list_.begin(), list_.end(), beep) != list_.end()) {
        const QString text = "Internal Error: TSoundManager.StartSound: Called twice.";
        if (messenger_)
            messenger_(text);
        else
            QMessageBox::warning(nullptr, QString(), text);
    }
    Output().Start(beep->Frequency());
    // With 20 entries in the list the newcomer takes over the last place, so back() remains the
    // beep whose frequency was started last.
    if (std::ssize(list_) >= kMaxList)
        list_.back() = beep;
    else
        list_.push_back(beep);
}

void TSoundManager::StopSound(TPXBeep* beep) {
    if (list_.empty())
        return;
    // Has to be read before the erase, which changes back(). With A at 500 Hz and then B at 800 Hz
    // listed, stopping A leaves 800 Hz sounding, while stopping B starts 500 Hz again.
    const bool sounding = list_.back() == beep;
    // Every entry goes, so a beep listed twice leaves nothing behind when it is destroyed.
    std::erase(list_, beep);
    if (!sounding)
        return;
    if (list_.empty())
        Output().Stop();
    else
        Output().Start(list_.back()->Frequency());
}

// ---- beep ----

TPXBeep::TPXBeep(QWidget* owner)
    : TPXElement(owner), timer_(this), icon_(NewPlainLabel(this)),
      name_(NewLabel(this, QRect(28, 0, 117, kLabelHeight))),
      formula_(NewLabel(this, QRect(3, kLabelHeight, 117, kLabelHeight))) {
    SetClassTag("PXBeep");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    // Known now, so that the destructor never has to look for the list.
    Sounds();
    connectNotification = true;
    icon_->setGeometry(0, 0, 24, 20);
    icon_->setPixmap(SpeakerPicture());
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The setter takes a reference and so needs a variable; the name below is passed the same way.
    int fw = 4;
    SetFrameWidth(fw);
    SetFrameColor(kSilver);
    Fill(kSilver);
    // Must match the initial signalTime_ of 0.5 s, because SetSignalTime returns early for an
    // unchanged time and would leave a different interval in place.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, &TPXBeep::PulseTick);
    std::string name = BeepText("upxbeep.sbeepdenom").toStdString();
    SetName(name);
    resize(120, 40);
    PanelResize(this);
    UpdateCaption();
}

TPXBeep::~TPXBeep() {
    timer_.stop();
    // Only the list it used: the page may be taking its children down already.
    if (sounds_)
        sounds_->StopSound(this);
}

TSoundManager* TPXBeep::Sounds() {
    // Without a run page nothing is cached, so a later call tries again.
    if (!sounds_ && RunPage())
        sounds_ = &TSoundManager::Of(RunPage());
    return sounds_.data();
}

TPXElement* TPXBeep::Factory(TSheet* sheet) {
    auto* e = new TPXBeep(sheet);
    e->show();
    return e;
}

void TPXBeep::Fill(TColor color) {
    if (BackColor() != color)
        SetBackColor(color);
    SetPenColor(color);
}

void TPXBeep::SetValue(double value) {
    TPXElement::SetValue(value);
    if (!Terminal() || !Terminal()->Connected())
        return;
    // Written as a negation so that NaN also counts as a stop.
    if (!(value > kTolerance))
        PostTrigger(0);
    else if (mode_ != kSinglePulse || state_.load() == kIdle)
        PostTrigger(1);
    else
        stored_.store(true);
}

void TPXBeep::Sound() {
    if (TSoundManager* sounds = Sounds())
        sounds->StartSound(this);
    // Set even without a sound list, so the pulse rhythm and the display go on without a tone.
    state_.store(kSounding);
    if (showAnim_)
        Fill(kWhite);
}

void TPXBeep::Trigger(int argument) {
    // A stop is handled before the connection check, so one posted just before the connection
    // ended still silences the tone.
    if (argument == 0) {
        timer_.stop();
        Fill(kSilver);
        if (TSoundManager* sounds = Sounds())
            sounds->StopSound(this);
        state_.store(kIdle);
        return;
    }
    // A start posted just before the connection ended stays silent.
    if (!Terminal() || !Terminal()->Connected())
        return;
    // Repeated values above 0 in the continuous and pulsed modes end here, which keeps a sounding
    // beep from being listed twice.
    if (state_.load() != kIdle) {
        // Two pulses posted before the first was handled: the second waits for the pause.
        if (mode_ == kSinglePulse)
            stored_.store(true);
        return;
    }
    Sound();
    // A continuous tone needs no timer; it lasts until a stop arrives.
    if (mode_ != kContinuous)
        timer_.start();
}

void TPXBeep::PulseTick() {
    // One interval serves as both tone and pause. At 0.5 s a single pulse sounds until 0.5 s,
    // pauses until 1.0 s and then goes idle, or sounds again if a pulse was stored.
    if (state_.load() == kSounding) {
        Fill(kSilver);
        if (TSoundManager* sounds = Sounds())
            sounds->StopSound(this);
        state_.store(kPause);
    } else if (mode_ == kPulsed || stored_.load()) {
        // Cleared before the new pulse begins, so a value arriving during that pulse can be stored
        // in turn.
        stored_.store(false);
        Sound();
    } else {
        timer_.stop();
        state_.store(kIdle);
    }
}

void TPXBeep::StreamStart() {
    // The state and the stored flag are reset here and not in StreamStop, so a pulse left over
    // from the previous run does not sound in the new one.
    state_.store(kIdle);
    stored_.store(false);
}

void TPXBeep::StreamStop() {
    timer_.stop();
    Fill(kSilver);
    if (TSoundManager* sounds = Sounds())
        sounds->StopSound(this);
}

void TPXBeep::UpdateCaption() {
    name_->setText(showName_ ? QString::fromStdString(Denom()) : QString());
    formula_->setText(showSource_ ? "=" + QString::fromStdString(Source()) : QString());
}

void TPXBeep::PanelResize(QObject*) {
    if (!name_ || !formula_)
        return; // a resize during construction, before the labels exist
    // A width of 120 gives 117; the lower bound keeps a very narrow instrument from asking for a
    // negative width.
    name_->resize(std::max(0, width() - 3), kLabelHeight);
    formula_->resize(std::max(0, width() - 3), kLabelHeight);
}

// ---- properties ----

void TPXBeep::SetMode(int& v) {
    // The clamped value goes back through the reference, so the caller sees what was accepted: 7
    // becomes 2.
    v = std::clamp(v, int(kContinuous), int(kSinglePulse));
    mode_ = v;
}

void TPXBeep::SetSignalTime(double& v) {
    if (!(v >= kMinSignalTime)) // also NaN
        v = kMinSignalTime;
    v = std::min(v, kMaxSignalTime);
    if (std::abs(v - signalTime_) <= kTolerance)
        return;
    signalTime_ = v;
    // Seconds become milliseconds: 0.1 gives 100, and the upper limit gives 10,000,000, which
    // still fits an int.
    timer_.setInterval(int(std::nearbyint(1000 * v)));
}

void TPXBeep::SetFrequency(int& v) {
    v = std::clamp(v, kMinFrequency, kMaxFrequency);
    // Just stored: a tone already sounding keeps its pitch until the sound list next starts this
    // beep.
    frequency_ = v;
}

void TPXBeep::SetShowName(bool& v) {
    showName_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}

void TPXBeep::SetShowSource(bool& v) {
    showSource_ = v;
    UpdateCaption();
    emit SelectionFrameFollow();
}
