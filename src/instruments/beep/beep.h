#pragma once
// The beep instrument: a signal sound while its value is above 0 (continuous or pulsed), or one
// pulse per value above 0. All beeps share one tone through the sound list TSoundManager.
#include "panel/element.h"
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TSheet;
struct TInstrumentRegistration;

// Built-in texts of the beep ("upxbeep.*", menu caption).
QString BeepText(std::string_view key);

// Where the tone goes: one continuous tone at a time; Start replaces a sounding tone.
class TToneOutput {
public:
    virtual ~TToneOutput() = default;
    virtual void Start(int frequency) = 0;
    virtual void Stop() = 0;
};

// The sound card's tone (a sine through Qt Multimedia); silent, with a trace, where the machine
// has no audio output. beep_tone.cpp.
std::unique_ptr<TToneOutput> NewAudioTone();

class TPXBeep;

// The beeps that asked for sound, the most recent last; the tone sounding is the last one's.
// One per run page, owned by it: the beeps of a page share it, and it goes with the page.
class TSoundManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxList = 20;
    using TMessenger = std::function<void(const QString&)>;

    explicit TSoundManager(QObject* runPage) : QObject(runPage) {}
    // The sound list of runPage: the one made for it, or a new one it then owns.
    static TSoundManager& Of(QObject* runPage);

    void StartSound(TPXBeep* beep);
    void StopSound(TPXBeep* beep);
    const std::vector<TPXBeep*>& List() const { return list_; }

    // Replaces the tone output (tests record what is asked of it); null restores the audio tone.
    void SetOutput(std::unique_ptr<TToneOutput> output) { output_ = std::move(output); }
    // Replaces the message box for internal errors (tests need no modal window); empty restores it.
    void SetMessenger(TMessenger messenger) { messenger_ = std::move(messenger); }

private:
    TToneOutput& Output();

    std::vector<TPXBeep*> list_;
    std::unique_ptr<TToneOutput> output_;
    TMessenger messenger_;
};

class TPXBeep : public TPXElement {
    Q_OBJECT
public:
    enum TMode { kContinuous = 0, kPulsed = 1, kSinglePulse = 2 };
    enum TState { kIdle = 0, kSounding = 1, kPause = 2 };
    static constexpr double kMinSignalTime = 0.1;
    static constexpr double kMaxSignalTime = 10000;
    static constexpr int kMinFrequency = 120;
    static constexpr int kMaxFrequency = 15000;
    static constexpr const char* kSection = "PXBEEP";
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TPXBeep(QWidget* owner);
    ~TPXBeep() override;
    static TPXElement* Factory(TSheet* sheet);

    // Receive thread: while connected, posts a start or stop, or stores a pulse.
    void SetValue(double value) override;
    void StreamStart() override;
    void StreamStop() override;
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;
    void Trigger(int argument) override;
    TEEListing* GetListing() override; // beep_listing.cpp

    // The pulse timer's tick: sounding -> pause; pause -> sounding (pulsed mode or a stored
    // pulse), else idle.
    void PulseTick();

    void GetMode(int& v) const { v = mode_; }
    void SetMode(int& v);
    void GetSignalTime(double& v) const { v = signalTime_; }
    void SetSignalTime(double& v); // clamped to 0.1..10000 s
    void GetFrequency(int& v) const { v = frequency_; }
    void SetFrequency(int& v); // clamped to 120..15000 Hz
    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);
    void GetShowAnim(bool& v) const { v = showAnim_; }
    void SetShowAnim(bool& v) { showAnim_ = v; }

    int Mode() const { return mode_; }
    int Frequency() const { return frequency_; }
    int State() const { return state_.load(); }
    bool StoredTrigger() const { return stored_.load(); }
    QTimer& PulseTimer() { return timer_; }
    QLabel* NameLabel() const { return name_; }
    QLabel* FormulaLabel() const { return formula_; }
    QLabel* Icon() const { return icon_; }

private:
    // Background and frame pen together: white while sounding (with showAnim), else silver.
    void Fill(TColor color);
    void Sound();

    int mode_ = kContinuous;
    double signalTime_ = 0.5;
    int frequency_ = 500;
    bool showName_ = true;
    bool showSource_ = true;
    bool showAnim_ = true;
    // The run page's sound list; null without a run page.
    TSoundManager* Sounds();
    QPointer<TSoundManager> sounds_;
    // Read by the receive thread, changed on the GUI thread.
    std::atomic<int> state_{kIdle};
    std::atomic<bool> stored_{false};
    QTimer timer_;
    QLabel* icon_;
    QLabel* name_;
    QLabel* formula_;
};

// The class's section and insert-menu entry (beep_section.cpp).
extern const TInstrumentRegistration kBeepRegistration;
