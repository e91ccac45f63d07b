// The instrument registry: every class's section at its place in the file's section order and
// every class in its insert menu, at its position and with its caption.
#include "gui/panel_fixture.h"

#include "codec/entry_set.h"
#include "codec/file_load.h"
#include "document/sections.h"
#include "instruments/registry.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

TEST(InstrumentRegistry, SectionsInTheFileOrder) {
    RegisterProjectSections();
    const TFLRegistry& r = ProjectSections();
    std::vector<std::string> names;
    for (size_t i = 0; i < r.Count(); ++i)
        names.push_back(r.Set(i).Name());
    const std::vector<std::string> expected = {
        "PXSHEET",         "PXGENERAL",     "PXCOMPORT",    "PXUDPPORT",     "PXTCPCLIENTPORT",
        "PXTCPSERVERPORT", "PXMQTTPORT",    "PXANALOGDISP", "PXNUMERICDISP", "PXTIMECHART",
        "PXXYCHART",       "PXREMOTELABEL", "PXSTRINGSEND", "PXBUTTON",      "PXLED",
        "PXBLINKLED",      "PXFILEREC",     "PXPICTURE",    "PXSWITCH",      "PXINOUT",
        "PXBarGraph",      "PXNUMERICOUT",  "PXCLOCK",      "PXBEEP",        "PXMultiLED"};
    EXPECT_EQ(names, expected);
}

TEST_F(PanelTest, InsertMenusOfEveryCategory) {
    RegisterProjectSections();
    RegisterInstrumentClasses();
    struct Item {
        std::string section, captionKey, caption;
    };
    const auto item = [](std::string section, std::string key, std::string caption) {
        return Item{std::move(section), "tmainform.menuitem_px" + key + ".caption", std::move(caption)};
    };
    const std::vector<std::pair<TInstrumentCategory, std::vector<Item>>> menus = {
        {TInstrumentCategory::AnalogDigital,
         {item("PXNUMERICDISP", "numeric", "Numerische Anzeige"),
          item("PXNUMERICOUT", "numericout", "Numerische Ausgabe"),
          item("PXANALOGDISP", "analogdisp", "Analoganzeige/-schieber"),
          item("PXBarGraph", "bargraph", "Balkenanzeige")}},
        {TInstrumentCategory::Charts,
         {item("PXTIMECHART", "timechart", "Zeitdiagramm"), item("PXXYCHART", "xychart", "XY-Diagramm")}},
        {TInstrumentCategory::Text,
         {item("PXREMOTELABEL", "remotelabel", "Fernanzeige"),
          item("PXSTRINGSEND", "stringsend", "Zeichenausgabe")}},
        {TInstrumentCategory::Switching,
         {item("PXBUTTON", "button", "Taster"), item("PXSWITCH", "switch", "Schaltleiste")}},
        {TInstrumentCategory::Optical,
         {item("PXLED", "led", "LED-Anzeige"), item("PXBLINKLED", "blinkled", "Blink-LED"),
          item("PXMultiLED", "multiled", "LED-Leiste"), item("PXPICTURE", "picture", "Bildanzeige"),
          item("PXBEEP", "beep", "Tongeber")}},
        {TInstrumentCategory::Extended,
         {item("PXINOUT", "inout", "E/A-Kanal"), item("PXFILEREC", "filerec", "Dateirekorder"),
          item("PXCLOCK", "clock", "Getaktete Ausgabe")}},
    };
    for (const auto& [category, expected] : menus) {
        std::vector<Item> items;
        for (const TInstrumentClass* c : TInstrumentClasses::InCategory(category)) {
            items.push_back({c->section, c->captionKey, c->caption().toStdString()});
            // Each entry creates an instance of its own section's class on the shown sheet.
            TPXElement* e = c->factory(page->CurrentSheet());
            ASSERT_NE(e, nullptr) << c->section;
            ASSERT_NE(e->entrySet, nullptr) << c->section;
            EXPECT_EQ(e->entrySet->Name(), c->section);
            const auto& on = page->CurrentSheet()->Instruments();
            EXPECT_NE(std::find(on.begin(), on.end(), e), on.end()) << c->section;
        }
        ASSERT_EQ(items.size(), expected.size()) << int(category);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].section, expected[i].section) << int(category) << " " << i;
            EXPECT_EQ(items[i].captionKey, expected[i].captionKey) << items[i].section;
            EXPECT_EQ(items[i].caption, expected[i].caption) << items[i].section;
        }
    }
}
