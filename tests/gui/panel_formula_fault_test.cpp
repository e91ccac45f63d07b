// A formula that does not compile says why: under the field of the property editor while it is
// typed, and as the instrument's tooltip on the run page after the compile pass.
#include "gui/panel_fixture.h"
#include "gui/panel_property_fixture.h"

#include "instruments/numeric_display/numeric_display.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/edit/ee_entries.h"
#include "panel/formula_fault.h"
#include "panel/passes.h"

namespace {

TEST(FormulaFaultText, NamesTheReasonAndTheCharacterWhereItWasFound) {
    const struct {
        const char* formula;
        TFormulaFault fault;
        size_t position;
        const char* text; // empty: no message
    } cases[] = {
        {"#5+1", TFormulaFault::None, 0, ""},
        {"", TFormulaFault::Empty, 0, ""},
        {"#5+x", TFormulaFault::UnknownText, 3, "Unbekanntes Zeichen oder Wort an Stelle 4"},
        // The position counts characters, not bytes: "ä" is two bytes in UTF-8.
        {"ä+#1", TFormulaFault::UnknownText, 0, "Unbekanntes Zeichen oder Wort an Stelle 1"},
        {"#1+ä", TFormulaFault::UnknownText, 3, "Unbekanntes Zeichen oder Wort an Stelle 4"},
        {"#1+", TFormulaFault::Incomplete, 0, "Formel unvollständig"},
        {"#7+1", TFormulaFault::NotSingleChannel, 0, "Hier ist genau ein Kanal erlaubt, z. B. #7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(FormulaFaultText(c.fault, c.position, {}, c.formula), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(FormulaFaultText(TFormulaFault::ExpectedClose, 0, "=", "x"),
              "„)“ oder „;“ erwartet, „=“ gefunden");
}

TEST_F(PanelTest, CompilePassPutsTheReasonIntoTheTooltip) {
    auto* d = Add<TPXNumericDisp>("#5+");
    auto* empty = Add<TPXNumericDisp>("");
    auto* label = Add<TPXRemoteLabel>("#5+1");
    page->Passes().Compile();
    EXPECT_EQ(d->toolTip(), "Formel unvollständig");
    EXPECT_EQ(empty->toolTip(), "") << "an empty formula is no fault";
    EXPECT_EQ(label->toolTip(), "Hier ist genau ein Kanal erlaubt, z. B. #7");

    // Mended, the tooltip goes; a tooltip of the instrument's own stays.
    std::string fixed = "#5+1";
    d->SetSource(fixed);
    empty->setToolTip("eigener Hinweis");
    page->Passes().Compile();
    EXPECT_EQ(d->toolTip(), "");
    EXPECT_EQ(empty->toolTip(), "eigener Hinweis");
}

TEST_F(InstrumentListingTest, FormulaFieldShowsTheReasonWhileTyping) {
    auto* d = Show<TPXNumericDisp>();
    auto* input = All<TEEEEingang>().at(0);
    const int normalHeight = input->height();
    EXPECT_EQ(input->FaultText(), "");

    QTest::keyClicks(input->Edit(), "#5+");
    EXPECT_EQ(input->FaultText(), "Formel unvollständig") << "shown before Enter";
    EXPECT_TRUE(input->FaultLabel()->isVisible());
    EXPECT_GT(input->height(), normalHeight) << "the entry makes room for the line";
    // The entries below move down, so the line covers none of them.
    for (TEEEintrag* e : listing->Entries()) {
        if (e != input && e->isVisible() && e->y() > input->y()) {
            EXPECT_GE(e->y(), input->y() + input->height());
        }
    }

    QTest::keyClicks(input->Edit(), "1");
    EXPECT_EQ(input->FaultText(), "");
    EXPECT_FALSE(input->FaultLabel()->isVisible());
    EXPECT_EQ(input->height(), normalHeight);
    QTest::keyClick(input->Edit(), Qt::Key_Return);
    EXPECT_EQ(d->Source(), "#5+1");
}

TEST_F(InstrumentListingTest, TextInstrumentsAskForOneChannel) {
    Show<TPXRemoteLabel>();
    auto* input = All<TEEEEingang>().at(0);
    QTest::keyClicks(input->Edit(), "#25+1");
    EXPECT_EQ(input->FaultText(), "Hier ist genau ein Kanal erlaubt, z. B. #7");
}

} // namespace
