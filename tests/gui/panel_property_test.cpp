/*
 * Drives the property editor by typing into fields, clicking buttons and picking combo entries,
 * then checks both the edited object and the text the field shows afterwards. A test binds an
 * object to a listing with Show, ShowElement or ShowBackground, picks entries by type with Find or
 * by walking Entries, and acts on their widgets. The probe tests share one static listing, so the
 * order of its rows and its captions are common state. Probes are locals of the test body and are
 * gone before TearDown calls Clear, so the editor has to cope with a bound object that no longer
 * exists.
 */
#include "gui/panel_property_fixture.h"

#include "instruments/numeric_display/numeric_display.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/edit/background_listing.h"
#include "panel/fl_font.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Captions of the probe listing; a test changes them to check the language rebuild.
QString probeIntCaption = "Ganzzahl";

// Built on the first call and kept until the program ends, so it passes from one test's editor to
// the next. The builder function reads probeIntCaption whenever it runs, which is how a language
// rebuild picks up a changed caption. Entries keep the order of the calls below, and Find without
// an index returns the first entry of a type, so a row inserted in front of another of its type
// changes what the tests get.
TEEListing* ProbeListing() {
    static TEEListing* listing = TEEListing::Create<TProbe>([](TEEBuilder<TProbe>& b) {
        b.Title("Probe");
        b.Line();
        // Has to stay the first integer field: the tests fetch it with a plain Find<TEEEIntFeld>()
        // and expect probe.integer behind it.
        b.Integer(probeIntCaption, &TProbe::GetInt, &TProbe::SetInt);
        b.Real("Reell", &TProbe::GetReal, &TProbe::SetReal);
        b.Text("Text", &TProbe::text, &TProbe::text);
        b.Check("Schalter", &TProbe::flag, &TProbe::flag);
        // The three choices are counted again after a language change; a rebuild that appended
        // instead of replacing would give six.
        b.Choice("Auswahl", {"a", "b", "c"}, &TProbe::choice, &TProbe::choice);
        b.Color("Farbe", &TProbe::color, &TProbe::color);
        b.PictureFile("Bild", &TProbe::file, &TProbe::file);
        // Relayout ties this field to the rows below: typing a new count hides or shows them at
        // once and moves whatever follows.
        b.Integer("Anzahl", &TProbe::count, &TProbe::count).Relayout();
        // A sub-listing for group member i, with a nested one below it.
        auto member = b.Sub();
        // GetGroup and SetGroup take an index, which this listing gets from the entry that opened
        // it. Opened with 3, the title reads "Glied 3" and the field edits group[3].
        member.IndexTitle("Glied").Line().Integer("Wert", &TProbe::GetGroup, &TProbe::SetGroup);
        auto nested = member.Sub();
        nested.IndexTitle("Tiefer").Input(&TProbe::GetFormula, &TProbe::SetFormula);
        // The 7 is the index handed to the nested listing, so its input field works on formula[7]
        // whatever index the parent was opened with.
        member.SubLister("Tiefer", nested.Listing(), 7);
        // Members run from 1 to 10, which is why the probe's arrays have 11 slots and slot 0 stays
        // unused. A row shows while its index is at most count: with count 2, rows 1 and 2 remain.
        for (int i = 1; i <= 10; ++i)
            b.Indexed(i)
                .Integer("Glied " + QString::number(i), &TProbe::GetGroup, &TProbe::SetGroup)
                .ShownIf([](TProbe& p, int i) { return i <= p.count; });
        // Opens the member listing with index 3. It also stands directly after the group, so its
        // position tells whether hidden rows still take up space.
        b.InputColorSub("Eingang", 3, &TProbe::GetFormula, &TProbe::SetFormula, &TProbe::GetGroupColor,
                        &TProbe::SetGroupColor, member.Listing());
        b.Description(60, "Beschreibung");
    });
    return listing;
}

