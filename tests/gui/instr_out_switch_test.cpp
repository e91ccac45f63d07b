/*
 * Clicks the elements of a switch bar and compares the telegrams, pressed states, animations and
 * trace lines that follow, then checks its layout, captions and file section. A test creates the
 * bar with its mode and element count and calls Connect() before it expects telegrams. Sent()
 * yields only what was sent since its previous call, so every expectation on it also sets the
 * starting point for the next one. The pressed states live in the elements and carry over from
 * click to click, which makes the order of the clicks part of each expected result.
 */
#include "gui/instr_out_fixture.h"
#include "instruments/switch_bar/switch_bar.h"

namespace {

class SwitchTest : public OutputTest {
protected:
    // SetSwitchQty writes the limited count back into its argument. The parameters are taken by
    // value, so that changes only the local copy and callers can pass constants.
    TPXSwitch* NewSwitch(int mode, int qty) {
        auto* s = Add<TPXSwitch>("#5");
        s->SetMode(mode);
        s->SetSwitchQty(qty);
        return s;
    }
    void Click(TPXSwitch* s, int i) { QTest::mouseClick(s->Element(i), Qt::LeftButton); }
    // Only the first SwitchQty() elements are reported; an element hidden by a smaller count has
    // to be asked directly.
    static std::vector<bool> Pressed(TPXSwitch* s) {
        std::vector<bool> p;
        for (int i = 0; i < s->SwitchQty(); ++i)
            p.push_back(s->Element(i)->Pressed());
        return p;
    }
};

// Element 0 is pressed from the start, so clicking it changes nothing. Both clicks leave the
// mode's trace line, but only the second reaches the sending step, hence the counts 2 and 1.
TEST_F(SwitchTest, XorSendsTheIndexAndReleasesThePrevious) {
    auto* s = NewSwitch(TPXSwitch::kXor, 4);
    Connect();
    EXPECT_EQ(Pressed(s), (std::vector<bool>{true, false, false, false}));
    Click(s, 0);
    EXPECT_TRUE(Sent().empty()) << "the pressed element sends nothing";
    EXPECT_TRUE(Anims(s).empty());
    Click(s, 3);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F3;"});
    EXPECT_EQ(OneAnim(s), kAnimSent);
    EXPECT_EQ(Pressed(s), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(TraceCount("Modus XOR"), 2);
    EXPECT_EQ(TraceCount("TPXSwitch.ButtonClick:Senden"), 1);
}

// The digits after F are the element's index and its new state. Element 0 starts pressed, so its
// first click releases it and gives 00, then 01; element 2 starts released and gives 21, then 20.
TEST_F(SwitchTest, SwitchBarSendsIndexAndState) {
    auto* s = NewSwitch(TPXSwitch::kSwitchBar, 3);
    Connect();
    Click(s, 0);
    Click(s, 0);
    Click(s, 2);
    Click(s, 2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"#5F00;", "#5F01;", "#5F21;", "#5F20;"}));
}

