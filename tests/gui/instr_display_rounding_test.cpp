// Rounding of the numeric and analog displays: the rule on number texts, what both displays
// show with it on and off, and which instruments round (new ones) and which cut (those read from
// files or pasted without the key).
#include "gui/instr_out_fixture.h"
#include "gui/panel_property_fixture.h"

#include "instruments/analog_display/analog_display.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/copy_paste.h"
#include "panel/edit/edit_state.h"
#include "panel/format_decimals.h"
#include "panel/instrument_class.h"

#include <QCheckBox>
#include <functional>

namespace {

// The rule works on decimal digits, not on a binary value: "2.675" at two places gives "2.68",
// although the nearest double lies just below 2.675. Halves move away from zero on both sides, so
// "-24.5" gives "-25".
TEST(FormatDecimals, RoundsTheNumberTextHalfAwayFromZero) {
    // Edge cases in the table: a carry may lengthen the number ("9.995" gives "10.00") or move the
    // exponent ("9.996E20" gives "1.00E21", "9.5E-5" gives "1E-4"). A result of zero loses its
    // minus sign, a comma stays a comma, -1 places count as 0, and "Nan" and "-Inf" pass through
    // unchanged.
    struct Case {
        const char* text;
        int places;
        // Fixed pads with zeros up to the places, so "5" becomes "5.00". Without it nothing is
        // added, but a zero that comes from rounding stays: "54.96" at one place gives "55.0".
        bool fixed;
        const char* rounded;
    } cases[] = {
        {"24.9", 0, false, "25"},        {"24.5", 0, false, "25"},
        {"24.4999", 0, false, "24"},     {"-24.5", 0, false, "-25"},
        {"-24.4", 0, false, "-24"},      {"54.96", 1, false, "55.0"},
        {"0.05", 1, false, "0.1"},       {"0.15", 1, false, "0.2"},
        {"0.25", 1, false, "0.3"},       {"2.675", 2, false, "2.68"},
        {"-2.675", 2, false, "-2.68"},   {"9.995", 2, false, "10.00"},
        {"-99.96", 1, false, "-100.0"},  {"-0.4", 0, false, "0"},
        {"-0.04", 1, true, "0.0"},       {"-0.05", 1, false, "-0.1"},
        {"12,345", 2, false, "12,35"},   {"5.129", 2, true, "5.13"},
        {"5.1", 2, true, "5.10"},        {"5", 2, true, "5.00"},
        {"7.5", -1, false, "8"},         {"9.996E20", 2, false, "1.00E21"},
        {"9.5E-5", 0, false, "1E-4"},    {"-9.5E-5", 0, true, "-1E-4"},
        {"1.25E-7", 1, false, "1.3E-7"}, {"1.23456E20", 2, false, "1.23E20"},
        {"Nan", 2, false, "Nan"},        {"-Inf", 0, true, "-Inf"},
    };
    for (const auto& c : cases) {
        // The mode has to be passed, because the call with three arguments cuts: "5.129" at two
        // places would then give "5.12".
        EXPECT_EQ(FormatDecimals(c.text, c.places, c.fixed, TDecimalCut::Round), c.rounded)
            << c.text << " places " << c.places << " fixed " << c.fixed;
    }
}

class RoundingTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        RegisterProjectSections();
    }

    // What each display shows for a value with some decimals, rounding or not.
    using TShows = std::function<QString(double value, int decimals, bool round)>;
    // Wraps a display and the way to read its label into one function, so that both classes run
    // through the same table. The display is held by plain pointer and must outlive the returned
    // function.
    template <class D, class L> static TShows ShowsOf(D* display, L shown) {
        return [display, shown](double value, int decimals, bool round) {
            display->SetDecimal(decimals);
            display->SetRound(round);
            display->SetValue(value);
            // Brings the stored value into the label at once, so the text can be read without a
            // refresh pass.
            display->UpdateDisplay();
            return shown(*display);
        };
    }
    std::vector<std::pair<const char*, TShows>> Displays() {
        auto* numeric = Add<TPXNumericDisp>("");
        auto* analog = Add<TPXAnalogDisp>("");
        bool on = true;
        // The analog display has to show its number as well, since the table reads that label and
        // not the bar.
        analog->SetShowNumeric(on);
        return {{"numeric", ShowsOf(numeric, [](TPXNumericDisp& d) { return d.ValueLabel()->text(); })},
                {"analog", ShowsOf(analog, [](TPXAnalogDisp& d) { return d.InValue()->text(); })}};
    }

    // The instrument of e's class added last to the current sheet (sub-elements follow it).
    TPXElement* LastOfClass(const TPXElement& e) const {
        const auto& list = page->CurrentSheet()->Instruments();
        // Walks backwards because new instruments stand at the end. Sub-elements are skipped, as
        // they follow the instrument they belong to, and a shared entry set stands for the same
        // class.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (!(*it)->subElement && (*it)->entrySet == e.entrySet)
                return *it;
        return nullptr;
    }

    // The two displays are asked through their own types. Anything else, a null pointer included,
    // records a failure and counts as not rounding.
    static bool Rounds(TPXElement* e) {
        bool on = false;
        if (auto* n = dynamic_cast<TPXNumericDisp*>(e))
            n->GetRound(on);
        else if (auto* a = dynamic_cast<TPXAnalogDisp*>(e))
            a->GetRound(on);
        else
            ADD_FAILURE() << "not a display";
        return on;
    }
};