// Collects the ten "Glied" rows in listing order, so out[0] is member 1. The Indexed() check drops
// the plain integer fields "Ganzzahl" and "Anzahl", and the cast makes it valid for callers to
// treat the results as TEEEIntFeld.
std::vector<TEEEintrag*> Indexed(TEEListing* l) {
    std::vector<TEEEintrag*> out;
    for (TEEEintrag* e : l->Entries())
        if (e->Indexed() && dynamic_cast<TEEEIntFeld*>(e))
            out.push_back(e);
    return out;
}

} // namespace

TEST_F(PropertyTest, RealAndIntegerFieldsTakeCommaOrPointAndIgnoreLetters) {
    TProbe probe;
    probe.integer = 5;
    probe.real = 1.5;
    editor->Show(ProbeListing(), &probe);
    auto* intField = ProbeListing()->Find<TEEEIntFeld>();
    auto* realField = ProbeListing()->Find<TEEERealFeld>();
    ASSERT_TRUE(intField && realField);
    EXPECT_EQ(intField->Edit()->text(), "5");
    EXPECT_EQ(realField->Edit()->text(), "1.5");

    // The rows run in order on one probe, so a rejected text expects the value left by the last
    // accepted one: after "-0,25" the texts "abc", "1,5x" and "" all leave -0.25. "1e3" is
    // accepted and rewritten as "1000", while "99999999999" is beyond the int32_t maximum of
    // 2147483647 and leaves -7. Reordering the rows means recomputing the stored column.
    struct Case {
        const char* typed;
        bool real;
        double stored; // the value after typing (the old one when ignored)
        const char* shown;
    } cases[] = {
        {"12,5", true, 12.5, "12.5"},
        {"12.5", true, 12.5, "12.5"},
        {"-0,25", true, -0.25, "-0.25"},
        {"abc", true, -0.25, "abc"},
        {"1,5x", true, -0.25, "1,5x"},
        {"", true, -0.25, ""},
        {"1e3", true, 1000, "1000"},
        {"42", false, 42, "42"},
        {"-7", false, -7, "-7"},
        {"4,2", false, -7, "4,2"},
        {"x1", false, -7, "x1"},
        {"12a", false, -7, "12a"},
        {"99999999999", false, -7, "99999999999"},
    };
    for (const auto& c : cases) {
        QLineEdit* edit = c.real ? realField->Edit() : intField->Edit();
        Type(edit, c.typed);
        // An int32_t converts to double without loss, so one stored column can serve both fields.
        EXPECT_DOUBLE_EQ(c.real ? probe.real : double(probe.integer), c.stored) << c.typed;
        // Accepted input shows the stored value; rejected input stays until the next refresh.
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
    }
    // The integer field still shows the rejected "99999999999" here; the refresh reads -7 back
    // from the probe.
    editor->RefreshAll();
    EXPECT_EQ(intField->Edit()->text(), "-7");
}

