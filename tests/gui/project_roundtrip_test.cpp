// Whole projects through save and load, and damaged files that must leave a usable program.
#include "project_fixture.h"

#include "app/sheet_select.h"
#include "codec/entries.h"
#include "document/settings.h"
#include "instruments/numeric_display/numeric_display.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/fl_font.h"
#include "panel/passes.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/tab_bar.h"
#include "protocol/com_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

#include <QMenu>
#include <QRandomGenerator>
#include <algorithm>

namespace {

// Projects are saved, opened through the main form and saved again, and the checks look both at
// the loaded objects and at the bytes on disk. A round trip builds or opens a project, saves it,
// loads it and compares a second save with the first, so an entry lost by the reader or the writer
// shows up as different text. Damaged files come from an indexed table: the same test body opens
// one, checks what was kept, then runs, saves and reloads the program. The tests share the
// fixture's form and its list of messages, which has to be cleared before a later step can be
// judged by it.
template <class T> T* Only(TSheet* sheet) {
    EXPECT_EQ(sheet->Instruments().size(), 1u);
    // Null stands for an empty sheet as well as for an instrument of another class. The count
    // check above does not stop the test, so callers assert on the pointer before they use it.
    return sheet->Instruments().empty() ? nullptr : dynamic_cast<T*>(sheet->Instruments()[0]);
}

// Section names of a file in their order.
std::vector<std::string> Sections(const QByteArray& text) {
    // Entry keys start with a small letter, so a capital P at the start of a line is enough to
    // pick out the sections. The empty piece that split leaves after the last line break is
    // dropped by the same test.
    std::vector<std::string> out;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith('P'))
            out.push_back(line.toStdString());
    return out;
}

// BuildProject fills the form before the first save, and TouchSettings spoils the settings between
// New and the load. Without the second step, settings left over from BuildProject could pass for
// loaded ones.
class ProjectRoundTrip : public ProjectTest {
protected:
    // A project in which every entry differs from its default.
    void BuildProject() {
        // The locals s, c, i and b are reused from setter to setter, so an assignment belongs to
        // the calls right below it. The single b = true, for example, serves four switches of the
        // numeric display; a line moved between them can change what is set.
        TRunSheet* run = form->RunPage();
        TSheet* one = run->CurrentSheet();
        // Inner quotes are written without an escape, as name "Tank "A"", so a reader that stopped
        // at the second quote would return only Tank and a blank.
        std::string s = "Tank \"A\"";
        one->SetName(s);
        TSheetBckgnd& bg = one->Background();
        TColor c = 0x112233;
        bg.SetBckColor(c);
        c = 0x445566;
        bg.SetEditColor(c);
        // The number 2 is stored as the word fixHeight and has to come back as 2, so the file and
        // the object are checked separately.
        int i = 2;
        bg.SetPicMode(i);
        i = 800;
        bg.SetPicWidth(i);
        i = 600;
        bg.SetPicHeight(i);
        s = "bild.png"; // does not exist: the name is kept
        bg.SetPicFile(s);

        auto* num = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(one));
        s = "Füllstand";
        num->SetName(s);
        // The formula mixes decimal commas, semicolons and comparison signs. As an entry it is
        // plain text and must reach the file unchanged.
        s = "if(#5>2;#5*1,5;0)";
        num->SetSource(s);
        s = "m³";
        num->SetUnit(s);
        i = 20;
        num->SetLeft(i);
        i = 30;
        num->SetTop(i);
        i = 210;
        num->SetWidth(i);
        i = 61;
        num->SetHeight(i);
        bool b = true;
        num->SetShowName(b);
        num->SetShowSource(b);
        num->SetShowUnit(b);
        num->SetFixedDecimal(b);
        i = 3;
        num->SetDecimal(i);
        // The font is set through the entry's own Load, in the notation of the file. One entry
        // serves several labels: the test later finds the family on the value label and the
        // colour, $000000FF read as 0x0000FF, on the name label.
        num->entrySet->Find("font")->Load(*num,
                                          "name=\"DejaVu Serif\" size=18 color=$000000FF style=bold,italic");
        num->SetBackColor(0x00FFEE);
        num->SetFrameColor(0x123456);
        i = 4;
        num->SetFrameWidth(i);

