// The beep: the start/stop rule per mode, pulse phases driven by the tick, the shared sound list,
// clamps, its file section and listing. A recorder stands in for the sound card.
#include "document/sections.h"
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/beep/beep.h"

#include <QAudioDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QMediaDevices>
#include <cmath>
#include <limits>

namespace {

struct ToneRecorder : TToneOutput {
    explicit ToneRecorder(std::vector<std::string>& calls) : calls_(&calls) {}
    void Start(int frequency) override { calls_->push_back("start " + std::to_string(frequency)); }
    void Stop() override { calls_->push_back("stop"); }
    std::vector<std::string>* calls_;
};

using Calls = std::vector<std::string>;

class BeepTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
        Sounds().SetOutput(std::make_unique<ToneRecorder>(calls));
        Sounds().SetMessenger([this](const QString& text) { messages.push_back(text); });
        beep = Add<TPXBeep>("#1");
    }
    void TearDown() override {
        TSoundManager& sounds = Sounds();
        Disconnect();
        page->ResetSheets(); // every sheet's instruments go, the page and its sound list stay
        EXPECT_TRUE(sounds.List().empty()) << "every destroyed beep left the list";
        OutputTest::TearDown();
    }
    // The run page's sound list, shared by its beeps.
    TSoundManager& Sounds() { return TSoundManager::Of(page.get()); }
    void Send(const std::string& value) {
        Receive("#1F" + value + ";");
        QCoreApplication::sendPostedEvents();
    }
    // The tone calls since the last look.
    Calls Took() { return std::exchange(calls, {}); }
    void SetMode(TPXBeep* b, int mode) { b->SetMode(mode); }
    // State, colour of face and frame, and the tone calls of one step.
    void Expect(int state, bool white, const Calls& tone, const char* when) {
        EXPECT_EQ(beep->State(), state) << when;
        const TColor c = white ? 0xFFFFFF : 0xC0C0C0;
        EXPECT_EQ(beep->BackColor(), c) << when;
        EXPECT_EQ(beep->PenColor(), c) << when;
        EXPECT_EQ(beep->grab().toImage().pixelColor(60, 35), ToQColor(c)) << when;
        EXPECT_EQ(Took(), tone) << when;
    }

    Calls calls;
    std::vector<QString> messages;
    TPXBeep* beep = nullptr;
};

TEST_F(BeepTest, CreatedWithLabelsFrameAndSilverFace) {
    EXPECT_EQ(beep->size(), QSize(120, 40));
    EXPECT_EQ(beep->ClassTag(), "PXBeep");
    EXPECT_EQ(beep->FrameWidth(), 4);
    EXPECT_EQ(beep->FrameColor(), 0xC0C0C0u);
    EXPECT_FALSE(beep->receiver);
    EXPECT_TRUE(beep->connectNotification);
    EXPECT_EQ(beep->Denom(), "Tongeber");
    EXPECT_EQ(beep->NameLabel()->text(), "Tongeber");
    EXPECT_EQ(beep->FormulaLabel()->text(), "=#1");
    EXPECT_EQ(beep->NameLabel()->geometry(), QRect(28, 0, 117, 20));
    EXPECT_EQ(beep->FormulaLabel()->geometry(), QRect(3, 20, 117, 20));
    EXPECT_EQ(beep->Icon()->geometry(), QRect(0, 0, 24, 20));
    int w = 200;
    beep->SetWidth(w);
    EXPECT_EQ(beep->NameLabel()->width(), 197);
    EXPECT_EQ(beep->FormulaLabel()->width(), 197);
    bool off = false;
    beep->SetShowName(off);
    EXPECT_EQ(beep->NameLabel()->text(), "");
    beep->SetShowSource(off);
    EXPECT_EQ(beep->FormulaLabel()->text(), "");
    Expect(TPXBeep::kIdle, false, {}, "new");
}