// Follows edits through the listing into a real instrument and reads them back from its getters
// and its visible labels, so a value that is stored but not displayed fails as well.
TEST_F(PropertyTest, EditsReachTheNumericDisplay) {
    auto* d = new TPXNumericDisp(run->CurrentSheet());
    d->show();
    editor->ShowElement(d);
    TEEListing* l = d->GetListing();
    ASSERT_EQ(editor->CurrentListing(), l);
    EXPECT_FALSE(host->isHidden());

    auto* name = l->Find<TEEETextWithCheck>();
    Type(name->Edit(), "Temp");
    name->Check()->click();
    auto* source = l->Find<TEEEInputWithShow>();
    Type(source->Edit(), "#5+1");
    source->Check()->click();
    EXPECT_EQ(d->Denom(), "Temp");
    EXPECT_EQ(d->Source(), "#5+1");
    // The label joins name and formula after both check boxes have been clicked.
    EXPECT_EQ(d->NameLabel()->text(), "Temp=#5+1=");

    auto* unit = l->Find<TEEETextWithCheck>(3);
    ASSERT_TRUE(unit);
    // The text has 13 characters and the unit keeps the first 10, "Volt und m". The field is
    // rewritten with the kept part, so the user sees the cut.
    Type(unit->Edit(), "Volt und mehr");
    std::string u;
    d->GetUnit(u);
    EXPECT_EQ(u, "Volt und m");
    EXPECT_EQ(unit->Edit()->text(), "Volt und m"); // shows what was kept

    // The first integer pair is the position, with x in field 0 and y in field 1.
    auto* pos = l->Find<TEEEIntPair>();
    Type(pos->Edit(0), "130");
    Type(pos->Edit(1), "9001"); // above 9000: ignored, the field shows the stored top
    EXPECT_EQ(d->x(), 130);
    EXPECT_EQ(d->y(), 0);
    EXPECT_EQ(pos->Edit(1)->text(), "0");
    // Position and size use the same entry type, so the pairs are collected in listing order; the
    // second one holds width and height.
    std::vector<TEEEIntPair*> pairs;
    for (TEEEintrag* e : l->Entries())
        if (auto* p = dynamic_cast<TEEEIntPair*>(e))
            pairs.push_back(p);
    ASSERT_EQ(pairs.size(), 2u);
    auto* size = pairs[1];
    // A negative width ends up as 0 in the instrument and in the field.
    Type(size->Edit(0), "-5");
    EXPECT_EQ(d->width(), 0);
    EXPECT_EQ(size->Edit(0)->text(), "0");

    auto* decimal = l->Find<TEEEIntFeld>();
    Type(decimal->Edit(), "3");
    // With 3 decimals typed and this box clicked, the value 0 is displayed as "0.000".
    l->Find<TEEEAuswahlFeld>()->Check()->click();
    int dec = 0;
    d->GetDecimal(dec);
    EXPECT_EQ(dec, 3);
    EXPECT_EQ(d->ValueLabel()->text(), "0.000");

    auto* back = l->Find<TEEEFarbe>();
    // In the $00BBGGRR form the last two digits are red, so this is pure red, 0x0000FF. The German
    // word "rot" typed next is not an accepted colour name and leaves that value alone.
    Type(back->Edit(), "$000000FF");
    EXPECT_EQ(d->BackColor(), 0x0000FFu);
    EXPECT_EQ(back->Swatch()->Color(), 0x0000FFu);
    Type(back->Edit(), "rot");
    EXPECT_EQ(d->BackColor(), 0x0000FFu);

    // Replaces the font chooser with a function that fills in a font and returns true for
    // accepted, so the click on the button needs no user. The first argument is the place for the
    // colour chooser, which is supplied further down.
    SetEntryDialogs({}, [](QWidget*, TFLFont& f) {
        f.name = "DejaVu Serif";
        f.size = 21;
        f.bold = true;
        return true;
    });
    auto* font = l->Find<TEEEFont>();
    font->Button()->click();
    // One font choice has to reach both the value label and the name label.
    EXPECT_EQ(d->ValueLabel()->font().pointSize(), 21);
    EXPECT_EQ(d->NameLabel()->font().pointSize(), 21);
    EXPECT_TRUE(d->ValueLabel()->font().bold());
    EXPECT_EQ(font->SizeEdit()->text(), "21");
    SetEntryDialogs(
        [](QWidget*, uint32_t& c) {
            c = 0x00FF00;
            return true;
        },
        {});
    // Emits the swatch's signal directly instead of simulating a mouse click; the colour chooser
    // set above answers with green.
    emit font->Swatch()->clicked();
    EXPECT_EQ(WidgetFLFont(*d->ValueLabel()).color, 0x00FF00u);
    EXPECT_EQ(d->ValueLabel()->font().pointSize(), 21); // the colour keeps the face and size
}