        TSheet* two = run->AppendSheet();
        s = "Pumpe";
        two->SetName(s);
        auto* label = static_cast<TPXRemoteLabel*>(TPXRemoteLabel::Factory(two));
        s = "Status";
        label->SetName(s);
        s = "#25";
        label->SetSource(s);
        i = 5;
        label->SetLeft(i);
        label->SetTop(i);
        i = 300;
        label->SetWidth(i);
        i = 70;
        label->SetHeight(i);
        // Bold and italic are covered by the display above, strikeout and underline here, so the
        // two instruments together carry four style words through the file.
        label->entrySet->Find("font")->Load(*label, "name=\"DejaVu Sans Mono\" size=11 color=$00008000 "
                                                    "style=strikeout,underline");
        label->SetBackColor(0xEEEEEE);
        label->SetFrameColor(0x0000FF);
        i = 2;
        label->SetFrameWidth(i);

        // Passing the terminal to the constructor is all it takes to make the port part of the
        // project. No other call registers it, yet its section is expected in the saved file.
        auto* com = new TComPort(form->Terminal());
        com->device = "/dev/ttyUSB0";
        com->baudRate = 9600;
        com->dataBits = 7;
        com->parity = 'E';
        com->stopBits = 2;
        com->filterActive = true;
        com->lowerBound = 100;
        com->upperBound = 199;
        auto* udp = new TUDPPort(form->Terminal());
        udp->localAddress = "127.0.0.1";
        udp->localPort = "16000";
        udp->remoteAddress = "::1";
        udp->remotePort = "16001";
        udp->lowerBound = 60;
        udp->upperBound = 70;

        // These values belong to the project files object and not to a sheet, so they outlive New
        // and need TouchSettings to make the load visible.
        TSettings& set = form->ProjectFiles()->Settings();
        b = false;
        set.SetShowCompileState(b);
        b = true;
        set.SetConsoleActive(b);
        set.SetConsoleRecActive(b);
        s = "log \"x\".txt";
        set.SetConsoleRecFile(s);
        TFLFont cf{"DejaVu Sans Mono", 9, 0x00FF00, false, true, false, true};
        set.SetConsoleFont(cf);
        uint32_t back = 0x202020;
        set.SetConsoleBackColor(back);
    }

    // Changes the general settings, which New keeps, so that loading must restore them.
    void TouchSettings() {
        // The values are the opposite of those in BuildProject: the compile state goes from off to
        // on, the console from on to off, and the record file becomes other.txt. If loading left
        // one of them alone, the second save would differ from the first.
        TSettings& set = form->ProjectFiles()->Settings();
        bool b = true;
        set.SetShowCompileState(b);
        b = false;
        set.SetConsoleActive(b);
        std::string s = "other.txt";
        set.SetConsoleRecFile(s);
        TFLFont f;
        set.SetConsoleFont(f);
    }
};

