// The instrument registry: every class's section at its place in the file's section order and
// every class in its insert menu, at its position and with its caption.
#include "gui/panel_fixture.h"

#include "codec/entries.h"
#include "codec/entry_set.h"
#include "codec/file_load.h"
#include "document/sections.h"
#include "instruments/registry.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"

#include <algorithm>
#include <map>
#include <sstream>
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
            EXPECT_TRUE(e->entrySet->Accepts(*e)) << c->section << " made an instance of another class";
            const auto& on = page->CurrentSheet()->Instruments();
            EXPECT_NE(std::find(on.begin(), on.end(), e), on.end()) << c->section;
            EXPECT_TRUE(e->isVisible()) << c->section;
        }
        ASSERT_EQ(items.size(), expected.size()) << int(category);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].section, expected[i].section) << int(category) << " " << i;
            EXPECT_EQ(items[i].captionKey, expected[i].captionKey) << items[i].section;
            EXPECT_EQ(items[i].caption, expected[i].caption) << items[i].section;
        }
    }
}

// ---- every class's section and Duplicate, over the registry ----

namespace {

// The section text of one instrument.
std::string Section(TPXElement& e) {
    TFLWriter w;
    w.WriteSet(*e.entrySet, e);
    return w.Text();
}

// The value text of entry e of obj.
std::string Value(const TFLEintrag& e, TPXElement& obj) {
    std::string v;
    e.GetLine(obj, v);
    return v;
}

// A value text for entry e in place of current, step steps away from it: a flag flips on odd
// steps, numbers and points move on, colours and texts change, a name list moves to a later name,
// a font grows and changes its style and colour.
std::string ChangedValue(const TFLEintrag& e, const std::string& current, int step) {
    std::string out;
    if (dynamic_cast<const TFLEBool*>(&e)) {
        bool v = false;
        TFLEBool::Parse(current, v);
        TFLEBool::Format(step % 2 ? !v : v, out);
    } else if (dynamic_cast<const TFLEInteger*>(&e)) {
        int32_t v = 0;
        TFLEInteger::Parse(current, v);
        TFLEInteger::Format(v + step, out);
    } else if (dynamic_cast<const TFLEReal*>(&e)) {
        double v = 0;
        TFLEReal::Parse(current, v);
        TFLEReal::Format(v + 1.5 * step, out);
    } else if (dynamic_cast<const TFLEColor*>(&e)) {
        uint32_t v = 0;
        TFLEColor::Parse(current, v);
        TFLEColor::Format(v ^ ((0x123456u * uint32_t(step)) & 0xFFFFFFu), out);
    } else if (dynamic_cast<const TFLEString*>(&e)) {
        std::string v;
        TFLEString::Parse(current, v);
        TFLEString::Format(v + "ä" + std::to_string(step), out);
    } else if (dynamic_cast<const TFLEFont*>(&e)) {
        TFLFont f;
        TFLEFont::Parse(current, f);
        f.size = (f.size > 0 ? f.size : 10) + 2 * step;
        f.bold = !f.bold;
        f.italic = step > 1 ? !f.italic : f.italic;
        f.color ^= 0x000080u * uint32_t(step);
        TFLEFont::Format(f, out);
    } else if (const auto* list = dynamic_cast<const TFLEEnum*>(&e)) {
        const auto& names = list->Names();
        const auto at = std::find(names.begin(), names.end(), current);
        const size_t i = at == names.end() ? 0 : size_t(at - names.begin());
        out = names[(i + size_t(step)) % names.size()];
    } else if (dynamic_cast<const TFLEIntXY*>(&e)) {
        int32_t x = 0, y = 0;
        TFLEIntXY::Parse(current, x, y);
        TFLEIntXY::Format(x + 17 * step, y + 9 * step, out);
    } else {
        ADD_FAILURE() << "an entry type this test does not know: " << e.Key();
        out = current;
    }
    return out;
}

// The entries of a section text, key to value text.
std::map<std::string, std::string> Entries(const std::string& section) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(section);
    std::string line;
    std::getline(lines, line); // the section name
    while (std::getline(lines, line)) {
        const size_t blank = line.find(' ');
        entries[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return entries;
}

// One registered instrument class, by its section name.
class InstrumentClassTest : public PanelTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterProjectSections();
        cls = TInstrumentClasses::Find(GetParam());
        ASSERT_NE(cls, nullptr);
        page->AppendSheet();
    }