// Pins the exact rows of the remote label's listing, then checks that its formula and frame width
// fields reach the instrument.
TEST_F(PropertyTest, TextLabelListingHasTheRowsOfItsClass) {
    auto* label = new TPXRemoteLabel(run->CurrentSheet());
    label->show();
    editor->ShowElement(label);
    TEEListing* l = label->GetListing();
    ASSERT_EQ(editor->CurrentListing(), l);
    // typeid on the dereferenced pointer gives the entry's actual class, so a derived or a base
    // class in place of the expected one counts as a difference. Comparing whole vectors also
    // catches a missing, extra or moved row.
    std::vector<std::string> kinds;
    for (TEEEintrag* e : l->Entries())
        kinds.push_back(typeid(*e).name());
    const std::vector<std::string> expected = {
        typeid(TEEETitel).name(),   typeid(TEEELinie).name(),        typeid(TEEEZeichenfeld).name(),
        typeid(TEEEEingang).name(), typeid(TEEELinie).name(),        typeid(TEEEIntPair).name(),
        typeid(TEEEIntPair).name(), typeid(TEEELinie).name(),        typeid(TEEEFont).name(),
        typeid(TEEEFarbe).name(),   typeid(TEEEFarbe).name(),        typeid(TEEEIntFeld).name(),
        typeid(TEEELinie).name(),   typeid(TEEEBeschreibung).name(), typeid(TEEELinie).name()};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(l->Find<TEEETitel>()->Caption(), "Fernanzeige");
    auto* input = l->Find<TEEEEingang>();
    EXPECT_EQ(input->Caption(), "Eingang");
    Type(input->Edit(), "#25");
    EXPECT_EQ(label->Source(), "#25");
    // The listing has a single TEEEIntFeld, since the position and size rows are TEEEIntPair, so
    // Find without an index gets the frame width.
    Type(l->Find<TEEEIntFeld>()->Edit(), "2");
    EXPECT_EQ(label->FrameWidth(), 2);
}

// The panel is 400 pixels wide and normally starts at 1280 - 400 = 880. It moves to the left side
// when the instrument's left edge is beyond 400 and its right edge beyond 880, both strictly. For
// {401, 480} the edges are 401 and 881, so it moves; {400, 600} reaches 1000 but fails on the left
// edge.
TEST_F(PropertyTest, PanelGoesLeftOnlyForAnInstrumentAtTheRightBorder) {
    struct Case {
        int left, width;
        bool atLeft;
    } cases[] = {
        {1000, 200, true}, // left beyond 400, right beyond 1280 - 400
        {10, 200, false},  // at the left border
        {500, 200, false}, // right edge 700 is not beyond 880
        {401, 480, true},  // right edge 881
        {400, 600, false}, // left edge not beyond 400
    };
    auto* d = new TPXNumericDisp(run->CurrentSheet());
    d->show();
    for (const auto& c : cases) {
        int v = c.left;
        d->SetLeft(v);
        v = c.width;
        d->SetWidth(v);
        // Shown again for every case, so the side is checked against the position and width just
        // set.
        editor->ShowElement(d);
        EXPECT_EQ(editor->AtLeft(), c.atLeft) << c.left << "+" << c.width;
        EXPECT_EQ(host->x(), c.atLeft ? 0 : 1280 - 400) << c.left << "+" << c.width;
        EXPECT_EQ(host->width(), 400);
    }
    editor->Clear();
    EXPECT_TRUE(host->isHidden());
}