TEST_F(ProjectRoundTrip, EveryEntrySurvivesSaveAndLoad) {
    BuildProject();
    const QString first = Path("eins.pnlx");
    SaveAsFile(first);
    ASSERT_TRUE(messages.empty());
    const QByteArray text = Read(first);
    // The file is flat: general settings, then the ports, then a sheet followed by its own
    // instruments. An instrument belongs to the sheet section before it, so this order also fixes
    // which sheet it is loaded onto.
    EXPECT_EQ(Sections(text), (std::vector<std::string>{"PXGENERAL", "PXCOMPORT", "PXUDPPORT", "PXSHEET",
                                                        "PXNUMERICDISP", "PXSHEET", "PXREMOTELABEL"}));
    EXPECT_TRUE(text.contains("name \"Tank \"A\"\"\n"));              // a quote inside a text survives
    EXPECT_TRUE(text.contains("consoleRecFile \"log \"x\".txt\"\n")); // written in quotes
    EXPECT_TRUE(text.contains("source \"if(#5>2;#5*1,5;0)\"\n"));
    EXPECT_TRUE(text.contains("picMode fixHeight\n"));
    EXPECT_TRUE(text.contains("filterBounds x=100 y=199\n"));

    // New has to come before TouchSettings and both before the load. The objects checked below can
    // then only stem from the file.
    Files().New();
    TouchSettings();
    OpenFile(first);
    ASSERT_TRUE(messages.empty());

    // Spot checks on the loaded objects.
    TRunSheet* run = form->RunPage();
    // A wrong count must end the test here, because both sheets are reached by index further down.
    ASSERT_EQ(run->SheetCount(), 2);
    std::string s;
    run->Sheets()[0]->GetName(s);
    EXPECT_EQ(s, "Tank \"A\"");
    const TSheetBckgnd& bg = run->Sheets()[0]->Background();
    EXPECT_EQ(bg.BckColor(), 0x112233u);
    EXPECT_EQ(bg.PicMode(), 2);
    auto* num = Only<TPXNumericDisp>(run->Sheets()[0]);
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->Denom(), "Füllstand");
    EXPECT_EQ(num->geometry(), QRect(20, 30, 210, 61));
    EXPECT_EQ(num->ValueLabel()->font().family(), "DejaVu Serif");
    EXPECT_TRUE(num->ValueLabel()->font().bold());
    EXPECT_EQ(WidgetFLFont(*num->NameLabel()).color, 0x0000FFu);
    auto* label = Only<TPXRemoteLabel>(run->Sheets()[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->Label()->font().underline());
    ASSERT_EQ(Ports().size(), 2u);
    // The cast also checks the order of the ports: if the UDP port came first, the result would be
    // null and the next line would stop the test.
    auto* com = dynamic_cast<TComPort*>(Ports()[0]);
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->parity, 'E');
    EXPECT_EQ(com->upperBound, 199);
    auto* udp = dynamic_cast<TUDPPort*>(Ports()[1]);
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(udp->remoteAddress, "::1");
    EXPECT_FALSE(run->Passes().ShowCompileStateSetting());

    // Saved again, the project gives the same file: nothing was lost or changed on the way.
    const QString second = Path("zwei.pnlx");
    // The second save goes to a file of its own, and the comparison uses the text read before
    // loading. Entries without a spot check above are covered by this comparison.
    SaveAsFile(second);
    EXPECT_EQ(Read(second), text);
}

TEST_F(ProjectRoundTrip, DuplicatedAndMenuMadeInstrumentsAreSaved) {
    // Instruments made by the insert menu, and their duplicates, carry their class's set.
    TPXElement* a = TPXNumericDisp::Factory(form->RunPage()->CurrentSheet());
    ASSERT_NE(a->entrySet, nullptr);
    TPXElement* b = a->Duplicate();
    ASSERT_NE(b, nullptr);
    // Equal pointers mean that the duplicate refers to the same set and not to a copy of it.
    // Saving takes the section name from there, so both instruments appear under PXNUMERICDISP.
    EXPECT_EQ(b->entrySet, a->entrySet);
    SaveAsFile(Path("d.pnlx"));
    EXPECT_EQ(Read(Path("d.pnlx")).count("PXNUMERICDISP\n"), 2);
}

// ---- damaged files ----

struct TBadFile {
    // Used in failure messages and, with its blanks replaced by underscores, as the name of the
    // test. It must therefore be unique in the table and hold just letters, digits and blanks.
    const char* what;
    QByteArray content;
    // A negative value switches off the comparison of both counts; the noise case uses -1 because
    // its outcome is not laid down. The other checks still run for it.
    int sheets;      // expected sheet count after loading
    int instruments; // expected instruments on all sheets
};

// The fixed seed gives the same bytes on each call, which matters because the table is rebuilt for
// every test. With 65536 bytes the readable lines go in at offset 21845, so there is noise before
// and after them.
QByteArray Garbage(int size) {
    QByteArray out(size, '\0');
    QRandomGenerator gen(4711);
    for (char& c : out)
        c = char(gen.bounded(256));
    // Lines that look like sections and entries among the noise.
    out.insert(size / 3, "\nPXNUMERICDISP\nposition x=\xff\xfe y=\nfont name=\"\nPXSHEET\n\x01");
    return out;
}

