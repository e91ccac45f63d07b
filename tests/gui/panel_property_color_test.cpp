// Colour fields show colours as people write them (#RRGGBB) and take that form, colour names and
// the project file's $00BBGGRR form; the file itself keeps $00BBGGRR.
#include "panel/element.h" // the fixture's headers need the complete instrument type

#include "gui/panel_property_fixture.h"

#include "codec/file_load.h"
#include "document/sections.h"
#include "panel/edit/ee_entries.h"
#include <QApplication>

TEST(ColorField, TextForms) {
    struct TCase {
        const char* text;
        bool valid;
        uint32_t color; // $BBGGRR
    };
    const TCase cases[] = {
        {"#D1DCE9", true, 0xE9DCD1},
        {"d1dce9", true, 0xE9DCD1},
        {" #ff0000 ", true, 0x0000FF},
        {"$00E9DCD1", true, 0xE9DCD1},
        {"red", true, 0x0000FF},
        {"", false, 0},
        {"rot", false, 0},
        {"#12345", false, 0},
        {"$GG", false, 0},
    };
    for (const TCase& c : cases) {
        uint32_t color = 0x123456;
        EXPECT_EQ(TEEEFarbe::ParseColor(c.text, color), c.valid) << c.text;
        EXPECT_EQ(color, c.valid ? c.color : 0x123456u) << c.text << ": a text that fails changes nothing";
    }
    EXPECT_EQ(TEEEFarbe::ColorText(0xE9DCD1), "#D1DCE9");
    EXPECT_EQ(TEEEFarbe::ColorText(0x0000FF), "#FF0000");
}

TEST_F(PropertyTest, ColourFieldShowsTheTypedColourInItsUsualForm) {
    TSheet* sheet = run->CurrentSheet();
    editor->ShowBackground(sheet);
    auto* runColor = editor->BackgroundListing()->Find<TEEEFarbe>();
    ASSERT_NE(runColor, nullptr);
    Type(runColor->Edit(), "#102030");
    EXPECT_EQ(sheet->Background().BckColor(), 0x302010u);
    EXPECT_EQ(runColor->Swatch()->Color(), 0x302010u);
    Type(runColor->Edit(), "$00405060");
    EXPECT_EQ(sheet->Background().BckColor(), 0x405060u);
    EXPECT_EQ(runColor->Edit()->text(), "#605040") << "shown as the user reads it";

    // The swatch shows the colour.
    QApplication::processEvents();
    const QImage swatch = runColor->Swatch()->grab().toImage();
    EXPECT_EQ(swatch.pixelColor(swatch.rect().center()), QColor(0x60, 0x50, 0x40));

    // The file keeps its own form.
    RegisterProjectSections();
    TFLWriter w;
    ASSERT_TRUE(w.WriteSet(*ProjectSections().SectionOf("PXSHEET"), *sheet));
    EXPECT_NE(w.Text().find("bckColor $00405060"), std::string::npos) << w.Text();
}