TEST_F(BeepTest, ContinuousToneWhileAboveZero) {
    Connect();
    Send("1");
    Expect(TPXBeep::kSounding, true, {"start 500"}, "1 starts");
    EXPECT_FALSE(beep->PulseTimer().isActive()) << "no timer in continuous mode";
    Send("2");
    Expect(TPXBeep::kSounding, true, {}, "2 changes nothing");
    Send("0,0000009");
    Expect(TPXBeep::kIdle, false, {"stop"}, "0 stops");
    // Without the animation the face stays silver while sounding.
    bool off = false;
    beep->SetShowAnim(off);
    Send("1");
    Expect(TPXBeep::kSounding, false, {"start 500"}, "without animation");
    Send("-3");
    Expect(TPXBeep::kIdle, false, {"stop"}, "negative stops");
}

TEST_F(BeepTest, PulsedToneRepeatsUntilZero) {
    SetMode(beep, TPXBeep::kPulsed);
    EXPECT_EQ(beep->PulseTimer().interval(), 500);
    Connect();
    Send("1");
    Expect(TPXBeep::kSounding, true, {"start 500"}, "start");
    EXPECT_TRUE(beep->PulseTimer().isActive());
    for (int round = 0; round < 3; ++round) {
        beep->PulseTick();
        Expect(TPXBeep::kPause, false, {"stop"}, "pause");
        Send("1");
        Expect(TPXBeep::kPause, false, {}, "a value during the pause changes nothing");
        beep->PulseTick();
        Expect(TPXBeep::kSounding, true, {"start 500"}, "tone again");
    }
    Send("0");
    Expect(TPXBeep::kIdle, false, {"stop"}, "0 ends it");
    EXPECT_FALSE(beep->PulseTimer().isActive());
}

TEST_F(BeepTest, SinglePulseStoresOneFurtherPulse) {
    SetMode(beep, TPXBeep::kSinglePulse);
    Connect();
    Send("1");
    Expect(TPXBeep::kSounding, true, {"start 500"}, "pulse");
    Send("1");
    Send("5");
    EXPECT_TRUE(beep->StoredTrigger());
    beep->PulseTick();
    Expect(TPXBeep::kPause, false, {"stop"}, "pause");
    beep->PulseTick();
    Expect(TPXBeep::kSounding, true, {"start 500"}, "the stored pulse");
    EXPECT_FALSE(beep->StoredTrigger());
    beep->PulseTick();
    Expect(TPXBeep::kPause, false, {"stop"}, "second pause");
    beep->PulseTick();
    Expect(TPXBeep::kIdle, false, {}, "idle");
    EXPECT_FALSE(beep->PulseTimer().isActive());

    // Two values that both find the beep idle before the first start is handled: one pulse now,
    // one after the pause, and the beep is listed once.
    bool forwarded;
    terminal.ManualReceive("#1F1;", forwarded);
    terminal.ManualReceive("#1F1;", forwarded);
    QCoreApplication::sendPostedEvents();
    Expect(TPXBeep::kSounding, true, {"start 500"}, "first of two");
    EXPECT_EQ(Sounds().List().size(), 1u);
    EXPECT_TRUE(messages.empty());
    beep->PulseTick();
    beep->PulseTick();
    Expect(TPXBeep::kSounding, true, {"stop", "start 500"}, "second of two");
    beep->PulseTick();
    beep->PulseTick();
    Expect(TPXBeep::kIdle, false, {"stop"}, "done");
}

TEST_F(BeepTest, SilentWhileNotConnectedAndSilencedByDisconnecting) {
    Send("1");
    Expect(TPXBeep::kIdle, false, {}, "not connected");
    SetMode(beep, TPXBeep::kPulsed);
    Connect();
    Send("1");
    Expect(TPXBeep::kSounding, true, {"start 500"}, "connected");
    Disconnect();
    EXPECT_FALSE(beep->PulseTimer().isActive());
    EXPECT_EQ(beep->BackColor(), 0xC0C0C0u);
    EXPECT_EQ(Took(), Calls{"stop"});
    EXPECT_TRUE(Sounds().List().empty());
    Connect();
    Expect(TPXBeep::kIdle, false, {}, "connected again starts idle");
    // A start posted just before the connection ended stays silent.
    bool forwarded;
    terminal.ManualReceive("#1F1;", forwarded);
    Disconnect();
    QCoreApplication::sendPostedEvents();
    Expect(TPXBeep::kIdle, false, {}, "posted start after disconnect");
}