// The test parameter is an index into this table, and the table is built anew by the range, the
// naming function and the test body. Content and order must therefore not vary between calls. A
// new case needs no change elsewhere, since the range takes its end from size().
std::vector<TBadFile> BadFiles() {
    const QByteArray longLine(1 << 20, 'x');
    // The counts follow from the sections that are recognised. In the case of unknown sections,
    // PXFOO, PXTANK and Pfeil open nothing, PXNUMERICDISPLAY counts as a numeric display, and
    // PXSHEETS and PXSHEET give one sheet each: 2 sheets and 1 instrument. Instruments placed
    // before the first sheet section are kept as well.
    return {
        {"binary garbage", Garbage(64 * 1024), -1, -1},
        {"a 1 MB line",
         "PXSHEET\nname \"" + longLine + "\"\nPXNUMERICDISP\ndenom \"" + longLine + "\"\n" + longLine +
             "\nsource \"#5\"\n",
         1, 1},
        {"a 1 MB line before the sections", longLine + "\nPXREMOTELABEL\ndenom \"L\"\n", 1, 1},
        {"numbers far out of range",
         "PXSHEET\npicWidth 2147483647\npicHeight -2147483648\nbckColor $1FFFFFFFF\n"
         "PXNUMERICDISP\nposition x=99999999999 y=5\nsize x=2147483647 y=2147483647\n"
         "decimal 2147483647\nfixedDecimal true\nframewidth 2147483647\nbckGndColor -99999999999\n"
         "PXUDPPORT\nport \"99999999\"\nfilterBounds x=4294967296 y=1\nPXCOMPORT\nbaudrate -5\n"
         "databit 2147483647\nstopbit -2147483648\n",
         1, 1},
        {"a font with absurd values",
         "PXREMOTELABEL\nfont name=\"" + QByteArray(100000, 'F') +
             "\" size=2147483647 color=$FFFFFFFFFF style=bold,bold,italic,nonsense\n"
             "PXNUMERICDISP\nfont size=-5 color= style=\nPXNUMERICDISP\nfont name=\"\" size=999 "
             "color=$00FF\n",
         1, 3},
        // A line that starts with a known name opens that section (PXSHEETS is a sheet).
        {"unknown sections",
         "PXFOO\ndenom \"x\"\nPXTANK\nPXNUMERICDISPLAY\ndenom \"y\"\nPXSHEETS\nname \"z\"\n"
         "Pfeil\nPXSHEET\nname \"S\"\n",
         2, 1},
        {"CR LF line ends", "PXSHEET\r\nname \"S1\"\r\nPXNUMERICDISP\r\ndenom \"CR\"\r\n\r\nPXSHEET\r\n", 2,
         1},
        {"an empty file", "", 1, 0},
        {"entries before any section", "denom \"x\"\nsource \"#1\"\n", 1, 0},
    };
}

class ProjectBadInput : public ProjectTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ProjectBadInput, LoadsWhatIsUsableAndStaysUsable) {
    // The entry is copied because the table is a temporary that is gone at the end of this
    // statement; a reference to the element would dangle.
    const TBadFile bad = BadFiles()[GetParam()];
    const QString path = Path("bad.pnlx");
    Write(path, bad.content);
    OpenFile(path);
    // One message names what could not be read, or says that the file holds no project (which
    // is then not opened).
    ASSERT_LE(messages.size(), 1u) << bad.what;
    // Having no message is accepted too, since a file such as the one with CR LF line ends may
    // load completely.
    if (!messages.empty()) {
        EXPECT_TRUE(messages[0].find("Übersprungene Zeilen") != std::string::npos ||
                    messages[0].find("kein Panelyx-Projekt") != std::string::npos)
            << messages[0];
    }
    // The list must be empty again, or the check after the later save would see the message from
    // loading.
    messages.clear();
    TRunSheet* run = form->RunPage();
    int instruments = 0;
    run->ForEachInstrument([&](TPXElement*) { ++instruments; });
    if (bad.sheets >= 0) {
        EXPECT_EQ(run->SheetCount(), bad.sheets) << bad.what;
        EXPECT_EQ(instruments, bad.instruments) << bad.what;
    }
    run->ForEachInstrument([](TPXElement* e) {
        // size() counts bytes, and a UTF-8 character can take up to four of them, hence the
        // factor. The case with a 1 MB name would fail here if the name were kept whole.
        EXPECT_LE(e->Denom().size(), 4u * TPXElement::kMaxName);
        EXPECT_LE(e->x(), TPXElement::kMaxCoordinate);
        EXPECT_LE(e->width(), TPXElement::kMaxCoordinate);
    });

