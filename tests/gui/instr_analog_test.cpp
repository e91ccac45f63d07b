// The analog display: needle and value mapping, the sending slider, captions that keep the
// scale's size, orientation swap, scale labels, file section and listing rows.
#include "document/sections.h"
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"
#include "instruments/analog_display/analog_display.h"
#include "panel/edit/ee_entries.h"
#include "protocol/number_text.h"

#include <QComboBox>
#include <QImage>
#include <cmath>
#include <limits>

namespace {

// Drives an analog display through received telegrams, mouse events on its scale and property
// setters, then checks the needle, the knob, the sent commands, the layout and the section text.
// Input runs from a telegram through the refresh pass to the scale's InFraction, while output runs
// from press, move and release to a snapped OutFraction and a command. Formulas have to be
// compiled before values arrive, and a connection is needed before a release can send. The last
// test covers the property listing, whose rows follow the mode.
class AnalogTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
    }
    // The setters take their argument by reference and may write a corrected value back, so the
    // constant output formula is first copied into a local string. A correction of the mode would
    // stay in the by-value parameter.
    TPXAnalogDisp* NewDisplay(int mode, const std::string& in = "#1", const std::string& out = "#7") {
        auto* d = Add<TPXAnalogDisp>(in);
        std::string o = out;
        d->SetOutSource(o);
        d->SetMode(mode);
        return d;
    }
    static void Press(TAnalogScale* s, QPoint p) { QTest::mousePress(s, Qt::LeftButton, {}, p); }
    static void Release(TAnalogScale* s, QPoint p) { QTest::mouseRelease(s, Qt::LeftButton, {}, p); }
    // The event names no button as its cause but reports the left one as held, which is how Qt
    // describes a drag. sendEvent delivers it before returning, so the knob can be checked on the
    // next line.
    static void Move(TAnalogScale* s, QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, s->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(s, &e);
    }
    // The x of the scale where fraction f lies (horizontal scale).
    static int XOf(TAnalogScale* s, double f) {
        return s->scaleStart + int(std::lround(f * (s->scaleEnd - s->scaleStart)));
    }
};

// Values outside the range stop at 0 or 1, and NaN counts as the start. A reversed range works by
// the same division: 25 in 100..0 is (25 - 100) / (0 - 100) = 0.75. Equal limits leave nothing to
// divide by, so a value above them gives 1 and one at or below them gives 0.
TEST(ScaleFraction, ClampsAndHandlesEmptyRangeAndNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v, min, max, f;
    } cases[] = {{50, 0, 100, 0.5}, {150, 0, 100, 1}, {-5, 0, 100, 0},    {nan, 0, 100, 0}, {5, 5, 5, 0},
                 {6, 5, 5, 1},      {4, 5, 5, 0},     {25, 100, 0, 0.75}, {nan, 5, 5, 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ScaleFraction(c.v, c.min, c.max), c.f) << c.v << " " << c.min << ".." << c.max;
    // The weight belongs to the first colour: a channel of 0 against 255 becomes 0.4 * 0 + 0.6 *
    // 255 = 153, or 0x99, while the lowest byte is 255 in both and stays.
    EXPECT_EQ(BlendColor(0x0000FF, 0xFFFFFF, 0.4), 0x9999FFu);
    // Halves go to the even neighbour, down for 2.5 and up for 5.5.
    EXPECT_EQ(RoundEven(2.5), 2);
    EXPECT_EQ(RoundEven(5.5), 6);
}

