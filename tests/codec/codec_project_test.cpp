// Sections, entry sets and the loader on a small project of plain objects.
#include "codec_test_util.h"

#include "protocol/trace.h"

#include <gtest/gtest.h>

namespace {

// A project with every entry type set away from its default.
void Fill(TProbeProject& p) {
    p.general.compileState = false;
    p.general.recFile = "/tmp/rec log.txt";
    p.general.font = {"DejaVu Serif", 12, 0x123456, false, true, false, false};
    p.sheets.push_back(std::make_unique<TSheetLike>());
    p.sheets.back()->name = "Blatt";
    p.sheets.back()->picMode = 1;
    TProbe& a = p.AddProbe();
    a.name = "Level \"A\"";
    a.source = "if(#2>50;1;0)";
    a.left = 20, a.top = 30, a.width = 300, a.height = 60;
    a.showName = true;
    a.decimal = -3;
    a.init = -12.5e-7;
    a.back = 0xC0C0C0;
    a.font = {"DejaVu Sans", 16, 0xFF, true, true, true, true};
    a.mode = 2;
    a.colorQty = 3;
    a.colors = {0x1, 0x2, 0x3, 0x4}; // the fourth is beyond the count and not written
    p.sheets.push_back(std::make_unique<TSheetLike>());
    p.sheets.back()->name = "Zwei";
    p.sheets.back()->color = 0xFFFFFF;
    TProbe& b = p.AddProbe();
    b.name = "Zweite";
    b.init = 1e20;
}

void ExpectSame(const TProbe& a, const TProbe& b, bool withHiddenColors) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.source, b.source);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.showName, b.showName);
    EXPECT_EQ(a.decimal, b.decimal);
    EXPECT_EQ(a.init, b.init);
    EXPECT_EQ(a.back, b.back);
    EXPECT_EQ(a.font, b.font);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.colorQty, b.colorQty);
    for (int i = 0; i < TProbe::kColors; ++i)
        if (withHiddenColors || i < a.colorQty) {
            EXPECT_EQ(a.colors[static_cast<size_t>(i)], b.colors[static_cast<size_t>(i)]) << i;
        }
}

TEST(CodecProject, WhatASectionSavesDependsOnTheObjectAloneNotOnTheOrderOfWrites) {
    TProbeProject p;
    Fill(p);
    TProbe& many = *p.sheets[0]->probes[0]; // three colours
    TProbe& one = *p.sheets[1]->probes[0];  // one colour
    auto write = [&](TProbe& probe) {
        TFLWriter w;
        w.WriteSet(*p.probeSet, probe);
        return w.Take();
    };
    const std::string manyText = write(many);
    EXPECT_NE(manyText.find("color2 "), std::string::npos);
    EXPECT_EQ(manyText.find("color3 "), std::string::npos);
    const std::string oneText = write(one);
    EXPECT_EQ(oneText.find("color1 "), std::string::npos);
    // Reading the other object's count in between (a property editor does) changes nothing.
    p.probeSet->Find("colorQty")->ValueCopy(one, one);
    EXPECT_EQ(write(many), manyText);
    EXPECT_EQ(write(one), oneText);
}