// The values are binary doubles: each shows as its shortest number text, which is rounded.
TEST_F(RoundingTest, BothDisplaysRoundOrCutTheShownValue) {
    // Rounding starts from the shortest text: 1.005 is stored slightly too small, yet its text
    // "1.005" rounds to "1.01". The sum 0.1 + 0.2 has the text 0.30000000000000004 and gives "0.3"
    // either way. Cutting keeps the minus sign of a value that shrinks to zero ("-0"), rounding
    // drops it.
    struct Case {
        double value;
        int decimals;
        const char *rounded, *cut;
    } cases[] = {
        {24.9, 0, "25", "24"},
        {54.96, 1, "55.0", "54.9"},
        {2.675, 2, "2.68", "2.67"},
        {0.15, 1, "0.2", "0.1"},
        {1.005, 2, "1.01", "1.00"},
        {0.1 + 0.2, 1, "0.3", "0.3"},
        {-24.5, 0, "-25", "-24"},
        {-0.4, 0, "0", "-0"},
        {-0.04, 1, "0.0", "-0.0"},
        {99.95, 1, "100.0", "99.9"},
        {1e20 / 3, 2, "3.33E19", "3.33E19"},
    };
    for (auto& [name, shows] : Displays()) {
        for (const auto& c : cases) {
            // The same value is shown rounded first and cut right after, so switching the rule
            // must change the text even when the value stays the same.
            EXPECT_EQ(shows(c.value, c.decimals, true), c.rounded) << name << " " << c.value;
            EXPECT_EQ(shows(c.value, c.decimals, false), c.cut) << name << " " << c.value;
        }
    }
}

TEST_F(RoundingTest, AnalogScaleLabelsFollowTheRule) {
    auto* d = Add<TPXAnalogDisp>("#1");
    d->resize(800, 60);
    bool on = true;
    d->SetScaleLabeling(on);
    double max = 1;
    d->SetMaxScale(max);
    // A spacing of 8 on a scale up to 1 gives nine labels, 0.125 apart. Label 1 is therefore 0.125
    // and label 3 is 0.375, both halves at two decimals, where cutting and rounding differ.
    int spacing = 8, decimals = 2;
    d->SetSpacing(spacing);
    d->SetDecimal(decimals);
    ASSERT_EQ(d->ScaleLabels().size(), 9u);
    EXPECT_EQ(d->ScaleLabels()[1]->text(), "0.12"); // 0.125
    EXPECT_EQ(d->ScaleLabels()[3]->text(), "0.37"); // 0.375
    // Switching the rule alone must rewrite the labels; no value is set and no update is called in
    // between.
    d->SetRound(on);
    EXPECT_EQ(d->ScaleLabels()[1]->text(), "0.13");
    EXPECT_EQ(d->ScaleLabels()[3]->text(), "0.38");
    // Rounding does not pad: the end label stays "1", not "1.00".
    EXPECT_EQ(d->ScaleLabels()[8]->text(), "1");
}