// Goes two levels down, from the main listing to member 3 and on to the nested listing with index
// 7, and comes back one level per click on the back button. At each level exactly the matching
// scroll box may be visible, and the index has to belong to that level.
TEST_F(PropertyTest, SubListingsOpenWithTheirIndexAndReturnThroughTheBackPanel) {
    TProbe probe;
    probe.group[3] = 33;
    probe.formula[7] = "#7";
    TEEListing* l = ProbeListing();
    editor->Show(l, &probe);
    TPropertyForm* form = editor->Form();
    EXPECT_TRUE(form->BackPanel()->isHidden());

    auto* opener = l->Find<TEEEEingColSub>();
    ASSERT_TRUE(opener);
    EXPECT_EQ(opener->Caption(), "Eingang 3");
    opener->Button()->click();
    TEESubListing* member = editor->CurrentSubListing();
    ASSERT_TRUE(member);
    EXPECT_EQ(editor->CurrentIndex(), 3);
    EXPECT_FALSE(member->ScrollBox()->isHidden());
    EXPECT_TRUE(l->ScrollBox()->isHidden());
    EXPECT_FALSE(form->BackPanel()->isHidden());
    // The sub-listing is shorter than the form by kBackGap, which leaves room for the back panel.
    EXPECT_EQ(member->ScrollBox()->height(), form->height() - TEESubListing::kBackGap);
    EXPECT_EQ(member->Find<TEEEIndexTitel>()->Caption(), "Glied 3");
    auto* value = member->Find<TEEEIntFeld>();
    EXPECT_EQ(value->Edit()->text(), "33");
    // Writing has to use the same index as reading: the 33 came from group[3] and the 34 must go
    // there.
    Type(value->Edit(), "34");
    EXPECT_EQ(probe.group[3], 34);

    // A sub-listing opened from a sub-listing returns to it, with its index.
    member->Find<TEEESubLister>()->Button()->click();
    TEESubListing* nested = editor->CurrentSubListing();
    ASSERT_NE(nested, member);
    // The index comes from the nested opener and replaces the parent's 3 until the user goes back.
    EXPECT_EQ(editor->CurrentIndex(), 7);
    EXPECT_EQ(nested->Find<TEEEEingang>()->Edit()->text(), "#7");
    EXPECT_TRUE(member->ScrollBox()->isHidden());
    form->BackButton()->click();
    EXPECT_EQ(editor->CurrentSubListing(), member);
    // The index is restored together with the listing; with 7 left over, the member's fields would
    // edit group[7].
    EXPECT_EQ(editor->CurrentIndex(), 3);
    EXPECT_FALSE(form->BackPanel()->isHidden());
    EXPECT_FALSE(member->ScrollBox()->isHidden());

    form->BackButton()->click();
    EXPECT_EQ(editor->CurrentSubListing(), nullptr);
    EXPECT_TRUE(form->BackPanel()->isHidden());
    EXPECT_FALSE(l->ScrollBox()->isHidden());
    EXPECT_TRUE(member->ScrollBox()->isHidden());

    // Showing an object again starts on the main listing.
    opener->Button()->click();
    TProbe other;
    // A sub-listing is open at this moment; binding another object has to close it instead of
    // carrying the old index over to the new object.
    editor->Show(l, &other);
    EXPECT_EQ(editor->CurrentSubListing(), nullptr);
    EXPECT_TRUE(form->BackPanel()->isHidden());
}

TEST_F(PropertyTest, CountShowsTheFirstRowsAndLaysThemOut) {
    TProbe probe;
    probe.count = 10;
    TEEListing* l = ProbeListing();
    editor->Show(l, &probe);
    auto rows = Indexed(l);
    ASSERT_EQ(rows.size(), 10u);
    // Taken while all ten rows are visible, as the reference for the positions after the count
    // changes.
    const int firstTop = rows[0]->y();

    TEEEIntFeld* count = nullptr;
    // Searched by caption because Find<TEEEIntFeld>() would return "Ganzzahl". The static_cast
    // relies on "Anzahl" being built as an integer field.
    for (TEEEintrag* e : l->Entries())
        if (e->Caption() == "Anzahl")
            count = static_cast<TEEEIntFeld*>(e);
    ASSERT_TRUE(count);
    Type(count->Edit(), "2");
    EXPECT_EQ(probe.count, 2);
    // isHidden() reports the row's own state, so the result does not depend on whether the widgets
    // around it are on screen.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(!rows[i]->isHidden(), i < 2) << i;
    EXPECT_EQ(rows[1]->y(), firstTop + TEEEintrag::kHeight);
    // The entry after the group follows the last visible row.
    auto* after = l->Find<TEEEEingColSub>();
    // The eight hidden rows take no space: the next entry starts two row heights below the first
    // row, not ten.
    EXPECT_EQ(after->y(), firstTop + 2 * TEEEintrag::kHeight);
    EXPECT_EQ(l->ScrollBox()->Content()->height(), l->Entries().back()->y() + l->Entries().back()->height());

    // Indexed rows read and write their own member.
    probe.group[2] = 22;
    // The probe's member was assigned directly, which the editor does not notice, so the fields
    // must be told to read again. rows counts from 0 and the members from 1: rows[1] shows
    // group[2].
    editor->RefreshAll();
    EXPECT_EQ(static_cast<TEEEIntFeld*>(rows[1])->Edit()->text(), "22");
    Type(static_cast<TEEEIntFeld*>(rows[0])->Edit(), "11");
    EXPECT_EQ(probe.group[1], 11);
}