TEST_F(AnalogTest, DefaultsAndNeedleAtTheRefreshPass) {
    auto* d = NewDisplay(kScaleIn);
    EXPECT_EQ(d->size(), QSize(200, 40));
    EXPECT_EQ(d->ClassTag(), "PXAnalogDisp");
    EXPECT_EQ(d->OutputElement()->ClassTag(), "PXAnalogOut");
    EXPECT_TRUE(d->receiver);
    EXPECT_FALSE(d->OutputElement()->receiver);
    EXPECT_EQ(d->BackColor(), 0xF0F0F0u);
    // The frame takes 6 pixels on each side: 200 - 12 = 188 wide and 40 - 12 = 28 high.
    EXPECT_EQ(d->Scale()->geometry(), QRect(6, 6, 188, 28));
    bool on = true;
    d->SetShowNumeric(on);
    Compile();
    struct Case {
        const char* value;
        bool fixed;
        double fraction;
        const char* shown;
    } cases[] = {{"150", true, 1, "150.00"},
                 {"150", false, 1, "150"},
                 {"-3", false, 0, "-3"},
                 {"25", false, 0.25, "25"},
                 {"12,345", true, 0.12345, "12.34"}};
    for (const Case& c : cases) {
        bool fixed = c.fixed;
        d->SetFixedDecimal(fixed);
        Receive(std::string("#1F") + c.value + ";");
        EXPECT_DOUBLE_EQ(d->Scale()->InFraction(), c.fraction) << c.value;
        EXPECT_EQ(d->InValue()->text(), c.shown) << c.value;
    }
    // The needle colour stands beside the centre line at the needle's place.
    Receive("#1F150;");
    TAnalogScale* s = d->Scale();
    const QImage img = s->Render();
    // The scale runs from one eighth to seven eighths of the width. At 188 pixels that is 23 to
    // 164, so the needle colour is looked for at 165 and 162, on both sides of the centre line.
    const int end = 7 * s->width() / 8;
    EXPECT_EQ(img.pixelColor(end + 1, 1), ToQColor(0x0000FF));
    EXPECT_EQ(img.pixelColor(end - 2, 1), ToQColor(0x0000FF));
    EXPECT_NE(img.pixelColor(s->width() / 8 + 1, 1), ToQColor(0x0000FF)) << "no needle at the start";
    // Only the refresh pass moves the needle.
    bool forwarded;
    // ManualReceive stores the value without a refresh, unlike the Receive helper, after which the
    // needle has already moved. The needle therefore stays at the clamped 150 until Refresh runs.
    terminal.ManualReceive("#1F0;", forwarded);
    EXPECT_DOUBLE_EQ(s->InFraction(), 1);
    page->Passes().Refresh();
    EXPECT_DOUBLE_EQ(s->InFraction(), 0);
    Receive("#1F50;");
    d->ResetValue();
    EXPECT_DOUBLE_EQ(s->InFraction(), 0);
    // The last case left fixed decimals on, hence 0.00 and not 0.
    EXPECT_EQ(d->InValue()->text(), "0.00");
}

// A new limit moves the needle at once, with no new telegram: 40 in 0..100 stands at 0.4, then at
// 1 when the maximum drops to 40. Raising the minimum to 40 makes the range empty, and 40 is not
// above it, so the needle falls to 0.
TEST_F(AnalogTest, EqualLimitsAndChangedLimitsReapplyTheValue) {
    auto* d = NewDisplay(kScaleIn);
    Compile();
    Receive("#1F40;");
    double limit = 40;
    d->SetMaxScale(limit);
    EXPECT_DOUBLE_EQ(d->Scale()->InFraction(), 1);
    d->SetMinScale(limit);
    EXPECT_DOUBLE_EQ(d->Scale()->InFraction(), 0) << "not above min: start";
    Receive("#1F41;");
    EXPECT_DOUBLE_EQ(d->Scale()->InFraction(), 1);
    int spacing = 0;
    d->SetSpacing(spacing);
    // A spacing of 0 is raised to 1 and written back through the reference. One interval has two
    // ends, hence two labels.
    EXPECT_EQ(spacing, 1);
    EXPECT_EQ(d->ScaleLabels().size(), 2u);
    (void)d->Scale()->Render(); // draws without dividing by zero
}