TEST_F(BeepTest, SoundListPlaysTheMostRecentBeep) {
    auto* b = Add<TPXBeep>("#1");
    int f = 1000;
    b->SetFrequency(f);
    TSoundManager& m = Sounds();
    m.StartSound(beep);
    m.StartSound(b);
    EXPECT_EQ(Took(), (Calls{"start 500", "start 1000"}));
    m.StopSound(b);
    EXPECT_EQ(Took(), Calls{"start 500"}) << "A sounds again";
    m.StopSound(beep);
    EXPECT_EQ(Took(), Calls{"stop"});
    m.StopSound(beep);
    EXPECT_EQ(Took(), Calls{}) << "an empty list: nothing";

    // Stopping a beep that is not the last one keeps the tone.
    m.StartSound(beep);
    m.StartSound(b);
    Took();
    m.StopSound(beep);
    EXPECT_EQ(Took(), Calls{});
    EXPECT_EQ(m.List(), std::vector<TPXBeep*>{b});
    // Called twice: the message, then as usual.
    m.StartSound(b);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Internal Error: TSoundManager.StartSound: Called twice.");
    EXPECT_EQ(Took(), Calls{"start 1000"});
    delete b; // a destroyed beep leaves the list entirely and its tone ends
    EXPECT_TRUE(m.List().empty());
    EXPECT_EQ(Took(), Calls{"stop"});

    // At most 20 entries: the 20th is overwritten by the newest.
    std::vector<TPXBeep*> many;
    for (int i = 0; i < 22; ++i) {
        many.push_back(Add<TPXBeep>(""));
        m.StartSound(many.back());
    }
    ASSERT_EQ(m.List().size(), 20u);
    EXPECT_EQ(m.List()[18], many[18]);
    EXPECT_EQ(m.List()[19], many[21]);
    for (TPXBeep* x : many)
        delete x;
    EXPECT_TRUE(m.List().empty());
}

TEST_F(BeepTest, FrequencyAndSignalTimeAreClamped) {
    struct FreqCase {
        int in, stored;
    } freqs[] = {{50, 120}, {20000, 15000}, {120, 120}, {1000, 1000}, {-5, 120}};
    for (FreqCase c : freqs) {
        int v = c.in;
        beep->SetFrequency(v);
        EXPECT_EQ(v, c.stored);
        EXPECT_EQ(beep->Frequency(), c.stored);
    }
    struct TimeCase {
        double in, stored;
        int ms;
    } times[] = {{0, 0.1, 100},         {20000, 10000, 10000000},
                 {0.25, 0.25, 250},     {0.2500005, 0.25, 250},
                 {0.3125, 0.3125, 312}, {std::numeric_limits<double>::quiet_NaN(), 0.1, 100}};
    for (TimeCase c : times) {
        double v = c.in;
        beep->SetSignalTime(v);
        double stored;
        beep->GetSignalTime(stored);
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.in;
        EXPECT_EQ(beep->PulseTimer().interval(), c.ms) << c.in;
    }
    // A sounding tone keeps its pitch until it starts again.
    int f = 1000;
    beep->SetFrequency(f);
    Connect();
    Send("1");
    f = 800;
    beep->SetFrequency(f);
    EXPECT_EQ(Took(), Calls{"start 1000"});
}

