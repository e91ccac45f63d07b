// The lamp instruments: LED colour choice, blink LED phases, multi-LED binary row, their file
// sections and listings.
#include "document/sections.h"
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/blink_led/blink_led.h"
#include "instruments/led/led.h"
#include "instruments/multi_led/multi_led.h"

#include <QCheckBox>
#include <QImage>
#include <cmath>
#include <limits>

namespace {

// Grabbing paints the widget at once, so the pixel shows the present state without running the
// event loop. The coordinates are relative to the widget.
QColor Pixel(QWidget* w, int x, int y) {
    return w->grab().toImage().pixelColor(x, y);
}

// Common base for the three lamp classes: sends values as telegrams and loads section texts, so
// the tests use the same ways in as the program.
class LedTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
    }
    // Delivers a value on channel 1 and hands posted triggers to the instruments.
    void Send(const std::string& value) {
        // Values are given as text with a decimal comma, such as "0,3".
        Receive("#1F" + value + ";");
        // Posted events would otherwise wait for the event loop, and a blink LED would still look
        // idle in the next check.
        QCoreApplication::sendPostedEvents();
    }
    template <class T> T* Load(const std::string& text) {
        LoadText(text);
        // Returns the newest instrument of the class, so tests that load several in a row get the
        // one just read.
        return Last<T>();
    }
};

// The fraction is dropped per channel, not rounded: 0xFF times 0.1 is 25.5 and becomes 25, or
// 0x19. Likewise 0xFF times 0.999 is 254.745 and becomes 0xFE.
TEST(ScaleColor, TruncatesEachChannel) {
    EXPECT_EQ(ScaleColor(TPXMultiLED::kLight, 0.4), 0x064B5Fu);
    EXPECT_EQ(ScaleColor(0x00FF00, 0.1), 0x001900u);
    EXPECT_EQ(ScaleColor(0xFFFFFF, 0.999), 0xFEFEFEu);
    EXPECT_EQ(ScaleColor(0x123456, 0), 0u);
}