// A display the user adds rounds, and its section says so. A section without the key (a file
// from before rounding, or a copy of a display that cuts) gives a display that cuts, and is
// written again unchanged.
TEST_F(RoundingTest, NewDisplaysRoundThoseReadWithoutTheKeyCut) {
    // Edit mode comes first, because the edit state of the page is dereferenced in the next line.
    page->EnterEditMode();
    TEditState& edit = *TEditState::Of(*page);
    for (const char* section : {"PXNUMERICDISP", "PXANALOGDISP"}) {
        SCOPED_TRACE(section);
        const TInstrumentClass* cls = TInstrumentClasses::Find(section);
        ASSERT_NE(cls, nullptr);
        // This is the path of a user adding an instrument, and it is what turns rounding on. A
        // display made directly by a listing test starts without it.
        TPXElement* added = edit.AddInstrument(*cls);
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(Rounds(added));
        const std::string rounding = Section(*added);
        // The line breaks in the searched text pin whole lines and their order: the rounding key
        // comes straight after fixedDecimal.
        EXPECT_NE(rounding.find("\nfixedDecimal false\nround true\n"), std::string::npos) << rounding;

        std::string cutting = rounding;
        // Removes the whole line, 11 characters with its line break, so that the rest matches a
        // section written without the key.
        cutting.erase(cutting.find("round true\n"), 11);
        struct Case {
            const char* what;
            const std::string& text;
            bool rounds;
        } cases[] = {{"with the key", rounding, true}, {"without it", cutting, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            LoadText(c.text);
            TPXElement* loaded = LastOfClass(*added);
            // Getting the first display back would mean that loading added none, and the checks
            // below would then test the wrong instrument.
            ASSERT_NE(loaded, added);
            EXPECT_EQ(Rounds(loaded), c.rounds);
            // A display that cuts writes no rounding line at all, not "round false"; otherwise the
            // text would differ from the one loaded.
            EXPECT_EQ(Section(*loaded), c.text);

            TCopyPaste clipboard;
            ASSERT_TRUE(clipboard.Copy(*loaded));
            // Pasting also creates an instrument, but it must take the rule from the copied
            // section and not the setting of a newly added one.
            TPXElement* pasted = clipboard.Paste(*page->CurrentSheet());
            ASSERT_NE(pasted, nullptr);
            EXPECT_EQ(Rounds(pasted), c.rounds) << "pasted";
            // Duplicating does not go through this clipboard, so it is checked separately for
            // carrying the rule over.
            TPXElement* copy = loaded->Duplicate();
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(Rounds(copy), c.rounds) << "duplicated";
        }
    }
}

class RoundingListingTest : public InstrumentListingTest {
protected:
    // Ticks the rounding box of the shown listing; returns whether display then rounds.
    template <class T> bool TickRound(T* display) {
        auto* row = ByCaption<TEEEAuswahlFeld>("Letzte Stelle");
        EXPECT_TRUE(row);
        // An ASSERT macro cannot be used in a function that returns a value, so a missing row is
        // recorded above and left here before it is dereferenced.
        if (!row)
            return false;
        EXPECT_EQ(row->Check()->text(), "runden");
        // The display starts with rounding off, so the single click below turns it on.
        EXPECT_FALSE(row->Check()->isChecked());
        row->Check()->click();
        bool on = false;
        // Reads the display and not the box, which proves that the click reached the instrument.
        display->GetRound(on);
        return on;
    }
};

TEST_F(RoundingListingTest, BothDisplaysHaveTheRoundingBox) {
    EXPECT_TRUE(TickRound(Show<TPXNumericDisp>()));
    EXPECT_TRUE(TickRound(Show<TPXAnalogDisp>()));
}

} // namespace