// The default of 20 slider steps over 0..100 makes each step 5. A release at 0.37 is 7.4 steps,
// which snaps to 7 and sends 35.
TEST_F(AnalogTest, SliderSendsOnlyWholeStepsOnRelease) {
    auto* d = NewDisplay(kScaleOut);
    bool on = true;
    d->SetShowNumeric(on);
    Connect();
    TAnalogScale* s = d->Scale();
    const int y = s->height() / 2;
    struct Case {
        double fraction;
        const char* command;
        const char* label;
    } cases[] = {{0.37, "#7F35;", "35"}, {0.5, "#7F50;", "50"}, {1, "#7F100;", "100"}, {0, "#7F0;", "0"}};
    for (const Case& c : cases) {
        Press(s, {XOf(s, c.fraction), y});
        Release(s, {XOf(s, c.fraction), y});
        // Reading Sent also empties it, so each round sees just its own command.
        EXPECT_EQ(Sent(), std::vector<std::string>{c.command});
        EXPECT_EQ(d->OutValue()->text(), c.label);
        EXPECT_EQ(d->InValue()->isHidden(), true);
        EndAnims(d);
    }
    EXPECT_EQ(TraceCount("LineOut.ResultValue:35"), 1);
    // The last case released at 0, and that is the value the output keeps.
    EXPECT_DOUBLE_EQ(d->OutputElement()->binding.currentValue, 0);
    // Wherever the knob is released, the value is a whole step.
    for (int x = -10; x < s->width() + 10; x += 3) {
        Press(s, {x, y});
        EXPECT_TRUE(Sent().empty()) << "nothing sent before the release";
        Release(s, {x, y});
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << x;
        bool ok;
        // Cuts the number out of the command by skipping the three characters of #7F and the
        // closing semicolon: #7F35; has 6 characters, so 2 are taken from position 3.
        const double v = TryTextToNumber(sent[0].substr(3, sent[0].size() - 4), ok);
        ASSERT_TRUE(ok) << sent[0];
        EXPECT_TRUE(sent[0].starts_with("#7F"));
        EXPECT_EQ(std::fmod(v, 5.0), 0) << sent[0];
        EXPECT_EQ(OneAnim(d), kAnimSent);
    }
}

// The knob has a position while dragged and a last sent value to fall back on. The fractions used
// here are whole steps of 0.05, so they compare exactly after snapping.
TEST_F(AnalogTest, ReleasingBeyondTheScaleReturnsTheKnobAndSendsNothing) {
    auto* d = NewDisplay(kScaleInOut);
    Connect();
    TAnalogScale* s = d->Scale();
    const int y = s->height() / 2;
    Press(s, {XOf(s, 0.6), y});
    Release(s, {XOf(s, 0.6), y});
    EXPECT_EQ(Sent(), std::vector<std::string>{"#7F60;"});
    Press(s, {XOf(s, 0.2), y});
    EXPECT_DOUBLE_EQ(s->OutFraction(), 0.2);
    Move(s, {XOf(s, 0.9), -3});
    EXPECT_DOUBLE_EQ(s->OutFraction(), 0.6) << "above the scale the knob shows the last sent value";
    Move(s, {XOf(s, 0.9), y});
    EXPECT_DOUBLE_EQ(s->OutFraction(), 0.9);
    // No move comes before this release, so the release position itself has to cancel the drag.
    Release(s, {XOf(s, 0.9), s->height() + 4});
    EXPECT_TRUE(Sent().empty());
    EXPECT_DOUBLE_EQ(s->OutFraction(), 0.6);
    EXPECT_FALSE(s->dragging);
    // An incoming value moves the needle, not the knob.
    Receive("#1F10;");
    EXPECT_DOUBLE_EQ(s->OutFraction(), 0.6);
    EXPECT_DOUBLE_EQ(s->InFraction(), 0.1);
    // A right button or the input mode does not slide.
    QTest::mousePress(s, Qt::RightButton, {}, {XOf(s, 0.1), y});
    QTest::mouseRelease(s, Qt::RightButton, {}, {XOf(s, 0.1), y});
    // Switching to input mode keeps the knob's last value; the press and release that follow must
    // neither send nor change it.
    int mode = kScaleIn;
    d->SetMode(mode);
    Press(s, {XOf(s, 0.1), y});
    Release(s, {XOf(s, 0.1), y});
    EXPECT_TRUE(Sent().empty());
    EXPECT_DOUBLE_EQ(s->OutFraction(), 0.6);
}