// Element i counts 2 to the power i. With element 0 pressed from the start, pressing element 2
// gives 1 + 4 = 5; releasing 0 leaves 4, and releasing 2 leaves 0.
TEST_F(SwitchTest, DipSwitchSendsTheSumOfVisiblePressedElements) {
    auto* s = NewSwitch(TPXSwitch::kDipSwitch, 4);
    Connect();
    Click(s, 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F5;"}) << "elements 0 and 2";
    Click(s, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F4;"});
    Click(s, 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F0;"});
    // A hidden element keeps its state but does not count.
    Click(s, 3);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F8;"});
    // Element 3, worth 8, is still pressed when the count drops to 3. The next click on element 1
    // therefore sends 2 and not 10.
    int qty = 3;
    s->SetSwitchQty(qty);
    EXPECT_TRUE(s->Element(3)->Pressed());
    EXPECT_FALSE(s->Element(3)->isVisible());
    Click(s, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"#5F2;"});
    // All ten elements: the largest sum.
    qty = 10;
    s->SetSwitchQty(qty);
    // Elements 1 and 3 are already pressed, and a click would release them, so they are skipped.
    // Each click sends its own partial sum; only the last is the full 1 + 2 + ... + 512 = 1023.
    for (int i = 0; i < 10; ++i)
        if (!s->Element(i)->Pressed())
            Click(s, i);
    EXPECT_EQ(Sent().back(), "#5F1023;");
}

// Without a connection the click still changes the state, and the animation tells that nothing
// went out. "#5+1" is a calculation and no plain address, so its click is marked invalid even when
// connected. The final Sent() covers both clicks.
TEST_F(SwitchTest, DisconnectedClickChangesStateShowsYellowSendsNothing) {
    auto* s = NewSwitch(TPXSwitch::kXor, 2);
    auto* bad = Add<TPXSwitch>("#5+1");
    Compile();
    Click(s, 1);
    EXPECT_EQ(Pressed(s), (std::vector<bool>{false, true}));
    EXPECT_EQ(OneAnim(s), kAnimNotSent);
    Connect();
    Click(bad, 1);
    EXPECT_EQ(OneAnim(bad), kAnimInvalid);
    EXPECT_TRUE(Sent().empty());
}

// The limits are 1 and 10, and the argument comes back with the stored value. The pair of fives
// sets an unchanged count, which must leave the visible elements as they are.
TEST_F(SwitchTest, SwitchQtyIsClamped) {
    auto* s = NewSwitch(TPXSwitch::kXor, 2);
    struct Case {
        int in, stored;
    } cases[] = {{0, 1}, {11, 10}, {-3, 1}, {5, 5}, {5, 5}, {1, 1}};
    for (auto c : cases) {
        int v = c.in;
        s->SetSwitchQty(v);
        EXPECT_EQ(v, c.stored);
        EXPECT_EQ(s->SwitchQty(), c.stored);
        int visible = 0;
        // The loop runs over all elements, not just the counted ones, so an element left visible
        // beyond the count is noticed.
        for (int i = 0; i < TPXSwitch::kElements; ++i)
            visible += s->Element(i)->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.stored);
    }
}

TEST_F(SwitchTest, LayoutSplitsTheRestOverTheFirstElements) {
    auto* s = NewSwitch(TPXSwitch::kXor, 3);
    // Frame width 6 on both sides: inner width 100.
    int w = 112, h = 50;
    s->SetWidth(w);
    s->SetHeight(h);
    // 100 pixels over three elements are 33 each with 1 left over, which goes to the first: widths
    // 34, 33, 33 at x = 6, 40 and 73, ending at 106, just before the right frame. The height is 50
    // - 12 = 38.
    EXPECT_EQ(s->Element(0)->geometry(), QRect(6, 6, 34, 38));
    EXPECT_EQ(s->Element(1)->geometry(), QRect(40, 6, 33, 38));
    EXPECT_EQ(s->Element(2)->geometry(), QRect(73, 6, 33, 38));

    // Turning the bar keeps the element size.
    int vert = TPXSwitch::kVert;
    s->SetOrientation(vert);
    // The size of the first element, 34 x 38, now holds for the whole column, so the third one
    // starts at 6 + 2 * 38 = 82.
    EXPECT_EQ(s->size(), QSize(6 + 34 + 6, 3 * 38 + 12));
    EXPECT_EQ(s->Element(0)->geometry(), QRect(6, 6, 34, 38));
    EXPECT_EQ(s->Element(2)->geometry(), QRect(6, 82, 34, 38));

    // Showing the caption makes the bar taller by the caption height.
    const int before = s->height();
    bool on = true;
    s->SetShowName(on);
    EXPECT_GT(s->CaptionHeight(), 0);
    EXPECT_EQ(s->height(), before + s->CaptionHeight());
    // The elements move down by the caption height and keep their own 38 pixels; hiding the
    // caption takes exactly that height away again.
    EXPECT_EQ(s->Element(0)->geometry().top(), 6 + s->CaptionHeight());
    EXPECT_EQ(s->Element(0)->height(), 38);
    on = false;
    s->SetShowName(on);
    EXPECT_EQ(s->height(), before);
}

TEST_F(SwitchTest, CaptionsAndTheirTexts) {
    auto* s = NewSwitch(TPXSwitch::kXor, 2);
    EXPECT_EQ(s->Element(0)->Caption(), "Aus");
    EXPECT_EQ(s->Element(1)->Caption(), "Ein");
    std::string text = "Drei";
    // The allowed index ends at the element count, not at the number of existing elements: with
    // two in use, index 2 is refused with a trace line and the caption of element 2 stays empty.
    s->SetCaption(2, text);
    EXPECT_EQ(TraceCount("FEHLER,TPXSwitch.SetCaption: Falscher Index"), 1);
    EXPECT_EQ(s->Element(2)->Caption(), "");
    s->SetCaption(-1, text);
    EXPECT_EQ(TraceCount("FEHLER,TPXSwitch.SetCaption: Falscher Index"), 2);
    s->SetCaption(1, text);
    EXPECT_EQ(s->Element(1)->Caption(), "Drei");

    std::string name = "Licht";
    s->SetName(name);
    struct Case {
        bool name, source;
        const char* text;
    } cases[] = {{true, true, "Licht=#5"}, {true, false, "Licht"}, {false, true, "=#5"}, {false, false, ""}};
    // The equals sign comes with the formula, so it stands first when the name is off and is
    // missing when only the name is shown.
    for (auto c : cases) {
        s->SetShowName(c.name);
        s->SetShowSource(c.source);
        EXPECT_EQ(s->CaptionLabel()->text(), c.text);
    }
}

TEST_F(SwitchTest, FileSectionWritesUsedCaptionsAndSwappedShowKeys) {
    auto* s = NewSwitch(TPXSwitch::kDipSwitch, 3);
    std::string c2 = "Z";
    s->SetCaption(2, c2);
    bool on = true;
    s->SetShowName(on);
    auto* wide = NewSwitch(TPXSwitch::kXor, 10);
    const std::string three = Section(*s), ten = Section(*wide);
    // Only the name display was switched on, yet the section has showDenom false and showSource
    // true: each key holds the flag the other one names.
    EXPECT_TRUE(three.starts_with("PXSWITCH\ndenom \"\"\nsource \"#5\"\nshowDenom false\nshowSource true\n"
                                  "orientation horz\nmode dipSwitch\n"))
        << three;
    // The match runs on into "font", which proves that no caption3 follows when three elements are
    // used.
    EXPECT_NE(three.find("switchQty 3\ncaption0 \"Aus\"\ncaption1 \"Ein\"\ncaption2 \"Z\"\nfont"),
              std::string::npos)
        << three;
    EXPECT_NE(ten.find("caption9 \"\"\nfont"), std::string::npos) << ten;
    EXPECT_NE(ten.find("bckGndColor $00EEEEEE\nframeColor"), std::string::npos) << ten;

    // A stored file's "showSource true" is the name-show flag; loading starts at element 0.
    OutputFiles().LoadText("PXSWITCH\ndenom \"Licht\"\nsource \"#8\"\nshowDenom false\nshowSource true\n"
                           "orientation vert\nmode switchbar\nswitchQty 3\ncaption0 \"a\"\ncaption1 \"b\"\n"
                           "caption2 \"c\"\n",
                           &loadContext);
    auto* loaded = Last<TPXSwitch>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->CaptionLabel()->text(), "Licht");
    EXPECT_EQ(loaded->SwitchQty(), 3);
    EXPECT_EQ(loaded->Element(2)->Caption(), "c");
    int orientation, mode;
    loaded->GetOrientation(orientation);
    loaded->GetMode(mode);
    EXPECT_EQ(orientation, TPXSwitch::kVert);
    EXPECT_EQ(mode, TPXSwitch::kSwitchBar);
    EXPECT_EQ(Pressed(loaded), (std::vector<bool>{true, false, false}));
}

} // namespace