    // The program goes on: run mode compiles, values arrive, and the project saves and reloads.
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    auto* probe = static_cast<TPXNumericDisp*>(TPXNumericDisp::Factory(run->CurrentSheet()));
    std::string src = "#7";
    probe->SetSource(src);
    // The probe was placed while run mode was on. Going to edit mode and back has its formula
    // compiled along with the others.
    form->PageBar()->SetIndex(TSheetSelect::kEdit);
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    bool forwarded = false;
    // The command sets channel 7 to a number, written with a decimal comma and ended by a
    // semicolon. The explicit refresh then brings it to the display without waiting for the timer,
    // where 12,5 appears as 12.5.
    form->Terminal().ManualReceive("#7F12,5;", forwarded);
    run->Passes().Refresh();
    EXPECT_EQ(probe->ValueLabel()->text(), "12.5") << bad.what;
    // repaint draws at once instead of queueing the request, so drawing with the loaded sizes and
    // fonts happens inside this test.
    form->repaint();

    const QString again = Path("again.pnlx");
    SaveAsFile(again);
    EXPECT_TRUE(messages.empty()) << bad.what;
    // The reference is the first save and not the damaged file, because skipped lines are gone by
    // now. It includes the probe as well.
    const QByteArray saved = Read(again);
    OpenFile(again);
    SaveAsFile(again);
    EXPECT_EQ(Read(again), saved) << bad.what; // what was kept is a stable project
}

// Range leaves out its end, so the nine table entries give the indexes 0 to 8.
INSTANTIATE_TEST_SUITE_P(Files, ProjectBadInput, ::testing::Range<size_t>(0, BadFiles().size()),
                         [](const auto& info) {
                             std::string name = BadFiles()[info.param].what;
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so "an empty file" becomes an_empty_file.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(ProjectTest, CrLfFileReadsTheSameValues) {
    const QString path = Path("crlf.pnlx");
    // A carriage return left on a line would become part of the value: true would no longer match
    // as a word, and the closing quote would not be the last character. Text, colour, switch and
    // position are each covered once.
    Write(path, "PXSHEET\r\nname \"S1\"\r\nbckColor $00010203\r\nPXNUMERICDISP\r\ndenom \"CR\"\r\n"
                "showName true\r\nposition x=7 y=8\r\n");
    OpenFile(path);
    std::string name;
    form->RunPage()->CurrentSheet()->GetName(name);
    EXPECT_EQ(name, "S1");
    EXPECT_EQ(form->RunPage()->CurrentSheet()->Background().BckColor(), 0x010203u);
    auto* num = Only<TPXNumericDisp>(form->RunPage()->CurrentSheet());
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->Denom(), "CR");
    EXPECT_EQ(num->pos(), QPoint(7, 8));
    bool show = false;
    num->GetShowName(show);
    EXPECT_TRUE(show);
}

TEST_F(ProjectTest, OutOfRangeNumbersKeepTheDefaults) {
    const QString path = Path("range.pnlx");
    // The first display lies one above the limits, the second exactly on them. The values 100 and
    // 9001 give the defaults 2 and 6, not the nearest allowed 99 and 9000, so a number out of
    // range is dropped and not clamped.
    Write(path, "PXNUMERICDISP\ndecimal 100\nframewidth 9001\nPXNUMERICDISP\ndecimal 99\nframewidth 9000\n");
    OpenFile(path);
    const auto& list = form->RunPage()->CurrentSheet()->Instruments();
    ASSERT_EQ(list.size(), 2u);
    int v = 0;
    static_cast<TPXNumericDisp*>(list[0])->GetDecimal(v);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(list[0]->FrameWidth(), 6);
    static_cast<TPXNumericDisp*>(list[1])->GetDecimal(v);
    EXPECT_EQ(v, 99);
    EXPECT_EQ(list[1]->FrameWidth(), 9000);
}

} // namespace

