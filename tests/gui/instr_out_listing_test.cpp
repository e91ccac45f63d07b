// The property listings of the output instruments: rows that show and hide with modes and
// counts, and edits that reach the instruments.
#include "gui/panel_property_fixture.h"
#include "instruments/button/button.h"
#include "instruments/clock/clock.h"
#include "instruments/file_recorder/file_recorder.h"
#include "instruments/in_out/in_out.h"
#include "instruments/numeric_out/numeric_out.h"
#include "instruments/string_send/string_send.h"
#include "instruments/switch_bar/switch_bar.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

class OutputListingTest : public InstrumentListingTest {
protected:
    // The count uses isHidden(), which reads the row's own hide flag, so it holds even while the
    // listing's window is not on the screen; isVisible() would then be false for each row.
    static int Visible(const std::vector<TEEEZeichenfeld*>& rows) {
        int n = 0;
        for (auto* r : rows)
            n += r->isHidden() ? 0 : 1;
        return n;
    }
};

// Mode 2 shows the text row, mode 3 the number row, and modes 0 and 1 neither.
TEST_F(OutputListingTest, ButtonModeShowsTheRowOfItsPayload) {
    auto* b = Show<TPXButton>();
    EXPECT_EQ(listing->Find<TEEETitel>()->Caption(), "Taster");
    auto* mode = listing->Find<TEEEAuswahlbox>();
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Combo()->count(), 4);
    auto* text = ByCaption<TEEEZeichenfeld>("Ausgabetext (S):");
    auto* number = ByCaption<TEEERealFeld>("Ausgabewert (F):");
    ASSERT_TRUE(text && number);
    struct Case {
        int mode;
        bool text, number;
    } cases[] = {{2, true, false}, {3, false, true}, {1, false, false}, {0, false, false}};
    // A combo box signals a new current index only when it changes, so each mode in the table
    // differs from the one before it; a repeated mode would test the rows left by the previous
    // step.
    for (auto c : cases) {
        mode->Combo()->setCurrentIndex(c.mode);
        EXPECT_EQ(b->Mode(), c.mode);
        EXPECT_EQ(!text->isHidden(), c.text) << c.mode;
        EXPECT_EQ(!number->isHidden(), c.number) << c.mode;
    }
    // The loop ended in mode 0 with the text row hidden, so mode 2 is chosen again before the text
    // is typed.
    mode->Combo()->setCurrentIndex(2);
    Type(text->Edit(), "Hallo");
    std::string t;
    b->GetFreeText(t);
    EXPECT_EQ(t, "Hallo");
    auto* name = listing->Find<TEEETextWithCheck>();
    Type(name->Edit(), "Pumpe");
    name->Check()->click();
    EXPECT_EQ(b->Button()->text(), "Pumpe");
    EXPECT_EQ(listing->Find<TEEEFarbe>()->Caption(), "Rahmenfarbe") << "the button has no background row";
}

// All ten caption rows exist from the start and the count only shows or hides them. They are
// numbered from 0, so captions[3] is the row "(=3)".
TEST_F(OutputListingTest, SwitchBarCountShowsCaptionRowsAndNameRowIsTheNameFlag) {
    auto* s = Show<TPXSwitch>();
    std::vector<TEEEZeichenfeld*> captions;
    for (auto* e : All<TEEEZeichenfeld>())
        if (e->Caption().startsWith("Beschriftung"))
            captions.push_back(e);
    ASSERT_EQ(captions.size(), 10u);
    EXPECT_EQ(captions[3]->Caption(), "Beschriftung (=3)");
    EXPECT_EQ(Visible(captions), 2);
    EXPECT_EQ(captions[1]->Edit()->text(), "Ein");
    // Going from 2 to 4 elements also makes captions[3] visible, the row that is typed into next.
    Type(ByCaption<TEEEIntFeld>("Schaltflächen")->Edit(), "4");
    EXPECT_EQ(s->SwitchQty(), 4);
    EXPECT_EQ(Visible(captions), 4);
    Type(captions[3]->Edit(), "Vier");
    EXPECT_EQ(s->Element(3)->Caption(), "Vier");

    auto* name = listing->Find<TEEETextWithCheck>();
    Type(name->Edit(), "Licht");
    name->Check()->click();
    // Both flags start with the opposite of the expected value, so a getter that left its argument
    // alone would fail the test.
    bool nameShown = false, formulaShown = true;
    s->GetShowName(nameShown);
    s->GetShowSource(formulaShown);
    EXPECT_TRUE(nameShown);
    EXPECT_FALSE(formulaShown);
    EXPECT_EQ(s->CaptionLabel()->text(), "Licht");

    // The size is taken before the turn. Four elements of unchanged size then stand one above the
    // other, which makes the bar higher than wide.
    const QSize before = s->Element(0)->size();
    auto* orientation = ByCaption<TEEEAuswahlbox>("Ausrichtung");
    ASSERT_TRUE(orientation);
    orientation->Combo()->setCurrentIndex(1);
    EXPECT_EQ(s->Element(0)->size(), before) << "turning keeps the element size";
    EXPECT_GT(s->height(), s->width());
}