// A language change may replace captions but not the entries themselves: entry pointers, their
// number, the visible listing and typed text have to survive it.
TEST_F(PropertyTest, LanguageChangeKeepsTheShownListingAndItsValues) {
    TProbe probe;
    probe.integer = 17;
    TEEListing* l = ProbeListing();
    editor->Show(l, &probe);
    auto* intField = l->Find<TEEEIntFeld>();
    const size_t entries = l->Entries().size();
    // Typed but not yet confirmed text survives too.
    intField->Edit()->setText("18");

    // Set before LanguageChanged, because the caption is read during that call.
    probeIntCaption = "Integer";
    editor->LanguageChanged();
    // Puts the shared caption back at once, but the static listing still reads "Integer" until the
    // second LanguageChanged below. Without that call later tests would start with the wrong
    // caption.
    probeIntCaption = "Ganzzahl";
    EXPECT_EQ(l->Find<TEEEIntFeld>(), intField);
    EXPECT_EQ(l->Entries().size(), entries);
    EXPECT_EQ(intField->Caption(), "Integer");
    // The probe still holds 17, so "18" proves that the rebuild did not refill the field from the
    // object.
    EXPECT_EQ(intField->Edit()->text(), "18");
    EXPECT_FALSE(l->ScrollBox()->isHidden());
    EXPECT_EQ(l->Find<TEEEAuswahlbox>()->Combo()->count(), 3);
    editor->LanguageChanged();
    EXPECT_EQ(intField->Caption(), "Ganzzahl");
}

TEST_F(PropertyTest, ChosenFilesInTheProjectDirectoryAreStoredRelative) {
    TProbe probe;
    editor->SetProjectDirectory([] { return std::string("/data/"); });
    // The file chooser set below captures this string by reference, so assigning it before a click
    // decides what the chooser returns.
    QString offered;
    TEEEDateiauswahl::SetDialogs({},
                                 [&](QWidget*, const QString& title, const QString& filter, const QString&) {
                                     EXPECT_EQ(title, "Bilddatei auswählen");
                                     EXPECT_EQ(filter, "Bildformate (*.png *.bmp *.jpg *.jpeg)");
                                     return offered;
                                 });
    TEEListing* l = ProbeListing();
    editor->Show(l, &probe);
    auto* file = l->Find<TEEEBildDatei>();
    // A file directly in the project directory is stored by its bare name. One in a subdirectory
    // keeps its full path, as does one outside.
    for (const auto& [chosen, stored] :
         std::vector<std::pair<QString, std::string>>{{"/data/pic.png", "pic.png"},
                                                      {"/data/sub/pic.png", "/data/sub/pic.png"},
                                                      {"/other/pic.png", "/other/pic.png"}}) {
        offered = chosen;
        file->Button()->click();
        EXPECT_EQ(probe.file, stored);
        EXPECT_EQ(file->Edit()->text().toStdString(), stored);
    }
    offered.clear(); // cancelled: nothing changes
    file->Button()->click();
    EXPECT_EQ(probe.file, "/other/pic.png");
    editor->SetProjectDirectory({});
}

