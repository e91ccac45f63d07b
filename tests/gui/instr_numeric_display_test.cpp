/*
 * Checks how numbers become display text and how the numeric display lays out name, value and
 * unit. A value set directly appears after UpdateDisplay, and one received on a channel appears
 * once the source formula is compiled. FormatDecimals then shortens the number text, the unit is
 * appended, and the layout shares the width between name and value. When room is short, the name
 * is cut before the value is drawn smaller. The last test checks that registered classes are
 * unique and create their instruments on the sheet that is shown.
 */
#include "gui/panel_fixture.h"

#include "instruments/common/elided_label.h"
#include "instruments/registry.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/format_decimals.h"
#include "panel/instrument_class.h"

#include <set>

// Without a mode the digits beyond the places are cut, not rounded: "12.999" at two places gives
// "12.99".
TEST(FormatDecimals, Table) {
    // The exponent is set aside and put back as written, upper or lower case: "1E-5" padded to two
    // places gives "1.00E-5" and "1.5e7" at none gives "1e7". With no places the separator goes
    // too, and -1 places count as 0.
    struct Case {
        const char* text;
        int places;
        bool fixed;
        const char* expected;
    } cases[] = {
        {"5", 2, true, "5.00"},
        {"5.1", 2, true, "5.10"},
        {"5.129", 2, true, "5.12"},
        {"5.129", 2, false, "5.12"},
        {"12.999", 2, false, "12.99"},
        {"7.9", 0, false, "7"},
        {"7", 0, true, "7"},
        {"7.9", 0, true, "7"},
        {"5", 2, false, "5"},
        {"5.1", 2, false, "5.1"},
        {"1.23456E20", 2, false, "1.23E20"},
        {"1E-5", 2, true, "1.00E-5"},
        {"-3.14159", 3, false, "-3.141"},
        {"12,345", 1, false, "12,3"},
        {"0", 3, true, "0.000"},
        {"2.5", -1, false, "2"},
        {"1.5e7", 0, true, "1e7"},
        {"Nan", 2, false, "Nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDecimals(c.text, c.places, c.fixed), c.expected)
            << c.text << " places " << c.places << " fixed " << c.fixed;
}

TEST_F(PanelTest, NumericDisplayShowsFormattedValues) {
    auto* d = Add<TPXNumericDisp>("#5+1");
    // Before any data the display shows zero, not an empty text.
    EXPECT_EQ(d->ValueLabel()->text(), "0");
    page->Passes().Compile();
    Receive("#5F12,3;");
    // The telegram carries a decimal comma and the display shows a point: 12,3 plus the 1 of the
    // source formula is 13.3.
    EXPECT_EQ(d->ValueLabel()->text(), "13.3");

    // A null unit stands for a row with the unit switched off. Values are cut, so -0.25 at one
    // decimal shows -0.2.
    struct Case {
        double value;
        int decimal;
        bool fixed;
        const char* unit;
        const char* shown;
    } cases[] = {
        {5, 2, true, nullptr, "5.00"},     {5.1, 2, true, nullptr, "5.10"},
        {5.129, 2, true, nullptr, "5.12"}, {7.9, 0, false, nullptr, "7"},
        {7, 0, true, nullptr, "7"},        {1.23456e20, 2, false, nullptr, "1.23E20"},
        {3.5, 2, false, "V", "3.5V"},      {-0.25, 1, false, "mA", "-0.2mA"},
    };
    for (const auto& c : cases) {
        int dec = c.decimal;
        bool fixed = c.fixed, show = c.unit != nullptr;
        // A string must not be built from a null pointer, so a row without a unit gets an empty
        // one.
        std::string unit = c.unit ? c.unit : "";
        d->SetDecimal(dec);
        d->SetFixedDecimal(fixed);
        d->SetUnit(unit);
        d->SetShowUnit(show);
        d->SetValue(c.value);
        // One display serves for all rows, so the text has to be renewed before it is compared, or
        // it could still be that of the row before.
        d->UpdateDisplay();
        EXPECT_EQ(d->ValueLabel()->text(), c.shown) << c.value;
    }
    std::string longUnit = "Kilowattstunden";
    d->SetUnit(longUnit);
    std::string unit;
    d->GetUnit(unit);
    // Units are limited to 10 characters; the rest is dropped when the unit is set.
    EXPECT_EQ(unit, "Kilowattst");
}

TEST_F(PanelTest, NewFixedDisplayShowsZeroWithDecimals) {
    auto* d = Add<TPXNumericDisp>("");
    bool fixed = true;
    d->SetFixedDecimal(fixed);
    // Two decimals are the initial setting. Switching the padding on renews the text by itself,
    // without a new value.
    EXPECT_EQ(d->ValueLabel()->text(), "0.00");
    EXPECT_EQ(d->size(), QSize(200, 50));
    EXPECT_EQ(d->ClassTag(), "PXNumericDisp");
    EXPECT_TRUE(d->receiver);
}

// Both instruments listen to channel 25. The letter F in the telegram marks a number and S a text,
// and each instrument reacts to its own kind.
TEST_F(PanelTest, TextsAndNumbersLeaveTheOtherKindShown) {
    auto* d = Add<TPXNumericDisp>("#25");
    auto* l = Add<TPXRemoteLabel>("#25");
    EXPECT_EQ(l->Label()->text(), "leer");
    page->Passes().Compile();
    Receive("#25F8;");
    Receive("#25STest;");
    EXPECT_EQ(d->ValueLabel()->text(), "8");
    EXPECT_EQ(l->Label()->text(), "Test");
    Receive("#25F9;");
    // The number that came after the text must not replace it in the label.
    EXPECT_EQ(l->Label()->text(), "Test");
    EXPECT_EQ(d->ValueLabel()->text(), "9");
    l->ResetValue();
    EXPECT_EQ(l->Label()->text(), "leer");
    // The label fills the 200 by 50 instrument inside its frame of 6 pixels.
    EXPECT_EQ(l->Label()->geometry(), QRect(6, 6, 188, 38));
}

TEST_F(PanelTest, NameLabelAndLayout) {
    auto* d = Add<TPXNumericDisp>("#5+1");
    std::string name = "Temp";
    d->SetName(name);
    bool on = true;
    d->SetShowName(on);
    EXPECT_EQ(d->NameLabel()->text(), "Temp=");
    d->SetShowSource(on);
    EXPECT_EQ(d->NameLabel()->text(), "Temp=#5+1=");
    // The width is measured with the label's own font, since it differs between systems.
    const int t = d->NameLabel()->fontMetrics().horizontalAdvance("Temp=#5+1=");
    // The name starts after the frame of 6 and a margin of 3.
    EXPECT_EQ(d->NameLabel()->geometry(), QRect(9, 6, t, 38));
    // The value starts after the name and a gap: the two never share a pixel column.
    const int valueLeft = 9 + t + TPXNumericDisp::kGap;
    EXPECT_EQ(d->ValueLabel()->geometry(), QRect(valueLeft, 6, 200 - 6 - 3 - valueLeft, 38));
    EXPECT_EQ(d->ValueLabel()->geometry().right() + 1, 200 - 6 - 3);

    // A name wider than the instrument is cut with "…"; the value keeps its room.
    std::string formula = "#5+1+#6+#7+#8+#9+#10+#11+#12+#13+#14";
    d->SetSource(formula);
    // The caption keeps the whole text; what is cut is the text given to the label.
    EXPECT_EQ(d->Caption(), "Temp=" + QString::fromStdString(formula) + "=");
    EXPECT_TRUE(d->NameLabel()->text().endsWith(QStringLiteral("…"))) << d->NameLabel()->text().toStdString();
    EXPECT_LT(d->NameLabel()->geometry().right(), d->ValueLabel()->x());
    // However long the name is, the value keeps at least the width of one digit.
    EXPECT_GE(d->ValueLabel()->width(), d->ValueLabel()->fontMetrics().horizontalAdvance("0"));
}

// A name with room to spare is painted whole, whatever its glyphs' side bearings: the layout
// gives the name label the text's advance, and painting must not find that a pixel short.
TEST_F(PanelTest, NameThatFitsIsNotCut) {
    auto* d = Add<TPXNumericDisp>("#22");
    d->resize(400, 60);
    bool on = true;
    d->SetShowName(on);
    struct Case {
        const char* name;
        int points;
        bool italic;
    };
    const Case cases[] = {{"Set-point echo", 16, false},
                          {"Counter", 16, false},
                          {"Pump state", 14, false},
                          {"Leff", 16, true},
                          {"fff", 20, true},
                          {"W", 12, false}};
    // Counts the names whose glyphs reach beyond their advance, so the test can tell whether this
    // font produces the case at all.
    int overhanging = 0;
    for (const Case& c : cases) {
        std::string name = c.name;
        d->SetName(name);
        QFont font("DejaVu Sans", c.points);
        font.setItalic(c.italic);
        d->SetFont(font);
        auto* label = static_cast<TElidedLabel*>(d->NameLabel());
        const QFontMetrics fm(label->font());
        // The rectangle is far wider than the names, so it does not limit the measured width.
        const QRect wide(0, 0, 1000, 100);
        if (fm.boundingRect(wide, Qt::AlignLeft | Qt::TextSingleLine, label->text()).width() >
            fm.horizontalAdvance(label->text()))
            ++overhanging;
        d->grab(); // paints, which decides the cut
        // There are two places where a name can be cut: the layout shortens the label's text, and
        // painting may elide it again. This line checks the first, the next one the second.
        EXPECT_EQ(label->text(), QString(c.name) + "=");
        EXPECT_FALSE(label->Elided()) << c.name << " " << label->width();
    }
    // At least one case must overhang, or the table does not test the fault.
    EXPECT_GT(overhanging, 0);
}

// Name, value and unit never overlap at any value width: the name is cut first, then the value
// is drawn smaller; the chosen font stays what the project stores.
TEST_F(PanelTest, NumericDisplayLayoutAtExtremeValues) {
    // The rows combine very long number texts, from the largest and smallest doubles, with widths
    // down to 30 pixels, where not even a short name has room.
    const struct {
        const char* name;
        double value;
        const char* unit;
        int width;
    } cases[] = {
        {"Spannung", 5.02, "V", 200},
        {"Spannung", -5000000, "V", 200},
        {"Spannung", -1.7976931348623157e308, "V", 200},
        {"Volumen", 106, "l", 200},
        {"", -4.9406564584124654e-324, "mA", 200},
        {"Spannung", -123456789012345, "kWh", 120},
        {"Druck", -1.2345678901234e-300, "bar", 60},
        {"Temperatur", 21.5, "", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value) + " width " +
                     std::to_string(c.width));
        auto* d = Add<TPXNumericDisp>("#1*2,5");
        QFont chosen;
        // The font is read before anything is changed, to be compared with the stored one at the
        // end.
        d->GetFont(chosen);
        std::string name = c.name, unit = c.unit;
        bool on = true;
        // With 15 decimals the long numbers keep practically all their digits and need as much
        // room as possible.
        int decimal = 15;
        d->SetName(name);
        d->SetShowName(on);
        d->SetShowSource(on);
        d->SetUnit(unit);
        d->SetShowUnit(on);
        d->SetDecimal(decimal);
        d->resize(c.width, 50);
        d->SetValue(c.value);
        d->UpdateDisplay();

        const QRect nameRect = d->NameLabel()->geometry(), valueRect = d->ValueLabel()->geometry();
        const int left = d->FrameWidth() + TPXNumericDisp::kTextMargin;
        const int right = c.width - d->FrameWidth() - TPXNumericDisp::kTextMargin;
        EXPECT_TRUE(d->ValueLabel()->text().endsWith(QString::fromStdString(unit)));
        EXPECT_GE(valueRect.left(), left);
        // QRect::right() is the last column inside the rectangle, hence the added 1.
        EXPECT_LE(valueRect.right() + 1, right);
        // A name without any room gets width zero and must then have no text either.
        if (nameRect.width() > 0) {
            EXPECT_GE(nameRect.left(), left);
            EXPECT_LT(nameRect.right(), valueRect.left()) << "name and value overlap";
            const QString shown = d->NameLabel()->text();
            EXPECT_LE(d->NameLabel()->fontMetrics().horizontalAdvance(shown), nameRect.width());
            EXPECT_TRUE(shown == d->Caption() || shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
        } else {
            EXPECT_EQ(d->NameLabel()->text(), "");
        }
        // The value fits its room, or is drawn at the smallest size; the font stays the chosen one.
        const QFont shown = d->ValueLabel()->ShownFont();
        const int valueWidth = QFontMetrics(shown).horizontalAdvance(d->ValueLabel()->text());
        // Above the smallest size the value has to fit. At the smallest size it may still be too
        // wide, as it is not shrunk any further.
        if (shown.pointSizeF() > TPXNumericDisp::kMinValuePoints) {
            EXPECT_LE(valueWidth, valueRect.width()) << d->ValueLabel()->text().toStdString();
        }
        QFont kept;
        d->GetFont(kept);
        EXPECT_EQ(kept, chosen) << "a value drawn smaller does not change the stored font";
        // Each row builds its own display, so it is removed before the next one is added.
        delete d;
    }
}

// A menu entry puts its instrument into the content of the sheet that is shown (the captions and
// places of all entries: InstrumentRegistry.InsertMenusOfEveryCategory).
TEST_F(PanelTest, RegisteredClassesCreateOnTheShownSheet) {
    RegisterInstrumentClasses();
    RegisterInstrumentClasses(); // registering twice keeps one entry each
    std::set<std::string> sections;
    for (const TInstrumentClass& c : TInstrumentClasses::All())
        EXPECT_TRUE(sections.insert(c.section).second) << c.section << " twice";
    const TInstrumentClass* num = TInstrumentClasses::Find("PXNUMERICDISP");
    ASSERT_NE(num, nullptr);

    page->AppendSheet();
    // Sheets count from 0, so the appended one has index 1. It is selected to differ from the
    // first sheet, where a wrong choice would go unnoticed.
    page->SelectSheet(1);
    TPXElement* e = num->factory(page->CurrentSheet());
    EXPECT_NE(dynamic_cast<TPXNumericDisp*>(e), nullptr);
    EXPECT_EQ(page->IndexOfSheetHolding(e), 1);
    EXPECT_EQ(e->parentWidget(), page->CurrentSheet()->Content());
    // A widget counts as visible only if its parents are too, so this also proves that the
    // selected sheet is the one shown.
    EXPECT_TRUE(e->isVisible());
}
