/*
 * Clicks push-button instruments with simulated mouse events and compares the commands that go
 * out, the outcome animation, the caption and the saved text. The sending tests share one path:
 * create the button, connect, click its inner widget, then read Sent(). Sent() hands over only
 * what went out since its previous call, so each expectation covers just the step before it, and
 * an extra or skipped read would shift the later ones. The remaining tests need no connection,
 * except that a loaded button's copy is connected to show that it sends.
 */
#include "gui/instr_out_fixture.h"
#include "instruments/button/button.h"

namespace {

class ButtonTest : public OutputTest {
protected:
    // Adds a button whose output formula is the given text and sets its mode. Caption, free text
    // and free number stay at their defaults until a test sets them.
    TPXButton* NewButton(const std::string& output, int mode) {
        auto* b = Add<TPXButton>(output);
        b->SetMode(mode);
        return b;
    }
    // Press and release are kept apart so that a test can look at the output between the two
    // halves of a click. The events go to the inner button widget, not to the instrument around
    // it.
    void Press(TPXButton* b) { QTest::mousePress(b->Button(), Qt::LeftButton); }
    void Release(TPXButton* b) { QTest::mouseRelease(b->Button(), Qt::LeftButton); }
};

TEST_F(ButtonTest, StandardSendsOneOnEachClickOnly) {
    auto* b = NewButton("#5", TPXButton::kStandard);
    Connect();
    Press(b);
    EXPECT_TRUE(Sent().empty()) << "nothing on press alone";
    Release(b);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F1;"});
    EXPECT_EQ(OneAnim(b), kAnimSent);
    EXPECT_EQ(TraceCount("TPXButton.Send:'F1'"), 1);
    QTest::mouseClick(b->Button(), Qt::LeftButton);
    QTest::mouseClick(b->Button(), Qt::LeftButton);
    // Two clicks give two commands. The one from the first click is not listed again because the
    // earlier Sent() already took it.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#5F1;", "#5F1;"}));
}

TEST_F(ButtonTest, DoubleNotifySendsOnPressAndReleaseAndNothingOnClick) {
    auto* b = NewButton("#5", TPXButton::kDoubleNotify);
    Connect();
    Press(b);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F1;"});
    Release(b);
    // The release yields exactly one command, F0. A further send for the completed click would
    // show up as a second entry here.
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F0;"});
}

// The payload letter depends on the mode: S for text, F for a number. Text goes out unchanged,
// even empty or with a semicolon inside, so "a;b" becomes "#5Sa;b;". Numbers use a decimal point,
// and 1e20 is written as "1E20".
TEST_F(ButtonTest, PayloadByMode) {
    struct Case {
        int mode;
        std::string text;
        double number;
        const char* sent;
    } cases[] = {
        {TPXButton::kFreeText, "", 0, "#5S;"},
        {TPXButton::kFreeText, "Test", 0, "#5STest;"},
        {TPXButton::kFreeText, "a;b", 0, "#5Sa;b;"},
        {TPXButton::kFreeNumber, "", 12.5, "#5F12.5;"},
        {TPXButton::kFreeNumber, "", -0.001, "#5F-0.001;"},
        {TPXButton::kFreeNumber, "", 1e20, "#5F1E20;"},
        {TPXButton::kFreeNumber, "", 0, "#5F0;"},
    };
    auto* b = NewButton("#5", TPXButton::kStandard);
    Connect();
    // One button runs through all the cases while connected, so a changed mode or value must take
    // effect at the next click without a reconnect.
    for (auto& c : cases) {
        int mode = c.mode;
        b->SetMode(mode);
        b->SetFreeText(c.text);
        b->SetFreeNumber(c.number);
        QTest::mouseClick(b->Button(), Qt::LeftButton);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent}) << c.sent;
    }
}