TEST_F(PropertyTest, BackgroundListingWorksOnTheSheetAndEnablesSizeFieldsByMode) {
    TSheet* sheet = run->CurrentSheet();
    editor->ShowBackground(sheet);
    TEEListing* l = editor->BackgroundListing();
    ASSERT_EQ(editor->CurrentListing(), l);
    EXPECT_EQ(editor->AtLeft(), false);
    auto* runColor = l->Find<TEEEFarbe>();
    EXPECT_EQ(runColor->Caption(), "Ausführen");
    // Shown as the user reads colours; the file keeps $00E9DCD1.
    EXPECT_EQ(runColor->Edit()->text(), "#D1DCE9");
    // Read as blue 10, green 20, red 30, which is stored as 0x102030.
    Type(runColor->Edit(), "$00102030");
    EXPECT_EQ(sheet->Background().BckColor(), 0x102030u);

    auto* mode = l->Find<TEEEAuswahlbox>();
    auto* size = l->Find<TEEEIntPair>();
    ASSERT_TRUE(mode && size);
    EXPECT_EQ(mode->Combo()->currentIndex(), 1);
    // Mode 0 uses both size fields, 1 the width, 2 the height and 3 neither. The sheet starts in
    // mode 1, so every row here changes the combo's index; QComboBox sends no change signal when
    // the index stays the same.
    struct Case {
        int mode;
        bool width, height;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& c : cases) {
        mode->Combo()->setCurrentIndex(c.mode);
        EXPECT_EQ(sheet->Background().PicMode(), c.mode);
        EXPECT_EQ(size->Edit(0)->isEnabled(), c.width) << c.mode;
        EXPECT_EQ(size->Edit(1)->isEnabled(), c.height) << c.mode;
    }
    // The loop ends in mode 3 with both fields disabled, and a disabled field takes no keys, so
    // mode 0 has to come back before typing.
    mode->Combo()->setCurrentIndex(0);
    Type(size->Edit(0), "640");
    Type(size->Edit(1), "9001");
    int w = 0, h = 0;
    sheet->Background().GetPicWidth(w);
    sheet->Background().GetPicHeight(h);
    EXPECT_EQ(w, 640);
    // The previous height is not assumed here; the test asks that 9001 was not taken and that the
    // field shows whatever is stored.
    EXPECT_NE(h, 9001);
    EXPECT_EQ(size->Edit(1)->text(), QString::number(h));
    EXPECT_NE(l->Find<TEEEBeschreibung>()->Text()->toPlainText().indexOf("aktuelle Blatt"), -1);
}

TEST_F(PropertyTest, ObjectsOfOtherClassesAndDestroyedObjectsAreNotTouched) {
    auto* d = new TPXNumericDisp(run->CurrentSheet());
    auto* label = new TPXRemoteLabel(run->CurrentSheet());
    // The listing belongs to the numeric display while the object is a remote label. Its accessors
    // would work on the wrong class, so nothing may be shown.
    editor->Show(d->GetListing(), label); // refused
    EXPECT_TRUE(host->isHidden());

    editor->ShowElement(d);
    // Fetched before the delete, because the listing can be reached through d only while d exists.
    // The entry stays usable afterwards.
    auto* name = d->GetListing()->Find<TEEETextWithCheck>();
    delete d;
    EXPECT_EQ(editor->CurrentObject(), nullptr);
    Type(name->Edit(), "weg"); // no object: nothing happens
    editor->RefreshAll();
}

TEST_F(PropertyTest, ClearCompletesTheFieldBeingEdited) {
    TProbe probe;
    editor->Show(ProbeListing(), &probe);
    auto* text = ProbeListing()->Find<TEEEZeichenfeld>();
    text->Edit()->setFocus();
    // Typed without Enter, unlike Type, so the text is still uncommitted when Clear runs.
    QTest::keyClicks(text->Edit(), "halb");
    editor->Clear();
    EXPECT_EQ(probe.text, "halb");
    EXPECT_TRUE(host->isHidden());
}