// The section's keys and defaults, the pulse time a load sets, and the clamps of a load
// (InstrumentClassTest checks the round trip and the copy of every entry).
TEST_F(BeepTest, SectionTextAndLoadedValues) {
    EXPECT_EQ(Section(*beep),
              "PXBEEP\ndenom \"Tongeber\"\nsource \"#1\"\nshowDenom true\nshowSource true\n"
              "position x=0 y=0\nsize x=120 y=40\nmode continuous\nonTime 0,5\nfrequency 500\n"
              "hideInRun false\nshowAnim true\n");
    SetMode(beep, TPXBeep::kSinglePulse);
    double t = 1.25;
    beep->SetSignalTime(t);
    int f = 2000;
    beep->SetFrequency(f);
    bool on = true, off = false;
    beep->SetHideInRun(on);
    beep->SetShowAnim(off);
    beep->SetShowSource(off);
    const std::string text = Section(*beep);
    EXPECT_NE(text.find("mode impuls\nonTime 1,25\nfrequency 2000\nhideInRun true\nshowAnim false\n"),
              std::string::npos)
        << text;
    LoadText(text);
    auto* loaded = Last<TPXBeep>();
    ASSERT_NE(loaded, beep);
    EXPECT_EQ(loaded->PulseTimer().interval(), 1250);
    // A file value beyond the range is clamped on load.
    LoadText("PXBEEP\nmode pulsed\nonTime 0\nfrequency 99999\n");
    auto* clamped = Last<TPXBeep>();
    EXPECT_EQ(clamped->Mode(), TPXBeep::kPulsed);
    EXPECT_EQ(clamped->Frequency(), 15000);
    EXPECT_EQ(clamped->PulseTimer().interval(), 100);
}

// The real tone output. Without a sound device (as on CI) it stays silent and says so once in
// the trace, however often it is asked; with one it plays without reporting a fault.
TEST(BeepTone, AudioOutputWithOrWithoutADevice) {
    TTraceCapture trace;
    trace.Install();
    const bool noDevice = QMediaDevices::defaultAudioOutput().isNull();
    std::unique_ptr<TToneOutput> tone = NewAudioTone();
    tone->Start(500);
    tone->Start(15000);
    tone->Stop();
    tone->Stop();
    tone->Start(120);
    tone.reset();
    TTraceCapture::Remove();
    EXPECT_EQ(trace.Count("Beep: kein Tonausgabegerät"), noDevice ? 1 : 0);
    EXPECT_EQ(trace.Count("Beep: kein passendes Tonformat"), 0);
    EXPECT_EQ(trace.Count("Beep: Tonausgabe gestört"), 0);
}

using BeepListingTest = InstrumentListingTest;

TEST_F(BeepListingTest, SignalTimeRowFollowsTheMode) {
    auto* b = Show<TPXBeep>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "Signalton");
    auto* time = listing->Find<TEEERealFeld>();
    ASSERT_TRUE(time);
    EXPECT_EQ(time->Caption(), "Signaldauer (Sek)");
    auto* mode = listing->Find<TEEEAuswahlbox>();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Caption(), "Modus");
    EXPECT_TRUE(time->isHidden()) << "continuous mode has no signal time";
    mode->Combo()->setCurrentIndex(TPXBeep::kPulsed);
    EXPECT_EQ(b->Mode(), TPXBeep::kPulsed);
    EXPECT_FALSE(time->isHidden());
    mode->Combo()->setCurrentIndex(TPXBeep::kContinuous);
    EXPECT_TRUE(time->isHidden());
    std::vector<QString> checks;
    for (TEEEAuswahlFeld* c : All<TEEEAuswahlFeld>())
        checks.push_back(c->Caption() + "/" + c->Check()->text());
    EXPECT_EQ(checks, (std::vector<QString>{"Beim Ausführen/ausblenden", "Tonausgabe/zeigen"}));
    EXPECT_NE(ByCaption<TEEEIntFeld>("Tonfrequenz (Hz)"), nullptr);
    EXPECT_EQ(listing->Find<TEEEFont>(), nullptr) << "no font, colour or frame rows";
    EXPECT_EQ(listing->Find<TEEEFarbe>(), nullptr);
}

} // namespace