TEST_F(AnalogTest, SendOutcomesShowAsAnimations) {
    auto* valid = NewDisplay(kScaleOut, "", "#7");
    auto* invalid = NewDisplay(kScaleOut, "", "#7+1");
    auto click = [this](TPXAnalogDisp* d) {
        const QPoint p(XOf(d->Scale(), 0.5), d->Scale()->height() / 2);
        Press(d->Scale(), p);
        Release(d->Scale(), p);
        return OneAnim(d);
    };
    // Compiling without connecting gives the first click a usable output formula but no line to
    // send on, which separates kAnimNotSent from kAnimInvalid.
    Compile();
    EXPECT_EQ(click(valid), kAnimNotSent) << "not connected";
    Connect();
    // #7+1 is an expression and not a plain channel, so there is nowhere to send the value. The
    // click still stores 50 in the binding, as the last check shows.
    EXPECT_EQ(click(invalid), kAnimInvalid);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(click(valid), kAnimSent);
    EXPECT_DOUBLE_EQ(invalid->OutputElement()->binding.currentValue, 50) << "stored even when not sent";
}

// The mode decides which formulas count: x+ does not compile, yet it leaves the colour valid when
// it stands on the unused side. With both sides in use, an empty formula is ignored as long as the
// other has text, and one invalid formula makes the whole display invalid. Silver means that no
// formula in use has text.
TEST_F(AnalogTest, CompileStateFollowsTheMode) {
    struct Case {
        int mode;
        const char *in, *out;
        TColor pen;
    } cases[] = {
        {kScaleIn, "#1", "x+", px_color::kCompileValid},
        {kScaleIn, "", "#7", px_color::kSilver},
        {kScaleOut, "#1", "#7+1", px_color::kCompileInvalid},
        {kScaleOut, "x+", "#7", px_color::kCompileValid},
        {kScaleInOut, "", "", px_color::kSilver},
        {kScaleInOut, "", "#7", px_color::kCompileValid},
        {kScaleInOut, "#1", "#7+1", px_color::kCompileInvalid},
    };
    for (const Case& c : cases) {
        auto* d = NewDisplay(c.mode, c.in, c.out);
        Compile();
        d->ShowCompileState();
        EXPECT_EQ(d->PenColor(), c.pen) << c.mode << " " << c.in << " " << c.out;
    }
}