// The pending text has to be written before the new object is bound. In the other order "neu"
// would land in second, or be lost when the field is refilled with "zwei".
TEST_F(PropertyTest, SwitchingObjectsCompletesTheFieldForTheObjectItWasTypedFor) {
    TProbe first, second;
    first.text = "eins";
    second.text = "zwei";
    editor->Show(ProbeListing(), &first);
    auto* text = ProbeListing()->Find<TEEEZeichenfeld>();
    text->Edit()->setFocus();
    text->Edit()->selectAll();
    QTest::keyClicks(text->Edit(), "neu");
    editor->Show(ProbeListing(), &second);
    EXPECT_EQ(first.text, "neu");
    EXPECT_EQ(second.text, "zwei");
    EXPECT_EQ(text->Edit()->text(), "zwei");
    // Leaving the field now changes nothing more.
    editor->Form()->setFocus();
    EXPECT_EQ(second.text, "zwei");
}

// A listing has one set of widgets, so it can be in one editor's form at a time. Showing it
// elsewhere has to release it from the first editor, whose object must then receive no more edits.
TEST_F(PropertyTest, AListingShownByAnotherEditorMovesIntoThatEditorsForm) {
    TProbe first, second;
    second.integer = 7;
    TEEListing* l = ProbeListing();
    editor->Show(l, &first);
    TPropertyEditor other; // without a host, as a second window would have its own

    other.Show(l, &second);
    EXPECT_EQ(l->ScrollBox()->parentWidget(), other.Form());
    EXPECT_EQ(editor->CurrentListing(), nullptr);
    EXPECT_TRUE(host->isHidden()) << "the first editor no longer shows it";
    auto* intField = l->Find<TEEEIntFeld>();
    EXPECT_EQ(intField->Edit()->text(), "7");
    Type(intField->Edit(), "8");
    EXPECT_EQ(second.integer, 8);
    EXPECT_EQ(first.integer, 0);

    // Back to the first editor: built again in its own form, bound to its object.
    editor->Show(l, &first);
    // The listing leaves the second editor's form here, before that editor is destroyed at the end
    // of the test.
    EXPECT_EQ(l->ScrollBox()->parentWidget(), editor->Form());
    EXPECT_EQ(other.CurrentListing(), nullptr);
    EXPECT_EQ(l->Find<TEEEIntFeld>()->Edit()->text(), "0");
}

TEST(PropertyPairTest, FieldCaptionsAreNeverCoveredByTheirFields) {
    struct TCase {
        const char* first;
        const char* second;
    };
    for (const TCase& c : {TCase{"x =", "y ="}, TCase{"Time X", "Value Y"}, TCase{"Zeit X", "Wert Y"},
                           TCase{"时间 X", "数值 Y"}}) {
        SCOPED_TRACE(c.second);
        TEEEIntPair pair(nullptr);
        pair.SetFieldCaptions(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
        for (int i = 0; i < 2; ++i) {
            const QLabel* label = pair.FieldLabel(i);
            // The label must be at least as wide as its text in its own font, so the check holds
            // for Latin and Chinese captions alike.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
            // QRect::right() is left + width - 1, so a label that ends just before its field
            // passes.
            EXPECT_LE(label->geometry().right(), pair.Edit(i)->geometry().left());
            EXPECT_GE(pair.Edit(i)->width(), 40);
        }
        // However long the captions are, the second field has to end at least 23 pixels before the
        // row's full width.
        EXPECT_LE(pair.Edit(1)->geometry().right(), TEEEintrag::kWidth - 23);
    }
    // Short captions keep the fields where they always were.
    TEEEIntPair pair(nullptr);
    // With the short captions the fields start at fixed places, 112 pixels apart; longer captions
    // may move them.
    pair.SetFieldCaptions("x =", "y =");
    EXPECT_EQ(pair.Edit(0)->x(), 185);
    EXPECT_EQ(pair.Edit(1)->x(), 297);
}