// Walks through the outcomes in the order in which they are decided: a missing connection comes
// first, then an invalid output formula, then a channel that the port does not admit.
TEST_F(ButtonTest, OutcomeWithoutConnectionOrValidOutput) {
    auto* good = NewButton("#5", TPXButton::kStandard);
    auto* bad = NewButton("#5+1", TPXButton::kStandard);
    Compile();
    // Not connected: yellow whatever the formula.
    for (TPXButton* b : {good, bad}) {
        QTest::mouseClick(b->Button(), Qt::LeftButton);
        EXPECT_EQ(OneAnim(b), kAnimNotSent);
    }
    // With a connection the formula matters: "#5+1" is an expression and not a plain channel, so
    // the button turns red and sends nothing.
    Connect();
    QTest::mouseClick(bad->Button(), Qt::LeftButton);
    EXPECT_EQ(OneAnim(bad), kAnimInvalid);
    EXPECT_TRUE(Sent().empty());
    // A channel that no port admits is not sent: yellow.
    port->filterActive = true;
    port->lowerBound = 50;
    port->upperBound = 60;
    auto* filtered = NewButton("#70", TPXButton::kStandard);
    // The reconnect comes after both the new filter and the new button, so the click runs on a
    // connection made with both in place. Channel 70 lies outside 50 to 60.
    Disconnect();
    Connect();
    QTest::mouseClick(filtered->Button(), Qt::LeftButton);
    EXPECT_EQ(OneAnim(filtered), kAnimNotSent);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ButtonTest, CaptionAndLayout) {
    auto* b = NewButton("#5", TPXButton::kStandard);
    // The caption of a fresh button, before a name or either show flag has been set. With both
    // flags off later on, the caption is empty and does not return to "Start".
    EXPECT_EQ(b->Button()->text(), "Start");
    std::string name = "Motor";
    b->SetName(name);
    struct Case {
        bool name, source;
        const char* caption;
    } cases[] = {
        {true, true, "Motor =>#5"}, {true, false, "Motor"}, {false, true, "=>#5"}, {false, false, ""}};
    for (auto c : cases) {
        b->SetShowDenom(c.name);
        b->SetShowSource(c.source);
        EXPECT_EQ(b->Button()->text(), c.caption);
    }
    EXPECT_EQ(b->size(), QSize(100, 50));
    EXPECT_EQ(b->Button()->geometry(), QRect(5, 5, 90, 40));
    int fw = 10;
    b->SetFrameWidth(fw);
    // The inner button is inset equally on all sides and follows the frame width at once. An inset
    // of 9 in a 100 by 50 instrument leaves 100 - 18 = 82 by 50 - 18 = 32.
    EXPECT_EQ(b->Button()->geometry(), QRect(9, 9, 82, 32));
    TColor back;
    b->GetBackColor(back);
    EXPECT_EQ(back, 0x707070u);
}

TEST_F(ButtonTest, FileSectionCarriesOnlyTheEntryOfItsMode) {
    auto* number = NewButton("#5", TPXButton::kFreeNumber);
    double v = 2.5;
    number->SetFreeNumber(v);
    auto* text = NewButton("#6", TPXButton::kFreeText);
    std::string t = "Hallo Welt";
    text->SetFreeText(t);
    auto* standard = NewButton("#7", TPXButton::kStandard);
    // Written one after the other, as a project is: each section follows its own mode.
    const std::string n = Section(*number), s = Section(*text), d = Section(*standard);
    // The search text spans line breaks, so it also proves that the value follows the mode
    // directly and that the font comes next. The file uses a decimal comma, unlike the point in a
    // sent command.
    EXPECT_NE(n.find("mode freeNumber\nfreeNumber 2,5\nfont"), std::string::npos) << n;
    EXPECT_EQ(n.find("freeText"), std::string::npos) << n;
    EXPECT_NE(s.find("mode freeText\nfreeText \"Hallo Welt\"\nfont"), std::string::npos) << s;
    EXPECT_EQ(s.find("freeNumber"), std::string::npos) << s;
    EXPECT_NE(d.find("mode standard\nfont"), std::string::npos) << d;
    EXPECT_EQ(d.find("bckGndColor"), std::string::npos) << "the button has no background key";
    EXPECT_TRUE(n.starts_with("PXBUTTON\ndenom \"\"\nsource \"#5\"\nshowDenom false\nshowSource false\n"
                              "position x=0 y=0\nsize x=100 y=50\n"))
        << n;
}

// A loaded button shows what the file holds, and its copy sends what it sends
// (InstrumentClassTest checks the round trip and the copy of every entry).
TEST_F(ButtonTest, LoadedButtonShowsItsSettingsAndItsCopySends) {
    OutputFiles().LoadText("PXBUTTON\ndenom \"Pumpe\"\nsource \"#9\"\nshowDenom true\nshowSource true\n"
                           "position x=20 y=30\nsize x=140 y=60\nmode freeText\nfreeText \"go\"\n"
                           "frameColor $000000FF\nframewidth 3\n",
                           &loadContext);
    auto* b = Last<TPXButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Button()->text(), "Pumpe =>#9");
    EXPECT_EQ(b->geometry(), QRect(20, 30, 140, 60));
    EXPECT_EQ(b->Mode(), TPXButton::kFreeText);
    // Copied after loading and before connecting, so the copy must have taken over the channel,
    // mode and text from the file to send "#9Sgo;".
    auto* copy = static_cast<TPXButton*>(b->Duplicate());
    Connect();
    QTest::mouseClick(copy->Button(), Qt::LeftButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#9Sgo;"});
}

} // namespace