TEST_F(AnalogTest, CaptionsPerModeAndTheScaleKeepsItsSize) {
    auto* d = NewDisplay(kScaleInOut, "#1", "#7");
    std::string name = "Temp", outName = "Soll", unit = "°C";
    d->SetName(name);
    d->SetOutName(outName);
    d->SetUnit(unit);
    // Taken while no caption is shown, this size is the reference for all the cases below.
    const QSize scale = d->Scale()->size();
    struct Case {
        int mode;
        bool name, outName, source, outSource, unitFlag, numeric;
        const char *in, *out;
    } cases[] = {
        {kScaleIn, true, false, false, false, false, false, "Temp", ""},
        {kScaleIn, true, false, true, false, true, false, "Temp in °C=#1", ""},
        {kScaleIn, true, true, true, true, true, true, "Temp=#1=", ""},
        {kScaleOut, false, true, false, true, true, false, "", "Soll in °C->#7"},
        {kScaleInOut, false, false, false, false, true, false, "in °C", ""},
        {kScaleInOut, true, true, false, false, false, true, "Temp=", "Soll="},
        {kScaleInOut, false, false, false, false, false, false, "", ""},
    };
    for (const Case& c : cases) {
        int mode = c.mode;
        d->SetMode(mode);
        bool v;
        // The comma runs the assignment first and then the setter, which needs a variable it can
        // refer to.
        v = c.name, d->SetShowName(v);
        v = c.outName, d->SetShowOutName(v);
        v = c.source, d->SetShowSource(v);
        v = c.outSource, d->SetShowOutSource(v);
        v = c.unitFlag, d->SetShowUnit(v);
        v = c.numeric, d->SetShowNumeric(v);
        const QString shown = (d->InCaption()->isHidden() ? QString() : d->InCaption()->text()) + "|" +
                              (d->OutCaption()->isHidden() ? QString() : d->OutCaption()->text());
        EXPECT_EQ(shown.trimmed(), QString(c.in) + "|" + c.out) << c.mode;
        EXPECT_EQ(d->InValue()->isHidden(), c.mode == kScaleOut || !c.numeric);
        EXPECT_EQ(d->OutValue()->isHidden(), c.mode == kScaleIn || !c.numeric);
        const int lines = int(!d->InCaption()->isHidden()) + int(!d->OutCaption()->isHidden());
        EXPECT_EQ(d->CaptionArea(),
                  lines * d->InCaption()->fontMetrics().size(Qt::TextSingleLine, "Qg").height())
            << c.mode;
        EXPECT_EQ(d->Scale()->size(), scale) << "the instrument grows and shrinks around the scale";
        // Without captions the scale starts right below the 6 pixel frame; otherwise the caption
        // lines and a gap of 5 pixels come in between.
        EXPECT_EQ(d->Scale()->y(), 6 + (lines ? d->CaptionArea() + 5 : 0));
    }
}

TEST_F(AnalogTest, OrientationSwapsTheScaleProportions) {
    auto* d = NewDisplay(kScaleIn);
    const QSize horizontal = d->Scale()->size();
    int vert = 1;
    d->SetVertical(vert);
    EXPECT_EQ(d->Scale()->size(), horizontal.transposed());
    EXPECT_EQ(d->size(), QSize(40, 200));
    EXPECT_EQ(d->pos(), QPoint(0, 0));
    const QImage img = d->Scale()->Render();
    // The vertical scale is 188 pixels high, so its lower end lies at 164 and the needle is looked
    // for at 162. Values grow upwards while pixel rows grow downwards.
    const int bottom = 7 * img.height() / 8;
    EXPECT_EQ(img.pixelColor(1, bottom - 2), ToQColor(0x0000FF)) << "at 0 the needle stands at the bottom";
    // With labels the scale keeps its proportions through both turns.
    bool on = true;
    d->SetScaleLabeling(on);
    const QSize vertical = d->Scale()->size();
    vert = 0;
    d->SetVertical(vert);
    EXPECT_EQ(d->Scale()->size(), vertical.transposed());
    vert = 1;
    d->SetVertical(vert);
    EXPECT_EQ(d->Scale()->size(), vertical);
    // The slider maps upwards on a vertical scale.
    int mode = kScaleOut, width = 120;
    d->SetMode(mode);
    d->SetWidth(width);
    TAnalogScale* s = d->Scale();
    // scaleStart is the smaller coordinate and so the top of a vertical scale, which makes it the
    // maximum; scaleEnd is the bottom and gives 0.
    EXPECT_DOUBLE_EQ(s->SnappedFraction({5, s->scaleEnd}), 0);
    EXPECT_DOUBLE_EQ(s->SnappedFraction({5, s->scaleStart}), 1);
    // Beyond looks across the scale, so on a vertical one x counts and y does not. A drag past the
    // top still holds the knob.
    EXPECT_TRUE(s->Beyond({s->width() + 1, 10}));
    EXPECT_FALSE(s->Beyond({s->width() / 2, -10}));
}