namespace {

// The demo project that the README's start command opens: its sheets hold the instruments the
// channel plan of the demo device needs, every formula compiles, and values reach the displays.
TEST_F(ProjectTest, DemoProjectOpensAndShowsValues) {
    // The build supplies the macro as the directory of the test sources. The path climbs two
    // levels from there, so moving the test or the examples means changing it.
    const QString demo = QString(QT_TESTCASE_SOURCEDIR) + "/../../examples/demo.pnlx";
    OpenFile(demo);
    ASSERT_TRUE(messages.empty());
    TRunSheet* run = form->RunPage();
    ASSERT_EQ(run->SheetCount(), 2);
    EXPECT_EQ(run->TabBar()->Caption(0), "Tank");
    EXPECT_EQ(run->TabBar()->Caption(1), "Signals");

    // Section and formula of every instrument, sheet by sheet, in stacking order.
    using Row = std::pair<std::string, std::string>;
    const std::vector<std::vector<Row>> expected = {{{"PXANALOGDISP", "#1"},
                                                     {"PXBarGraph", "#1"},
                                                     {"PXNUMERICDISP", "#1"},
                                                     {"PXNUMERICDISP", "#1*5"},
                                                     {"PXNUMERICDISP", "#2"},
                                                     {"PXNUMERICDISP", "#3"},
                                                     {"PXLED", "#1>180"},
                                                     {"PXLED", "#1<20"},
                                                     {"PXLED", "#20"},
                                                     {"PXREMOTELABEL", "#25"},
                                                     {"PXTIMECHART", "#1"},
                                                     {"PXSWITCH", "#10"},
                                                     {"PXNUMERICOUT", "#12"},
                                                     {"PXNUMERICDISP", "#22"},
                                                     {"PXNUMERICDISP", "#20"},
                                                     {"PXBUTTON", "#11"}},
                                                    {{"PXXYCHART", "#5"},
                                                     {"PXTIMECHART", "#5"},
                                                     {"PXANALOGDISP", "#7"},
                                                     {"PXNUMERICDISP", "#4"},
                                                     {"PXMultiLED", "#4"},
                                                     {"PXSTRINGSEND", "#13"},
                                                     {"PXREMOTELABEL", "#26"},
                                                     {"PXFILEREC", "#1"}}};
    for (size_t s = 0; s < expected.size(); ++s) {
        std::vector<Row> found;
        // Parts of an instrument, such as the curves of a chart, stand in the same list as the
        // instruments themselves. They are left out so that the rows match what a user would count
        // on the sheet.
        for (TPXElement* e : run->Sheets()[s]->Instruments())
            if (!e->subElement)
                found.emplace_back(e->entrySet->Name(), e->Source());
        EXPECT_EQ(found, expected[s]) << "sheet " << s;
    }
    ASSERT_EQ(Ports().size(), 1u);
    auto* udp = dynamic_cast<TUDPPort*>(Ports()[0]);
    ASSERT_NE(udp, nullptr);
    EXPECT_EQ(udp->localAddress, "127.0.0.1");
    EXPECT_EQ(udp->remoteAddress, "127.0.0.1");
    // The recorder writes outside the project directory, so running the demo leaves the
    // checkout clean.
    const QByteArray text = Read(demo);
    EXPECT_TRUE(text.contains("file \"demo-record.csv\"")) << "recorder file";

    // Every formula compiles, and values sent by hand reach the displays.
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    // (Unused chart curves, control channels and slider outputs stay empty.)
    run->ForEachInstrument([](TPXElement* e) {
        // An instrument of its own must have a valid formula even if its source is empty; a part
        // is checked only once it has a source.
        if (!e->subElement || !e->Source().empty()) {
            EXPECT_TRUE(e->binding.formulaValid) << e->Denom() << " " << e->Source();
        }
    });
    bool forwarded = false;
    // Channel 1 feeds two displays: 42 is shown as 42.0cm by Level and, through #1*5, as 210l by
    // Volume. F marks a number and S a text, so channel 25 delivers FULL to the remote label.
    form->Terminal().ManualReceive("#1F42;", forwarded);
    form->Terminal().ManualReceive("#22F150;", forwarded);
    form->Terminal().ManualReceive("#25SFULL;", forwarded);
    run->Passes().Refresh();
    // Searches the first sheet by name and passes over instruments that share the name but are
    // neither of the two display classes. A missing display gives a readable text instead of a
    // null pointer, so the comparison fails with the name in it.
    auto shown = [&](const std::string& name) {
        for (TPXElement* e : run->Sheets()[0]->Instruments()) {
            if (e->Denom() != name)
                continue;
            if (auto* n = dynamic_cast<TPXNumericDisp*>(e))
                return n->ValueLabel()->text();
            if (auto* l = dynamic_cast<TPXRemoteLabel*>(e))
                return l->Label()->text();
        }
        return QString("(no display %1)").arg(QString::fromStdString(name));
    };
    EXPECT_EQ(shown("Level"), "42.0cm");
    EXPECT_EQ(shown("Volume"), "210l");
    EXPECT_EQ(shown("Set-point echo"), "150cm");
    EXPECT_EQ(shown("Status"), "FULL");

    // The demo is written exactly as the program writes projects.
    SaveAsFile(Path("demo.pnlx"));
    // The save takes place in run mode after values have arrived, so equal text also shows that
    // received values do not enter the project.
    EXPECT_EQ(Read(Path("demo.pnlx")), text);
}

} // namespace