// The column rows begin at column 2, so columns[i] belongs to column i + 2, and ten channels show
// nine rows.
TEST_F(OutputListingTest, RecorderCountShowsColumnRows) {
    auto* r = Show<TPXFileRec>();
    std::vector<TEEEZeichenfeld*> columns;
    for (auto* e : All<TEEEEingang>())
        if (e->Caption().startsWith("Eingang Spalte"))
            columns.push_back(e);
    ASSERT_EQ(columns.size(), 9u);
    EXPECT_EQ(columns[0]->Caption(), "Eingang Spalte 2");
    EXPECT_EQ(Visible(columns), 0);
    // The recorder limits 12 to 10 channels, and the rows follow the stored count, not the typed
    // one.
    Type(ByCaption<TEEEIntFeld>("Anzahl Kanäle")->Edit(), "12");
    EXPECT_EQ(r->ChannelQty(), 10);
    EXPECT_EQ(Visible(columns), 9);
    // The last row, index 8, is column 10, which is why the formula is read back with
    // GetColumnSource(10).
    Type(columns[8]->Edit(), "#9*2");
    std::string f;
    r->GetColumnSource(10, f);
    EXPECT_EQ(f, "#9*2");
    auto* file = listing->Find<TEEEDateiauswahl>();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Edit()->text(), "record.dat");
}

// The table options: the time form row is there only while time stamps are recorded.
TEST_F(OutputListingTest, RecorderTableOptionsReachTheRecorder) {
    auto* r = Show<TPXFileRec>();
    auto* stamp = ByCaption<TEEEAuswahlFeld>("Zeitstempel");
    auto* iso = ByCaption<TEEEAuswahlFeld>("Zeitform");
    auto* header = ByCaption<TEEEAuswahlFeld>("Kopfzeile");
    ASSERT_TRUE(stamp && iso && header);
    EXPECT_EQ(iso->Check()->text(), "Datum und Uhrzeit (ISO 8601)");
    EXPECT_EQ(header->Check()->text(), "Spaltennamen");
    EXPECT_TRUE(iso->isHidden());
    stamp->Check()->click();
    EXPECT_TRUE(r->Timestamp());
    EXPECT_FALSE(iso->isHidden());
    // Each row is paired with the getter of the flag it should set, so one loop can check both
    // options. The rows must start unticked, because the first click is expected to switch the
    // flag on.
    struct Case {
        TEEEAuswahlFeld* row;
        void (TPXFileRec::*get)(bool&) const;
    } cases[] = {{iso, &TPXFileRec::GetIsoTime}, {header, &TPXFileRec::GetHeaderLine}};
    for (const auto& c : cases) {
        bool on = false;
        c.row->Check()->click();
        (r->*c.get)(on);
        EXPECT_TRUE(on) << c.row->Caption().toStdString();
        // Here "on" still holds true from the first click, so false can only come from the getter.
        c.row->Check()->click();
        (r->*c.get)(on);
        EXPECT_FALSE(on) << c.row->Caption().toStdString();
    }
    // Switching the time stamps off must hide the time form row again, not just leave it as it
    // was.
    stamp->Check()->click();
    EXPECT_TRUE(iso->isHidden());
}

// 0,05 seconds would be 50 ms; the clock raises it to 100 ms and the field is rewritten from the
// stored value. The typed decimal comma is accepted, while the field shows a point.
TEST_F(OutputListingTest, ClockIntervalFieldShowsTheClampedValue) {
    auto* c = Show<TPXClock>();
    auto* cycle = ByCaption<TEEERealFeld>("Takt in Sekunden");
    ASSERT_TRUE(cycle);
    Type(cycle->Edit(), "0,05");
    EXPECT_EQ(c->IntervalMs(), 100);
    EXPECT_EQ(cycle->Edit()->text(), "0.1");
    auto* value = listing->Find<TEEEInputWithShow>();
    Type(value->Edit(), "time()");
    std::string formula;
    c->GetInSource(formula);
    EXPECT_EQ(formula, "time()");
    auto* show = ByCaption<TEEEAuswahlFeld>("Ausgabewert");
    ASSERT_TRUE(show);
    show->Check()->click();
    EXPECT_EQ(c->FormulaLabel()->text(), "time()=");
}

TEST_F(OutputListingTest, InOutAndEditSendRows) {
    auto* io = Show<TPXInOut>();
    auto formulas = All<TEEEEingang>();
    ASSERT_EQ(formulas.size(), 2u);
    // The two formula rows differ by their Output() flag: the first is the input, the second the
    // output, so the text typed into the second lands in the output label.
    EXPECT_FALSE(formulas[0]->Output());
    EXPECT_TRUE(formulas[1]->Output());
    Type(formulas[1]->Edit(), "#6");
    EXPECT_EQ(io->OutputLabel()->text(), "#6");
    auto checks = All<TEEEAuswahlFeld>();
    ASSERT_EQ(checks.size(), 2u);
    checks[0]->Check()->click();
    EXPECT_TRUE(io->hideInRun);
    checks[1]->Check()->click();
    bool anim = false;
    io->GetShowAnim(anim);
    EXPECT_TRUE(anim);

    auto* n = Show<TPXNumericOut>();
    // Rows are looked up again after each Show, since they belong to the listing of the instrument
    // shown last; the earlier row pointers are not used any more.
    ByCaption<TEEEAuswahlFeld>("Nur Ganzzahlen")->Check()->click();
    bool intOnly = false;
    n->GetIntOnly(intOnly);
    EXPECT_TRUE(intOnly);
    auto* s = Show<TPXStringSend>();
    // The colour is typed as hexadecimal text with a leading $, and $00112233 arrives as the
    // number 0x112233.
    Type(ByCaption<TEEEFarbe>("Farbe Schriftfeld")->Edit(), "$00112233");
    TColor c = 0;
    s->GetEditBackColor(c);
    EXPECT_EQ(c, 0x112233u);
}

} // namespace