TEST(CodecProject, WritesTheFileLayout) {
    TProbeProject p;
    Fill(p);
    EXPECT_EQ(p.Text(),
              "PXGENERAL\n"
              "showCompileState false\n"
              "consoleRecFile \"/tmp/rec log.txt\"\n"
              "consoleFont name=\"DejaVu Serif\" size=12 color=$00123456 style=italic\n"
              "PXSHEET\n"
              "name \"Blatt\"\n"
              "bckColor $00D1DCE9\n"
              "picMode fixWidth\n"
              "PXNUMERICDISP\n"
              "denom \"Level \"A\"\"\n"
              "source \"if(#2>50;1;0)\"\n"
              "position x=20 y=30\n"
              "size x=300 y=60\n"
              "showName true\n"
              "decimal -3\n"
              "init -1,25E-6\n"
              "font name=\"DejaVu Sans\" size=16 color=$000000FF style=bold,italic,strikeout,underline\n"
              "bckGndColor $00C0C0C0\n"
              "mode fixHeight\n"
              "colorQty 3\n"
              "color0 $00000001\n"
              "color1 $00000002\n"
              "color2 $00000003\n"
              "PXSHEET\n"
              "name \"Zwei\"\n"
              "bckColor $00FFFFFF\n"
              "picMode stretch\n"
              "PXNUMERICDISP\n"
              "denom \"Zweite\"\n"
              "source \"\"\n"
              "position x=0 y=0\n"
              "size x=200 y=50\n"
              "showName false\n"
              "decimal 2\n"
              "init 1E20\n"
              "font name=\"\" size=16 color=$00000000\n"
              "bckGndColor $00FFFFFF\n"
              "mode stretch\n"
              "colorQty 1\n"
              "color0 $00000000\n");
}

// Saving and loading gives the same objects and the same file, whether the keys come in entry
// order or reversed (hand-edited files).
TEST(CodecProject, RoundTripInBothKeyOrders) {
    TProbeProject original;
    Fill(original);
    const std::string text = original.Text();

    std::string reversed;
    {
        // Reverse the entry lines within every section.
        std::vector<std::string> section;
        auto flush = [&] {
            for (auto it = section.rbegin(); it != section.rend(); ++it)
                reversed += *it + "\n";
            section.clear();
        };
        size_t pos = 0;
        while (pos < text.size()) {
            size_t nl = text.find('\n', pos);
            std::string line = text.substr(pos, nl - pos);
            pos = nl + 1;
            if (line[0] == 'P') {
                flush();
                reversed += line + "\n";
            } else {
                section.push_back(line);
            }
        }
        flush();
    }
    ASSERT_NE(reversed, text);

    for (const std::string& input : {text, reversed}) {
        TProbeProject loaded;
        loaded.load.LoadText(input);
        EXPECT_EQ(loaded.Text(), text);
        ASSERT_EQ(loaded.sheets.size(), 2u);
        EXPECT_EQ(loaded.sheets[1]->name, "Zwei");
        EXPECT_EQ(loaded.general.font, original.general.font);
        auto a = original.Probes(), b = loaded.Probes();
        ASSERT_EQ(b.size(), 2u);
        for (size_t i = 0; i < a.size(); ++i)
            ExpectSame(*a[i], *b[i], false);
        EXPECT_EQ(b[0]->colors[3], 0u); // not written, so the default stays
        EXPECT_TRUE(b[0]->loadingSeen);
        EXPECT_FALSE(loaded.load.Loading());
    }
}