// The display refresh period: chosen in the Extras menu, kept in the project only when it is not
// the default 400 ms, so a default project saves as before; a file's period is taken on load,
// an unknown one or none at all gives the default.
TEST_F(ProjectTest, RefreshPeriodFromTheMenuTravelsWithTheProject) {
    // The reference is used across several loads, so it relies on the run page keeping the same
    // object when a project is opened.
    TInstrumentPasses& passes = form->RunPage()->Passes();
    EXPECT_EQ(passes.RefreshPeriod(), 400);
    const QString plain = Path("plain.pnlx");
    SaveAsFile(plain);
    EXPECT_FALSE(Read(plain).contains("refreshPeriod"));

    QMenu* menu = form->RefreshMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<QString> texts;
    for (QAction* a : menu->actions())
        texts.push_back(a->text());
    EXPECT_EQ(texts, (std::vector<QString>{"alle 400 ms", "alle 200 ms", "alle 100 ms", "alle 50 ms",
                                           "alle 16 ms"}));
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    menu->actions()[4]->trigger();
    EXPECT_EQ(passes.RefreshPeriod(), 16);
    // The timer is checked besides the setting, since a period that was merely stored would not
    // change how often the displays are refreshed.
    EXPECT_EQ(passes.RefreshTimer().interval(), 16);
    EXPECT_TRUE(menu->actions()[4]->isChecked());
    EXPECT_FALSE(menu->actions()[0]->isChecked());

    const QString fast = Path("fast.pnlx");
    SaveAsFile(fast);
    const QByteArray text = Read(fast);
    EXPECT_TRUE(text.contains("consoleBackColor $00474747\nrefreshPeriod 16\n")) << text.toStdString();

    // Back to 400 ms first; otherwise the 16 expected after loading could be left over from the
    // menu.
    menu->actions()[0]->trigger();
    OpenFile(fast);
    EXPECT_EQ(passes.RefreshPeriod(), 16);
    EXPECT_TRUE(menu->actions()[4]->isChecked());
    const QString again = Path("again.pnlx");
    SaveAsFile(again);
    EXPECT_EQ(Read(again), text);

    QByteArray odd = text;
    // 17 is not among the periods in the menu. The period in force is still 16 here, so the 400
    // expected below cannot be a leftover.
    odd.replace("refreshPeriod 16", "refreshPeriod 17");
    const QString oddPath = Path("odd.pnlx");
    Write(oddPath, odd);
    OpenFile(oddPath);
    EXPECT_EQ(passes.RefreshPeriod(), 400);
    SaveAsFile(plain);
    EXPECT_FALSE(Read(plain).contains("refreshPeriod"));

    // A file without the key is a 400 ms project, whatever the last one chose.
    menu->actions()[4]->trigger();
    OpenFile(plain);
    EXPECT_EQ(passes.RefreshPeriod(), 400);
    EXPECT_TRUE(menu->actions()[0]->isChecked());
}