TEST_F(AnalogTest, NarrowScaleHidesMiddleLabelsButKeepsTheEnds) {
    auto* d = NewDisplay(kScaleIn);
    bool on = true;
    d->SetScaleLabeling(on);
    int spacing = 10;
    d->SetSpacing(spacing);
    double max = 1000;
    d->SetMaxScale(max);
    // Asks isHidden and not isVisible, since a child of a window that is not shown is not visible
    // even when its label was never hidden.
    auto shown = [&] {
        std::vector<QString> texts;
        for (QLabel* l : d->ScaleLabels())
            if (!l->isHidden())
                texts.push_back(l->text());
        return texts;
    };
    // Ten intervals need eleven labels, 0 to 1000 in hundreds. They all exist at any width; a
    // narrow scale merely hides some.
    EXPECT_EQ(d->ScaleLabels().size(), 11u);
    int width = 700;
    d->SetWidth(width);
    EXPECT_EQ(shown().size(), 11u) << "a wide scale labels every main mark";
    width = 120;
    d->SetWidth(width);
    const auto narrow = shown();
    ASSERT_GE(narrow.size(), 2u);
    EXPECT_LT(narrow.size(), 11u);
    EXPECT_EQ(narrow.front(), "0");
    EXPECT_EQ(narrow.back(), "1000");
    QLabel* end = d->ScaleLabels().back();
    // One pixel of tolerance allows for the integer centre of a label with an even width.
    EXPECT_LE(std::abs(end->geometry().center().x() - (d->Scale()->x() + d->Scale()->scaleEnd)), 1)
        << "the end label is centred at the end of the scale";
    // The labels take their height from the scale and not from the instrument, so both together
    // fill the 40 pixels less the frame of 6 above and below.
    EXPECT_EQ(d->Scale()->height() + d->LabelHeight(), 40 - 12);
    for (QLabel* l : d->ScaleLabels())
        if (!l->isHidden() && l != end) {
            EXPECT_LT(l->geometry().right(), end->geometry().left()) << l->text().toStdString();
        }
    on = false;
    d->SetScaleLabeling(on);
    EXPECT_TRUE(shown().empty());
}