// The edge cases of the format, each read in one probe section and checked by writing it back.
TEST(CodecProject, EdgeCases) {
    struct TEdge {
        const char* what;
        const char* file;     // entry lines of a probe section, or the whole section
        const char* expected; // a line of the probe when written back
    };
    const TEdge cases[] = {
        {"later of two equal keys wins", "decimal 3\ndecimal 4\n", "decimal 4"},
        {"quoted text with quotes", "denom \"say \"hi\"\"\n", "denom \"say \"hi\"\""},
        {"key alone leaves the default", "denom\n", "denom \"\""},
        {"blanks around texts are lost", "denom \"  a b  \"\n", "denom \"a b\""},
        {"negative position ignored", "position x=-5 y=10\n", "position x=0 y=0"},
        {"real with point", "init 0.5\n", "init 0,5"},
        {"real with comma", "init 0,5\n", "init 0,5"},
        {"boolean True ignored", "showName True\n", "showName false"},
        {"enumeration without case", "mode FIXWIDTH\n", "mode fixWidth"},
        {"unknown enumeration name", "mode sideways\n", "mode stretch"},
        {"decimal colour", "bckGndColor 16777215\n", "bckGndColor $00FFFFFF"},
        {"section name with more text", "PXNUMERICDISP old\ndecimal 5\n", "decimal 5"},
        {"unknown key ignored", "decimalx 5\nDecimal 5\n", "decimal 2"},
        {"blank line inside a section", "\n\ndecimal 7\n", "decimal 7"},
        {"CR LF line ends", "init 1,5\r\ndecimal 7\r\n", "decimal 7"},
        {"leading blank is no key", " decimal 7\n", "decimal 2"},
        {"integer far out of range", "decimal 99999999999999\n", "decimal 2"},
        {"real far out of range", "init 1E999\n", "init 0"},
        {"pair far out of range", "size x=99999999999 y=1\n", "size x=200 y=50"},
        {"setter limits still apply", "position x=9001 y=4\n", "position x=0 y=4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TProbeProject p;
        std::string section = c.file;
        if (!section.starts_with("PX"))
            section = "PXNUMERICDISP\n" + section;
        p.load.LoadText("PXSHEET\r\n" + section);
        ASSERT_EQ(p.Probes().size(), 1u);
        EXPECT_NE(p.Text().find(std::string("\n") + c.expected + "\n"), std::string::npos) << p.Text();
    }
}

// What stands outside a known section is skipped; known sections around it still load.
TEST(CodecProject, SkipsWhatIsOutsideKnownSections) {
    TProbeProject p;
    p.load.LoadText("decimal 9\n" // before the first section
                    "PXSHEET\nname \"S\"\n"
                    "PXUNKNOWN\ndecimal 8\n"     // unknown section, up to the next known one
                    "pxnumericdisp\ndecimal 7\n" // section names are case-sensitive
                    "PXNUMERICDISP\ndecimal 6\n"
                    "Plain text\ndecimal 5\n" // any "P" line ends a section
                    "PXGENERAL\nshowCompileState false\n");
    ASSERT_EQ(p.sheets.size(), 1u);
    EXPECT_EQ(p.sheets[0]->name, "S");
    ASSERT_EQ(p.Probes().size(), 1u);
    EXPECT_EQ(p.Probes()[0]->decimal, 6);
    EXPECT_FALSE(p.general.compileState);
}

// Each object hears once that its section is read, with every entry already set: before the
// next section, at the end of the text, and for a section read on its own.
TEST(CodecProject, SectionLoadedComesOnceAfterTheEntries) {
    TProbeProject p;
    p.load.LoadText("PXSHEET\nname \"A\"\nPXNUMERICDISP\ndecimal 6\nPXSHEET\n\nname \"B\"\n\n");
    ASSERT_EQ(p.sheets.size(), 2u);
    for (const auto& [sheet, name] : {std::pair{p.sheets[0].get(), "A"}, std::pair{p.sheets[1].get(), "B"}}) {
        EXPECT_EQ(sheet->sectionsLoaded, 1) << name;
        EXPECT_EQ(sheet->nameWhenLoaded, name);
    }
    TSheetLike single;
    ASSERT_TRUE(LoadSection(*p.sheetSet, single, "PXSHEET\nname \"C\"\nPXSHEET\nname \"D\"\n"));
    EXPECT_EQ(single.sectionsLoaded, 1);
    EXPECT_EQ(single.nameWhenLoaded, "C");
}

// A line break inside a text cannot be stored; it must not split the line and start a section.
TEST(CodecProject, LineBreaksInTextsStayInTheirLine) {
    TProbeProject p;
    p.AddProbe().name = "a\nPXSHEET\r\nb";
    p.general.font.name = "x\ny";
    const std::string text = p.Text();
    EXPECT_NE(text.find("\ndenom \"a PXSHEET  b\"\n"), std::string::npos) << text;
    TProbeProject loaded;
    loaded.load.LoadText(text);
    EXPECT_EQ(loaded.sheets.size(), 1u);
    ASSERT_EQ(loaded.Probes().size(), 1u);
    EXPECT_EQ(loaded.Probes()[0]->name, "a PXSHEET  b");
    EXPECT_EQ(loaded.general.font.name, "x y");
}

// A factory may refuse an object; its section is skipped and the next one loads.
TEST(CodecProject, FactoryWithoutObjectSkipsTheSection) {
    TProbeProject p;
    p.failFactory = true;
    p.load.LoadText("PXSHEET\nPXNUMERICDISP\ndecimal 6\nPXSHEET\nname \"B\"\n");
    EXPECT_TRUE(p.Probes().empty());
    ASSERT_EQ(p.sheets.size(), 2u);
    EXPECT_EQ(p.sheets[1]->name, "B");
}

TEST(CodecProject, ValueCopyCopiesEveryEntry) {
    TProbeProject p;
    Fill(p);
    TProbe& source = *p.Probes()[0];
    TProbe target;
    EXPECT_TRUE(p.probeSet->ValueCopy(source, target));
    ExpectSame(source, target, true); // also the colour beyond the count, whose save flag is off
    // Objects of another class are refused, and nothing is copied.
    TSheetLike sheet;
    EXPECT_FALSE(p.probeSet->ValueCopy(sheet, target));
    EXPECT_FALSE(p.probeSet->ValueCopy(target, sheet));
    TFLWriter w;
    EXPECT_FALSE(w.WriteSet(*p.probeSet, sheet));
    EXPECT_TRUE(w.Text().empty());
}

TEST(CodecProject, RegistryOrderDecidesSectionLines) {
    TFileLoad load;
    struct TA : TFLObject {
        int n = 0;
    } a, b;
    auto set = [](TA& t, int32_t& v) { t.n = v; };
    auto get = [](TA& t, int32_t& v) { v = t.n; };
    load.Registry().Register<TA>("PXLED", [&] { return &a; }).Integer("n", get, set);
    load.Registry().Register<TA>("PXLEDBAR", [&] { return &b; }).Integer("n", get, set);
    // The first registered name at the start of the line wins, even if a later one fits better.
    load.LoadText("PXLEDBAR\nn 5\n");
    EXPECT_EQ(a.n, 5);
    EXPECT_EQ(b.n, 0);
    EXPECT_EQ(load.Registry().Find("PXLEDBAR"), &load.Registry().Set(1));
    EXPECT_EQ(load.Registry().SectionOf("PXLEDBAR x"), &load.Registry().Set(0));
    EXPECT_EQ(load.Registry().SectionOf("PXLE"), nullptr);
}

// Classes that register early still take their place in the program's fixed section order.
TEST(CodecProject, RegistryKeepsTheFixedSectionOrder) {
    TFileLoad load;
    for (const char* name : {"PXTEST", "PXMultiLED", "PXNUMERICDISP", "PXSHEET", "PXOTHER", "PXGENERAL"})
        load.Registry().Register<TProbe>(name, [] { return nullptr; });
    std::vector<std::string> names;
    for (size_t i = 0; i < load.Registry().Count(); ++i)
        names.push_back(load.Registry().Set(i).Name());
    EXPECT_EQ(names, (std::vector<std::string>{"PXSHEET", "PXGENERAL", "PXNUMERICDISP", "PXMultiLED",
                                               "PXTEST", "PXOTHER"}));
}

TEST(CodecProject, TracesOfBooleanAndEnumerationEntries) {
    std::vector<std::string> lines;
    SetTraceSink([&](std::string_view l) { lines.emplace_back(l); });
    TProbeProject p;
    p.load.LoadText("PXSHEET\nPXNUMERICDISP\nshowName true\nmode FIXHEIGHT\nmode nothing\n");
    SetTraceSink({});
    const std::vector<std::string> expected = {"LoadSet",
                                               "LoadSet",
                                               "TFLEBool.Load:FileLine:true",
                                               "CurrentItem:PXProbe",
                                               "fileline:\"FIXHEIGHT\"",
                                               "Index:2",
                                               "fileline:\"nothing\"",
                                               "Index:-1"};
    EXPECT_EQ(lines, expected);
}

} // namespace