    // A new instance of the class on sheet 0, made by its insert-menu entry, with every entry
    // (also those a file does not hold) set step steps away from what the class starts with.
    TPXElement* NewChanged(int step) {
        page->SelectSheet(0);
        TPXElement* e = cls->factory(page->CurrentSheet());
        for (size_t i = 0; i < e->entrySet->Count(); ++i) {
            const TFLEintrag& entry = e->entrySet->Entry(i);
            const std::string before = Value(entry, *e);
            entry.Load(*e, ChangedValue(entry, before, step));
            // A number at the end of its range moves the other way.
            if (Value(entry, *e) == before &&
                (dynamic_cast<const TFLEInteger*>(&entry) || dynamic_cast<const TFLEReal*>(&entry)))
                entry.Load(*e, ChangedValue(entry, before, -step));
        }
        return e;
    }

    // The instrument of e's class added last to the current sheet, other than e.
    TPXElement* LastOfClass(const TPXElement* e) const {
        const auto& list = page->CurrentSheet()->Instruments();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it != e && !(*it)->subElement && (*it)->entrySet == e->entrySet)
                return *it;
        return nullptr;
    }

    const TInstrumentClass* cls = nullptr;
};

// The sections of the registered instrument classes.
std::vector<std::string> RegisteredSections() {
    RegisterInstrumentClasses();
    std::vector<std::string> sections;
    for (const TInstrumentClass& c : TInstrumentClasses::All())
        sections.push_back(c.section);
    return sections;
}

// What an instrument saves loads back to the very same section, and Duplicate makes a copy of
// every entry, also those a file does not hold, on the sheet that is shown, at 0,0. Twice per
// class, with every entry one and two steps away from where the class starts.
TEST_P(InstrumentClassTest, SectionRoundTripAndDuplicate) {
    const std::string fresh = Section(*cls->factory(page->CurrentSheet()));
    for (int step : {1, 2}) {
        SCOPED_TRACE(step);
        TPXElement* e = NewChanged(step);
        const std::string text = Section(*e);
        if (step == 1) {
            // Every entry the file holds has left the value the class starts with (on step 2 a
            // flag is back at its start, and so may be a short name list).
            const auto before = Entries(fresh);
            for (const auto& [key, value] : Entries(text)) {
                const auto old = before.find(key);
                if (old != before.end()) {
                    EXPECT_NE(value, old->second) << key;
                }
            }
        }

        LoadText(text);
        TPXElement* loaded = LastOfClass(e);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(Section(*loaded), text);

        page->SelectSheet(1);
        TPXElement* copy = e->Duplicate();
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->entrySet, e->entrySet);
        EXPECT_TRUE(copy->entrySet->Accepts(*copy));
        EXPECT_EQ(page->IndexOfSheetHolding(copy), 1);
        EXPECT_EQ(page->IndexOfSheetHolding(e), 0);
        EXPECT_EQ(copy->pos(), QPoint(0, 0));
        for (size_t i = 0; i < e->entrySet->Count(); ++i) {
            const TFLEintrag& entry = e->entrySet->Entry(i);
            if (entry.Key() != "position") {
                EXPECT_EQ(Value(entry, *copy), Value(entry, *e)) << entry.Key() << " " << entry.Index();
            }
        }
        int x = e->x(), y = e->y();
        copy->SetLeft(x);
        copy->SetTop(y);
        EXPECT_EQ(Section(*copy), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Registry, InstrumentClassTest, ::testing::ValuesIn(RegisteredSections()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