// The section's keys and defaults; a vertical display keeps its stored size when loaded and
// duplicated (InstrumentClassTest checks the round trip and the copy of every entry).
TEST_F(AnalogTest, SectionTextAndStoredSizeOfAVerticalDisplay) {
    auto* fresh = NewDisplay(kScaleIn, "", "");
    const std::string plain = Section(*fresh);
    // The font line is left out of the comparison, so the text before it and the text after it are
    // checked separately.
    const size_t font = plain.find("font ");
    ASSERT_NE(font, std::string::npos);
    EXPECT_EQ(plain.substr(0, font),
              "PXANALOGDISP\ndenom \"\"\noutDenom \"\"\nsource \"\"\noutSource \"\"\nunit \"\"\n"
              "showName false\nshowOutName false\nshowSource false\nshowOutSource false\nshowUnit false\n"
              "mode in\norientation horz\nshowNumeric false\nscaleLabeling false\nposition x=0 y=0\n"
              "size x=200 y=40\ndecimal 2\nfixedDecimal false\nminScale 0\nmaxScale 100\nspacing 4\n"
              "subspacing 5\nthickness 3\nsubThickness 2\nslideSpacing 20\n");
    EXPECT_EQ(plain.substr(plain.find('\n', font) + 1),
              "bckGndColor $00F0F0F0\nscaleBckGndColor $00FFFFFF\nneedleColor $000000FF\n"
              "scaleColor $00000000\nframeColor $00C0C0C0\nframewidth 6\n");

    auto* d = NewDisplay(kScaleInOut, "#1*2", "#9");
    std::string name = "Druck", out = "Ventil", unit = "bar";
    d->SetName(name);
    d->SetOutName(out);
    d->SetUnit(unit);
    bool on = true;
    d->SetShowName(on);
    d->SetShowOutSource(on);
    d->SetShowNumeric(on);
    d->SetScaleLabeling(on);
    int vert = 1, decimal = 1, spacing = 5, sub = 2, steps = 8;
    d->SetVertical(vert);
    d->SetDecimal(decimal);
    d->SetSpacing(spacing);
    d->SetSubspacing(sub);
    d->SetSlideSpacing(steps);
    // Fractional limits and thickness show that the section text uses a decimal comma: 7.5 is
    // written as 7,5.
    double min = -5, max = 7.5, thick = 1.5;
    d->SetMinScale(min);
    d->SetMaxScale(max);
    d->SetThickness(thick);
    uint32_t needle = 0x00FF00;
    d->SetNeedleColor(needle);
    const std::string text = Section(*d);
    EXPECT_NE(text.find("mode inOut\norientation vert\nshowNumeric true\nscaleLabeling true\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("minScale -5\nmaxScale 7,5\nspacing 5\nsubspacing 2\nthickness 1,5\n"),
              std::string::npos)
        << text;

    LoadText(text);
    auto* loaded = Last<TPXAnalogDisp>();
    // If loading had added nothing, Last could return the display itself and the size checks below
    // would compare it with itself.
    ASSERT_NE(loaded, d);
    // The text names the orientation before the size. Were the turn to swap width and height again
    // after loading, a tall display would come back wide.
    EXPECT_EQ(loaded->size(), d->size()) << "loading does not swap the stored size";
    EXPECT_EQ(loaded->Scale()->size(), d->Scale()->size());
    auto* copy = dynamic_cast<TPXAnalogDisp*>(d->Duplicate());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->size(), d->size());
    EXPECT_EQ(copy->Scale()->size(), d->Scale()->size());
}

using AnalogListingTest = InstrumentListingTest;

TEST_F(AnalogListingTest, InputAndOutputRowsFollowTheMode) {
    auto* d = Show<TPXAnalogDisp>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "Analoganzeige/-schieber");
    auto* outName = ByCaption<TEEETextWithCheck>("Name Ausgang");
    auto* name = ByCaption<TEEETextWithCheck>("Name");
    auto* steps = ByCaption<TEEEIntFeld>("Schritte Schieber");
    auto* input = listing->Find<TEEEInputWithShow>();
    auto* output = listing->Find<TEEEOutputWithShow>();
    ASSERT_TRUE(outName && name && steps && input && output);
    auto* mode = All<TEEEAuswahlbox>().front();
    EXPECT_EQ(mode->Caption(), "Modus");
    struct Case {
        int index;
        bool in, out;
    } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {0, true, false}};
    for (const Case& c : cases) {
        // Setting the index emits the combo box's change signal, as a user's choice would, and the
        // listing passes it on to the display's mode. If the index is unchanged Qt emits nothing,
        // and the checks then cover the rows as first built.
        mode->Combo()->setCurrentIndex(c.index);
        EXPECT_EQ(d->Mode(), c.index);
        EXPECT_EQ(!name->isHidden(), c.in) << c.index;
        EXPECT_EQ(!input->isHidden(), c.in) << c.index;
        EXPECT_EQ(!outName->isHidden(), c.out) << c.index;
        EXPECT_EQ(!output->isHidden(), c.out) << c.index;
        EXPECT_EQ(!steps->isHidden(), c.out) << c.index;
    }
    EXPECT_EQ(All<TEEEAuswahlbox>()[1]->Caption(), "Ausrichtung");
    // One row for each colour key of the section: background, scale background, needle, scale and
    // frame.
    EXPECT_EQ(All<TEEEFarbe>().size(), 5u);
    EXPECT_TRUE(ByCaption<TEEERealPair>("Skalenbereich"));
}

} // namespace