TEST_F(LedTest, LedPicksColourByValueAtTheRefreshPass) {
    auto* led = Add<TPXled>("#1");
    EXPECT_EQ(led->size(), QSize(50, 50));
    EXPECT_EQ(led->ClassTag(), "PXLed");
    EXPECT_TRUE(led->receiver);
    EXPECT_EQ(led->LampColor(), 0x001122u);
    int qty = 3;
    led->SetColorQty(qty);
    Compile();
    // With three colours a value is rounded up to its index and capped at the count: 0,3 gives 1,
    // 1,2 gives 2, 2,5 gives 3 and 1000 gives 3. Zero, negative values and values within the
    // tolerance give the dark colour 0. The last row checks the way back from lit to dark.
    struct Case {
        const char* value;
        int index;
    } cases[] = {{"-2", 0},  {"0", 0}, {"0,0000005", 0}, {"0,3", 1},  {"1", 1},
                 {"1,2", 2}, {"2", 2}, {"2,5", 3},       {"1000", 3}, {"0", 0}};
    for (const Case& c : cases) {
        Send(c.value);
        EXPECT_EQ(led->LampColor(), led->Color(c.index)) << c.value;
        EXPECT_EQ(Pixel(led, 25, 25), ToQColor(led->Color(c.index))) << c.value;
    }
    // The receive only stores; the colour follows at the next refresh pass.
    bool forwarded;
    terminal.ManualReceive("#1F2;", forwarded);
    // Still dark from the zero that ended the table, although the value 2 has already been
    // received.
    EXPECT_EQ(led->LampColor(), led->Color(0));
    page->Passes().Refresh();
    EXPECT_EQ(led->LampColor(), led->Color(2));

    qty = 1;
    led->SetColorQty(qty);
    // With a single colour any of these values lights it; even NaN counts as lit and not as dark.
    for (double v : {0.5, 1000.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(TPXled::ColorIndex(v, 1), 1) << v;
    // The tolerance of a millionth holds at whole steps too, not just at zero: 1.0000009 still
    // counts as 1, while 1.0000011 moves on to colour 2.
    EXPECT_EQ(TPXled::ColorIndex(0.0000009, 1), 0);
    EXPECT_EQ(TPXled::ColorIndex(1.0000009, 2), 1);
    EXPECT_EQ(TPXled::ColorIndex(1.0000011, 2), 2);
    led->ResetValue();
    EXPECT_EQ(led->LampColor(), led->Color(0)) << "a reset shows the dark colour at once";
}

// Two lamps with different counts live side by side, so that colour entries shared between lamps
// would show up in the written sections.
TEST_F(LedTest, LedColorQtyClampsAndEachLedWritesItsOwnColours) {
    auto* two = Add<TPXled>("#1");
    auto* ten = Add<TPXled>("#1");
    struct Case {
        int in, stored;
    } cases[] = {{0, 1}, {15, 10}, {-3, 1}, {10, 10}, {2, 2}};
    for (Case c : cases) {
        // The setter takes a variable and writes the clamped count back into it, within 1 to 10.
        int v = c.in;
        two->SetColorQty(v);
        EXPECT_EQ(v, c.stored);
        EXPECT_EQ(two->ColorQty(), c.stored);
    }
    // A count outside the range leaves a trace that carries the value as it was passed, 15, not
    // the 10 that was stored.
    EXPECT_EQ(TraceCount("SetColorQty:15"), 1);
    int qty = 10;
    ten->SetColorQty(qty);
    uint32_t c2 = 0x123456;
    two->SetLightColor(2, c2);

    // The first lamp is written before and after the second, whose list of colours is longer.
    // Writing one must not change what the other writes.
    const std::string a = Section(*two), b = Section(*ten), again = Section(*two);
    EXPECT_EQ(a, again);
    // Ending the searched text with "font" proves that no third colour is written after the two
    // that the count allows.
    EXPECT_NE(a.find("colorQty 2\nledOff $00001122\nledColor1 $0007F113\nledColor2 $00123456\nfont"),
              std::string::npos)
        << a;
    EXPECT_TRUE(a.starts_with("PXLED\ndenom \"\"\nsource \"#1\"\nshowDenom false\nshowSource false\n"
                              "position x=0 y=0\nsize x=50 y=50\ncolorQty 2\n"))
        << a;
    EXPECT_TRUE(a.ends_with("frameColor $00C0C0C0\nframewidth 6\n")) << a;
    EXPECT_EQ(a.find("bckGndColor"), std::string::npos) << "the face is the lamp, no background entry";
    EXPECT_NE(b.find("ledColor10 $00F5F5F5\nfont"), std::string::npos) << b;

    auto* loaded =
        Load<TPXled>("PXLED\ncolorQty 2\nledOff $00000033\nledColor1 $00000011\nledColor2 $00000022\n");
    // Had the load added nothing, the lamp created last above would be returned instead.
    ASSERT_NE(loaded, ten);
    EXPECT_EQ(loaded->ColorQty(), 2);
    EXPECT_EQ(loaded->Color(2), 0x22u);
    EXPECT_EQ(loaded->Color(3), 0x00FFFFu) << "colours beyond the count keep their defaults";
    EXPECT_EQ(loaded->Color(10), 0xF5F5F5u);
    EXPECT_EQ(loaded->LampColor(), 0x33u) << "a loaded dark colour shows without waiting for data";
}

// The blink LED's and the multi-LED's colour keys, and which dark colour a load keeps
// (InstrumentClassTest checks the round trip and the copy of every entry).
TEST_F(LedTest, LampColourKeysAndDarkColoursOnLoad) {
    bool on = true;
    auto* blink = Add<TPXBlinkLED>("#2");
    uint32_t light = 0x0000FF;
    // Setting the light colour also sets the dark one to a tenth: 0xFF becomes 0x19, which is the
    // ledOffColor expected below although it was never set here.
    blink->SetLightColor(light);
    double t = 1.25;
    blink->SetOnTime(t);
    blink->SetShowSource(on);

    auto* multi = Add<TPXMultiLED>("#3");
    int bits = 12;
    multi->SetBits(bits);
    multi->SetShowValue(on);
    uint32_t dark = 0x010203;
    // Here the dark colour is set on its own and has to be written as given; the light colour is
    // left at its initial value.
    multi->SetDarkColor(dark);
    multi->SetFrameColor(0x0000AA);
    multi->SetBackColor(0xDDDDDD);

    // Colours are written as hexadecimal with a leading dollar sign, and the time with a decimal
    // comma.
    EXPECT_NE(Section(*blink).find("ledOffColor $00000019\nledColor $000000FF\nonTime 1,25\n"),
              std::string::npos)
        << Section(*blink);
    EXPECT_NE(Section(*multi).find("bits 12\nledColor $0011BCEE\nledOffColor $00010203\n"),
              std::string::npos);
    EXPECT_NE(Section(*multi).find("backGndColor $00DDDDDD\nframeColor $000000AA\n"), std::string::npos);

    // A blink LED's stored dark colour gives way to the one its light colour derives.
    auto* b2 = Load<TPXBlinkLED>("PXBLINKLED\nledOffColor $00FFFFFF\nledColor $00FF0000\n");
    uint32_t got;
    b2->GetDarkColor(got);
    // A tenth of the blue byte: 255 times 0.1, cut to 25, is 0x19. The stored white is gone.
    EXPECT_EQ(got, 0x190000u);
    EXPECT_EQ(b2->LampColor(), 0x190000u);
    // Also without a usable light colour, so that what was loaded saves to a file that loads
    // to the same lamp.
    for (const char* light : {"", "ledColor x\n"}) {
        auto* b3 = Load<TPXBlinkLED>(std::string("PXBLINKLED\nledOffColor $00000007\n") + light);
        b3->GetDarkColor(got);
        EXPECT_EQ(got, 0x001900u) << light;
        auto* again = Load<TPXBlinkLED>(Section(*b3));
        EXPECT_EQ(Section(*again), Section(*b3)) << light;
    }
    // A multi-LED's stored dark colour survives.
    auto* m2 = Load<TPXMultiLED>("PXMultiLED\nledColor $00FF0000\nledOffColor $00000001\n");
    // Unlike with the blink LED, the two colours of this lamp are independent after loading.
    m2->GetDarkColor(got);
    EXPECT_EQ(got, 1u);
}

TEST_F(LedTest, CaptionsOfTheLamps) {
    auto* led = Add<TPXled>("#1+1");
    auto* blink = Add<TPXBlinkLED>("#1+1");
    std::string name = "L1";
    // The equals sign belongs to the source: it appears whenever the source is shown, even without
    // a name before it, and never after a name alone.
    struct Case {
        bool name, source;
        const char* text;
    } cases[] = {{true, true, "L1=#1+1"}, {true, false, "L1"}, {false, true, "=#1+1"}, {false, false, ""}};
    // Both lamps take their caption from the common base, so one table serves for both. The list
    // type is spelled out because the two pointers have different types.
    for (TPXLampBase* lamp : std::initializer_list<TPXLampBase*>{led, blink}) {
        lamp->SetName(name);
        for (Case c : cases) {
            lamp->SetShowName(c.name);
            lamp->SetShowSource(c.source);
            EXPECT_EQ(lamp->CaptionLabel()->text(), c.text);
        }
        // The caption fills the face inside the frame: 50 less twice the frame width of 6 leaves
        // 38. With a frame of 2 it is 46.
        EXPECT_EQ(lamp->CaptionLabel()->geometry(), QRect(6, 6, 38, 38));
        int fw = 2;
        lamp->SetFrameWidth(fw);
        EXPECT_EQ(lamp->CaptionLabel()->geometry(), QRect(2, 2, 46, 46));
        EXPECT_EQ(lamp->CaptionLabel()->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    }
}

// Fixture for the flash cycle. The tests call FlashTick themselves instead of waiting for the
// timer, so each step happens at a known point.
class BlinkTest : public LedTest {
protected:
    void SetUp() override {
        LedTest::SetUp();
        blink = Add<TPXBlinkLED>("#1");
    }
    // The phase and whether the lamp is lit, checked on the painted face too.
    void ExpectPhase(int state, bool lit, const char* when) {
        // The phase is compared as well as the colour, because idle and pause are both dark and
        // look the same.
        EXPECT_EQ(blink->State(), state) << when;
        uint32_t light, dark;
        // The colours are read from the lamp at the time of the check, so this also works after a
        // test has changed them.
        blink->GetLightColor(light);
        blink->GetDarkColor(dark);
        const TColor shown = lit ? light : dark;
        EXPECT_EQ(blink->LampColor(), shown) << when;
        EXPECT_EQ(Pixel(blink, 25, 25), ToQColor(shown)) << when;
    }
    TPXBlinkLED* blink = nullptr;
};

// The cycle is idle, on, pause and back to idle; a tick moves it one step. A value that arrives
// during on or pause sets a flag, and the tick that ends the pause then starts another flash
// instead of going idle.
TEST_F(BlinkTest, ValuesDuringAFlashMergeIntoOneStoredTrigger) {
    EXPECT_FALSE(blink->receiver);
    // The lamp has to hear of connecting and disconnecting, since it flashes only while connected.
    EXPECT_TRUE(blink->connectNotification);
    EXPECT_EQ(blink->FlashTimer().interval(), 500);
    EXPECT_FALSE(blink->FlashTimer().isActive());
    ExpectPhase(TPXBlinkLED::kIdle, false, "new");
    Connect();
    Send("1");
    ExpectPhase(TPXBlinkLED::kOn, true, "first value");
    EXPECT_TRUE(blink->FlashTimer().isActive());
    Send("1");
    Send("1");
    // The trigger is a flag and not a counter: the two values sent during the flash lead to one
    // further flash.
    EXPECT_TRUE(blink->StoredTrigger());
    blink->FlashTick();
    ExpectPhase(TPXBlinkLED::kPause, false, "first pause");
    blink->FlashTick();
    ExpectPhase(TPXBlinkLED::kOn, true, "stored flash");
    // The flag is used up when the stored flash starts; otherwise the lamp would go on flashing
    // without new data.
    EXPECT_FALSE(blink->StoredTrigger());
    blink->FlashTick();
    ExpectPhase(TPXBlinkLED::kPause, false, "second pause");
    blink->FlashTick();
    ExpectPhase(TPXBlinkLED::kIdle, false, "idle");
    // In the idle phase the timer stands still, and the next value starts it again.
    EXPECT_FALSE(blink->FlashTimer().isActive());

    // A value during the pause also waits for the pause to end.
    Send("3");
    blink->FlashTick();
    Send("3");
    ExpectPhase(TPXBlinkLED::kPause, false, "pause with a stored value");
    blink->FlashTick();
    ExpectPhase(TPXBlinkLED::kOn, true, "after the pause");

    // Disconnecting stops where it stands and shows dark; connecting again starts idle.
    Disconnect();
    // Only the timer and the colour are checked after disconnecting, not the phase, because the
    // lamp was stopped in the middle of a flash.
    EXPECT_FALSE(blink->FlashTimer().isActive());
    EXPECT_EQ(blink->LampColor(), ScaleColor(0x00FF00, 0.1));
    Connect();
    // The flash that was cut short must not go on after connecting again.
    ExpectPhase(TPXBlinkLED::kIdle, false, "connected again");
}

TEST_F(BlinkTest, NothingButAValueAboveZeroWhileConnectedStartsAFlash) {
    // A value that comes before connecting is dropped and not remembered, so no flash follows once
    // the connection is made.
    Send("5");
    ExpectPhase(TPXBlinkLED::kIdle, false, "not connected");
    Connect();
    // The last value is above zero but below the tolerance of a millionth, so it counts as zero.
    for (const char* v : {"0", "-1", "0,0000009"}) {
        Send(v);
        ExpectPhase(TPXBlinkLED::kIdle, false, v);
        EXPECT_FALSE(blink->StoredTrigger()) << v;
    }
    // A reset while connected is not a value and must not trigger a flash.
    blink->ResetValue();
    ExpectPhase(TPXBlinkLED::kIdle, false, "reset");
}

TEST_F(BlinkTest, OnTimeIsClampedAndSetsTheTimer) {
    // The range is 0.1 to 10000 seconds and the timer counts whole milliseconds: 0.3125 s is 312.5
    // ms and gives 312. Tiny fractions are not stored, so 0.2500005 reads back as 0.25.
    struct Case {
        double in, stored;
        int ms;
    } cases[] = {{0.01, 0.1, 100},       {20000, 10000, 10000000}, {0.25, 0.25, 250},
                 {0.2500005, 0.25, 250}, {1.0005, 1.0005, 1000},   {0.3125, 0.3125, 312}};
    for (Case c : cases) {
        double v = c.in;
        blink->SetOnTime(v);
        double stored;
        blink->GetOnTime(stored);
        // The caller's variable is clamped but keeps its fraction: 0.2500005 comes back as it was,
        // while the stored time is 0.25.
        EXPECT_DOUBLE_EQ(v, std::clamp(c.in, 0.1, 10000.0)) << "the caller gets the clamped value";
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.in;
        EXPECT_EQ(blink->FlashTimer().interval(), c.ms) << c.in;
    }
}

TEST_F(BlinkTest, ColoursDeriveAndShowWhileDark) {
    uint32_t light = 0x0080FF, dark;
    blink->SetLightColor(light);
    blink->GetDarkColor(dark);
    // The derived colour is 0x000C19: 0xFF becomes 0x19, and 0x80, which is 128, becomes 12.
    EXPECT_EQ(dark, ScaleColor(0x0080FF, 0.1));
    ExpectPhase(TPXBlinkLED::kIdle, false, "light colour set");
    dark = 0x202020;
    // The dark colour has to be set after the light one, because setting the light colour
    // overwrites it.
    blink->SetDarkColor(dark);
    EXPECT_EQ(blink->LampColor(), 0x202020u) << "a dark lamp shows its new dark colour";
    Connect();
    Send("1");
    dark = 0x303030;
    blink->SetDarkColor(dark);
    ExpectPhase(TPXBlinkLED::kOn, true, "a lit lamp stays lit");
    blink->FlashTick();
    // The colour changed during the flash appears at the next pause.
    EXPECT_EQ(blink->LampColor(), 0x303030u);
}

class MultiLedTest : public LedTest {
protected:
    // Lamp states from the right (bit 0 first), read from the painted row at mid height.
    std::vector<bool> Lamps(TPXMultiLED* m) {
        // Values still waiting as posted events must reach the row before it is painted.
        QCoreApplication::sendPostedEvents();
        const QImage img = m->Bar()->grab().toImage();
        uint32_t light;
        m->GetLightColor(light);
        std::vector<bool> lit;
        const int y = img.height() / 2;
        QColor last;
        for (int x = img.width() - 1; x >= 0; --x) {
            const QColor c = img.pixelColor(x, y);
            // A lamp is counted where the colour changes to something other than the frame colour.
            // The gaps have the frame colour and separate neighbours that look alike, so the lamp
            // colours must differ from it. The first pixel counts too, as it is compared with an
            // invalid colour.
            if (c != last && c != ToQColor(m->FrameColor()))
                lit.push_back(c == ToQColor(light));
            last = c;
        }
        return lit;
    }
    // Builds the expected row in the order in which Lamps reads it, bit 0 first. The count must
    // not exceed 32, the width of the pattern.
    static std::vector<bool> Bits(uint32_t pattern, int n) {
        std::vector<bool> v;
        for (int i = 0; i < n; ++i)
            v.push_back((pattern >> i) & 1);
        return v;
    }
};

TEST_F(MultiLedTest, ShowsTheRoundedValueInBinary) {
    auto* m = Add<TPXMultiLED>("#1");
    EXPECT_EQ(m->size(), QSize(200, 40));
    EXPECT_EQ(m->ClassTag(), "PXMultiLed");
    EXPECT_FALSE(m->receiver);
    EXPECT_EQ(m->BackColor(), px_color::kSilver);
    bool on = true;
    m->SetShowValue(on);
    Compile();
    // Halves go to the even neighbour: 2,5 gives 2, 3,5 gives 4 and -2,5 gives -2. The eight lamps
    // show the low bits, so 256 is dark while the label still says 256. Negative values appear in
    // two's complement, and 4294967301, which is 2^32 + 5, is reduced to 5.
    struct Case {
        const char* value;
        uint32_t pattern;
        const char* label;
    } cases[] = {{"5", 5, "5"},        {"2,5", 2, "2"},   {"3,5", 4, "4"},
                 {"256", 0, "256"},    {"257", 1, "257"}, {"-1", 0xFF, "-1"},
                 {"-2,5", 0xFE, "-2"}, {"1E30", 0, "0"},  {"4294967301", 5, "5"}};
    for (const Case& c : cases) {
        Send(c.value);
        EXPECT_EQ(Lamps(m), Bits(c.pattern, 8)) << c.value;
        EXPECT_EQ(m->ValueLabel()->text(), c.label) << c.value;
    }
    // NaN has no bits to show and gives 0; the smallest 32-bit value is still kept as it is.
    EXPECT_EQ(TPXMultiLED::Reduce(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TPXMultiLED::Reduce(-2147483648.0), std::numeric_limits<int32_t>::min());

    int bits = 32;
    m->SetBits(bits);
    Send("-1");
    EXPECT_EQ(Lamps(m), std::vector<bool>(32, true));
    // 2^31 is one more than a signed 32-bit integer can hold, but its bit pattern is still valid
    // and lights the leftmost lamp.
    Send("2147483648");
    EXPECT_EQ(Lamps(m), Bits(0x80000000u, 32)) << "the 32nd lamp lights too";
    for (int in : {1, 40}) {
        bits = in;
        m->SetBits(bits);
        // The count is clamped to 2 to 32 and written back. The loop ends with 40, so the row has
        // 32 lamps again for the reset check.
        EXPECT_EQ(bits, in < 2 ? 2 : 32);
    }
    m->ResetValue();
    EXPECT_EQ(Lamps(m), Bits(0, 32));
}

TEST_F(MultiLedTest, LampWidthsGapsAndBitZeroMark) {
    auto* m = Add<TPXMultiLED>("#1");
    EXPECT_EQ(m->Bar()->geometry(), QRect(6, 6, 188, 28));
    // The pattern 01010101 alternates lit and dark lamps, starting with a lit one on the right.
    m->Bar()->SetValue(0x55);
    const QImage img = m->Bar()->grab().toImage();
    // Runs of equal colour along the middle line, from the right.
    std::vector<int> runs;
    QColor last;
    for (int x = img.width() - 1; x >= 0; --x) {
        const QColor c = img.pixelColor(x, 14);
        // Every change of colour starts a run here, so gaps are measured as well as lamps.
        if (runs.empty() || c != last)
            runs.push_back(0);
        ++runs.back();
        last = c;
    }
    // Seven gaps of 2 pixels leave 174 of 188 for eight lamps, which is 21 each and 6 over. The
    // six lamps on the right take one extra pixel each, so the row is filled exactly.
    EXPECT_EQ(runs, (std::vector<int>{22, 2, 22, 2, 22, 2, 22, 2, 22, 2, 22, 2, 21, 2, 21}));
    // The mark sits in the lower right corner of the bar. The next two checks find its edge on the
    // diagonal: 184,24 still belongs to it, 183,23 is lamp again.
    EXPECT_EQ(img.pixelColor(187, 27), ToQColor(px_color::kSilver)) << "bit-0 mark";
    EXPECT_EQ(img.pixelColor(184, 24), ToQColor(px_color::kSilver));
    EXPECT_EQ(img.pixelColor(183, 23), ToQColor(TPXMultiLED::kLight));
    // Column 20 lies in the leftmost lamp, bit 7, which is off in this pattern. The initial dark
    // colour is 0.4 of the light one.
    EXPECT_EQ(img.pixelColor(20, 14), ToQColor(ScaleColor(TPXMultiLED::kLight, 0.4)));

    m->SetFrameColor(0x0000FF);
    // The lamp for bit 0 covers columns 166 to 187, so 165 is in the first gap. Colours hold red
    // in the lowest byte, hence 0x0000FF is painted as pure red.
    EXPECT_EQ(Pixel(m->Bar(), 165, 14), QColor(255, 0, 0)) << "the gaps take the frame colour";
}

TEST_F(MultiLedTest, CaptionFlagsGrowAndShrinkTheInstrument) {
    auto* m = Add<TPXMultiLED>("#1");
    // The label height depends on the font, so it is asked for and not written as a number.
    const int h = m->LabelHeight();
    std::string name = "Port";
    m->SetName(name);
    bool on = true, off = false;
    m->SetShowValue(on);
    // One shown part, be it value, name or source, is enough to add the text line above the bar.
    // The line goes when the last of them is switched off.
    EXPECT_EQ(m->height(), 40 + h);
    EXPECT_EQ(m->Bar()->geometry(), QRect(6, 6 + h, 188, 28));
    EXPECT_EQ(m->CaptionLabel()->text(), "");
    m->SetShowName(on);
    EXPECT_EQ(m->height(), 40 + h) << "a second flag does not grow it again";
    m->SetShowSource(on);
    // The second equals sign leads over to the value and disappears again when the value is
    // hidden.
    EXPECT_EQ(m->CaptionLabel()->text(), "Port=#1=");
    const int t = m->CaptionLabel()->fontMetrics().horizontalAdvance("Port=#1=");
    EXPECT_EQ(m->CaptionLabel()->geometry(), QRect(6, 6, t, h));
    // The value takes what the caption leaves: the full width less the caption, the frame on both
    // sides and a margin of 3.
    EXPECT_EQ(m->ValueLabel()->geometry(), QRect(6 + t, 6, 200 - t - 12 - 3, h));
    EXPECT_EQ(m->ValueLabel()->text(), "0");
    m->SetShowValue(off);
    EXPECT_EQ(m->CaptionLabel()->text(), "Port=#1");
    EXPECT_EQ(m->ValueLabel()->text(), "");
    m->SetShowName(off);
    // The source is still shown, so the line has to stay.
    EXPECT_EQ(m->height(), 40 + h);
    m->SetShowSource(off);
    EXPECT_EQ(m->height(), 40);
    EXPECT_EQ(m->Bar()->geometry(), QRect(6, 6, 188, 28));
}

class LedListingTest : public InstrumentListingTest {};

TEST_F(LedListingTest, LedColourRowsFollowColorQty) {
    auto* led = Show<TPXled>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "LED-Anzeige");
    // The rows for all ten light colours exist from the start; the count merely hides or shows
    // them. That is why this list, taken once, stays valid for the whole test.
    const auto colours = All<TEEEFarbe>();
    ASSERT_EQ(colours.size(), 12u); // dark, ten light, frame colour: no background row
    EXPECT_EQ(colours[0]->Caption(), "Nachtfarbe (=0)");
    EXPECT_EQ(colours[3]->Caption(), "LeuchtFarbe (=3)");
    EXPECT_EQ(colours[11]->Caption(), "Rahmenfarbe");
    auto visibleLight = [&] {
        int n = 0;
        // Index 0 is the dark colour and 11 the frame, so the light colours sit at 1 to 10. The
        // hidden flag tells whether the row itself was hidden, whatever the state of the window
        // around it.
        for (int i = 1; i <= 10; ++i)
            n += colours[size_t(i)]->isHidden() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(visibleLight(), 1);
    auto* qty = All<TEEEIntFeld>().front();
    EXPECT_EQ(qty->Caption(), "Anzahl Farben");
    // The counts rise, hit the upper limit, fall to the lower one and rise again, so rows have to
    // appear as well as go away.
    struct Case {
        const char* typed;
        int shown;
    } cases[] = {{"4", 4}, {"15", 10}, {"0", 1}, {"2", 2}};
    for (Case c : cases) {
        Type(qty->Edit(), c.typed);
        EXPECT_EQ(visibleLight(), c.shown) << c.typed;
        EXPECT_EQ(led->ColorQty(), c.shown);
        EXPECT_EQ(qty->Edit()->text(), QString::number(c.shown)) << "the field shows the clamped count";
    }
    // A row that was hidden and shown again must get its own place below the one before it.
    EXPECT_GT(colours[2]->y(), colours[1]->y());
    EXPECT_FALSE(colours[11]->isHidden()) << "rows after the group stay";
}

TEST_F(LedListingTest, MultiLedShowBoxesResizeAndRefreshTheSizeRow) {
    auto* m = Show<TPXMultiLED>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "LED-Leiste");
    auto* show = listing->Find<TEEEAuswahlFeld>();
    ASSERT_TRUE(show);
    EXPECT_EQ(show->Caption(), "Numerischen Wert");
    show->Check()->click();
    EXPECT_EQ(m->height(), 40 + m->LabelHeight());
    // The second pair of numbers is the size, and its second field the height. It has to follow
    // although the height was changed by the box and not typed.
    auto* size = All<TEEEIntPair>()[1];
    EXPECT_EQ(size->Edit(1)->text(), QString::number(40 + m->LabelHeight()));
    auto colours = All<TEEEFarbe>();
    // Unlike the two other lamps, this one has a background row, because its face is not a single
    // lamp.
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0]->Caption(), "Nachtfarbe");
    EXPECT_EQ(colours[2]->Caption(), "Hintergrundfarbe");
}

TEST_F(LedListingTest, BlinkLedRows) {
    Show<TPXBlinkLED>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "Blink-LED");
    const auto colours = All<TEEEFarbe>();
    ASSERT_EQ(colours.size(), 3u);
    // Captions are compared exactly, and this one has two spaces before the bracket.
    EXPECT_EQ(colours[0]->Caption(), "Nachtfarbe  (=0)");
    EXPECT_EQ(colours[1]->Caption(), "LeuchtFarbe (=1)");
    EXPECT_EQ(listing->Find<TEEERealFeld>()->Caption(), "Einschaltdauer/Sek.");
}

} // namespace
