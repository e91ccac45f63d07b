// The terminal and console pages: the character widget's cells and limits, the command list,
// the terminal port choice, channel 0 texts on the console, its record file, the status
// frames, and the monitored port's traffic over real loopback UDP sockets.
#include "gui/app_fixture.h"

#include "app/connection.h"
#include "app/console_page.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "app/term_box.h"
#include "app/terminal_page.h"
#include "document/project_files.h"
#include "document/settings.h"
#include "panel/run_sheet.h"
#include "protocol/fake_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"
#include "support/udp_peer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

// ---- character widget ----

TEST(TermBox, CellsShowControlPicturesAndTheHexCode) {
    struct TCase {
        char c;
        char16_t shown;
        const char* code;
    };
    const TCase cases[] = {
        {'\r', 0x240D, "0D"},   {'\n', 0x240A, "0A"}, {'\0', 0x2400, "00"}, {'\x1F', 0x241F, "1F"},
        {'\x7F', 0x2421, "7F"}, {'A', u'A', "41"},    {' ', u' ', "20"},    {'\xE4', 0xE4, "E4"},
    };
    TTermBox box;
    box.resize(400, 200);
    for (const TCase& c : cases) {
        box.AddChars(std::string_view(&c.c, 1));
    }
    ASSERT_EQ(box.Count(), int(std::size(cases)));
    for (int i = 0; i < box.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(box.At(i).byte, cases[i].c);
        EXPECT_EQ(box.At(i).isWide, cases[i].shown >= 0x2400);
        EXPECT_EQ(box.At(i).Shown(), QString(QChar(cases[i].shown)));
        EXPECT_EQ(box.At(i).Code(), cases[i].code);
    }

    // The carriage return's cell: a glyph above, the grey code band with the code below.
    QImage image = box.Area()->grab().toImage();
    const QRect cell = box.CellRect(0);
    EXPECT_EQ(cell, QRect(0, 0, TTermBox::kCellWidth, TTermBox::kLineHeight));
    auto darkPixels = [&](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return n;
    };
    const int bandTop = TTermBox::kLineHeight - TTermBox::kCodeBand;
    EXPECT_GT(darkPixels(QRect(0, 0, TTermBox::kCellWidth - 1, bandTop)), 3);
    EXPECT_GT(darkPixels(QRect(0, bandTop, TTermBox::kCellWidth - 1, TTermBox::kCodeBand - 1)), 3);
    EXPECT_EQ(image.pixelColor(0, bandTop), QColor(0xE0, 0xE0, 0xE0));
    // A line end does not break the line: the next byte has the next cell.
    EXPECT_EQ(box.CellRect(1).topLeft(), QPoint(TTermBox::kCellWidth, 0));
}

TEST(TermBox, KeepsAtMost200LinesAnd35000CharactersDroppingWholeFirstLines) {
    struct TCase {
        int areaCells; // cells per line
        int added;
        int kept;
    };
    const TCase cases[] = {
        {20, 20 * 250 + 7, 20 * 199 + 7}, // line limit: the partial last line counts
        {300, 40000, 34900},              // character limit, whole lines of 300
        {20, 20 * 200, 20 * 200},         // exactly 200 lines stay
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.areaCells);
        TTermBox box;
        box.resize(c.areaCells * TTermBox::kCellWidth + box.ScrollBar()->sizeHint().width() + 5, 300);
        box.show();
        ASSERT_EQ(box.PerLine(), c.areaCells);
        std::string data;
        for (int i = 0; i < c.added; ++i) {
            data.push_back(char('a' + i % 26));
        }
        // In batches, as the connection loop hands them over.
        for (std::size_t i = 0; i < data.size(); i += 999) {
            box.AddChars(std::string_view(data).substr(i, 999));
        }
        EXPECT_EQ(box.Count(), c.kept);
        EXPECT_LE(box.LineCount(), TTermBox::kMaxLines);
        // Whole lines went: the first kept byte starts a line of the original layout.
        const int first = c.added - c.kept;
        EXPECT_EQ(first % c.areaCells, 0);
        EXPECT_EQ(box.At(0).byte, data[std::size_t(first)]);
        EXPECT_EQ(box.At(box.Count() - 1).byte, data.back());
        // The newest line is visible.
        EXPECT_EQ(box.ScrollBar()->value(), box.ScrollBar()->maximum());
        EXPECT_TRUE(box.Area()->rect().intersects(box.CellRect(box.Count() - 1)));
        box.Clear();
        EXPECT_EQ(box.Count(), 0);
        EXPECT_EQ(box.LineCount(), 1);
        EXPECT_FALSE(box.ScrollBar()->isEnabled());
    }
}

// ---- console text rules ----

TEST(ConsoleText, ItemsSplitIntoLinesAtBackslashNAndCrLf) {
    struct TCase {
        const char* item;
        bool shown;
        const char* parts; // parts joined by "|", "/" for each new line
    };
    const TCase cases[] = {
        {"SEins\\nZwei", true, "Eins|/|Zwei"},
        {"F12,3", true, "12,3"},
        {"sa\r\nb", true, "a|/|b"},
        {"fx\\n", true, "x|/"},
        {"S\\n\\n", true, "/|/"},
        {"Sa\rb\nc\\", true, "a\rb\nc\\"}, // a lone CR, LF or backslash is text
        {"S", true, ""},
        {"Xabc", false, ""},
        {"", false, ""},
        {"#0SHallo", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.item);
        std::string got;
        auto add = [&](std::string_view s) {
            if (!got.empty())
                got += "|";
            got += s;
        };
        const bool shown = SplitConsoleItem(c.item, add, [&] { add("/"); });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(got, c.parts);
    }
}

// ---- pages in the main window ----

class ConsoleTerminalTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        term = form->TerminalSheet();
        cons = form->ConsoleSheet();
    }
    void TearDown() override {
        form->ProjectFiles()->FileLoad().SetProjectDirectory({});
        AppTest::TearDown();
    }

    TFakePort* AddFake(const char* name) { return new TFakePort(form->Terminal(), name); }
    void ClickCheck(QCheckBox* c) { QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2)); }
    void Receive(const QString& text) {
        form->Ribbon()->run.editSimulateRecv->setText(text);
        form->ManualReceive();
    }
    QStringList Lines() const {
        QStringList lines;
        for (QTextBlock b = cons->Memo()->document()->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }
    QString Row(int row) const {
        QTableWidget* list = term->CommandList();
        return list->item(row, 0)->text() + " [" + list->item(row, 1)->text() + "]";
    }
    TSettings& Settings() const { return form->ProjectFiles()->Settings(); }

    TTerminalSheet* term = nullptr;
    TConsoleSheet* cons = nullptr;
};

TEST_F(ConsoleTerminalTest, CommandListKeeps51RowsAndNumberingContinues) {
    for (int i = 1; i <= 52; ++i) {
        term->Term().MonitorCommand("'#" + std::to_string(i) + "F1;'", i % 2 == 0);
    }
    term->Term().MonitorCommand("", true); // not listed, not counted
    ClickCheck(form->Ribbon()->terminal.active);
    term->Update();
    QTableWidget* list = term->CommandList();
    ASSERT_EQ(list->rowCount(), TTerminalSheet::kMaxRows);
    EXPECT_EQ(Row(0), "2 | '#2F1;' [x]");
    EXPECT_EQ(Row(1), "3 | '#3F1;' []");
    EXPECT_EQ(Row(50), "52 | '#52F1;' [x]");
    EXPECT_EQ(term->CommandCounter(), 52);
    // The terminal's clear button empties the list and restarts the numbering.
    QTest::mouseClick(form->Ribbon()->terminal.clear, Qt::LeftButton);
    EXPECT_EQ(list->rowCount(), 0);
    term->ListCommand("'#7F1;'", false);
    EXPECT_EQ(Row(0), "1 | '#7F1;' []");
}

TEST_F(ConsoleTerminalTest, TerminalShowsOnlyTheChosenPortAndAnotherPortClearsIt) {
    TFakePort* a = AddFake("A");
    TFakePort* b = AddFake("B");
    ClickCheck(form->Ribbon()->terminal.active);
    ClickTab(TSheetSelect::kTerminal);
    QComboBox* ports = form->Ribbon()->terminal.port;
    ASSERT_EQ(ports->count(), 2);
    EXPECT_EQ(ports->itemText(0), "1: A");
    EXPECT_EQ(ports->itemText(1), "2: B");
    EXPECT_EQ(ports->currentIndex(), 0);
    EXPECT_TRUE(a->monitored());
    EXPECT_FALSE(b->monitored());

    ASSERT_TRUE(form->Connection()->Connect());
    a->MonitorRaw("x\r");
    a->HandleCommand("#0SHi;", true);
    b->MonitorRaw("yy");
    b->HandleCommand("#5F1;", true);
    form->Connection()->LoopTick();
    ASSERT_EQ(term->Box()->Count(), 2);
    EXPECT_EQ(term->Box()->At(1).Shown(), QString(QChar(0x240D)));
    ASSERT_EQ(term->CommandList()->rowCount(), 1);
    EXPECT_EQ(Row(0), "1 | '#0SHi;' []");

    trace.Clear();
    ports->setCurrentIndex(1);
    EXPECT_EQ(TraceCount("SelectedPort:0 ItemIndex:1"), 1);
    EXPECT_FALSE(a->monitored());
    EXPECT_TRUE(b->monitored());
    EXPECT_EQ(term->Box()->Count(), 0);
    EXPECT_EQ(term->CommandList()->rowCount(), 0);
    EXPECT_EQ(term->CommandCounter(), 0);
    a->MonitorRaw("zz");
    b->MonitorRaw("#");
    form->Connection()->LoopTick();
    ASSERT_EQ(term->Box()->Count(), 1);
    EXPECT_EQ(term->Box()->At(0).byte, '#');

    // Switching the terminal off leaves no port monitored; on again, the choice returns.
    ClickCheck(form->Ribbon()->terminal.active);
    EXPECT_FALSE(b->monitored());
    ClickCheck(form->Ribbon()->terminal.active);
    EXPECT_TRUE(b->monitored());

    // A removed port: the stored choice lies beyond the list and falls back to the first port.
    form->Connection()->Disconnect();
    delete b;
    ClickTab(TSheetSelect::kRun);
    ClickTab(TSheetSelect::kTerminal);
    ASSERT_EQ(ports->count(), 1);
    EXPECT_EQ(ports->currentIndex(), 0);
    EXPECT_TRUE(a->monitored());
    EXPECT_EQ(term->Term().SelectedPort(), 0);
}

TEST_F(ConsoleTerminalTest, StatusFramesFollowOptionsAndConnection) {
    AddFake("A");
    const QColor grey(0xB4, 0xB4, 0xB4), yellow(0xFF, 0xFF, 0x00), green(0x00, 0xFF, 0x00);
    const TRibbon::TTerminalPage& t = form->Ribbon()->terminal;
    const TRibbon::TConsolePage& c = form->Ribbon()->console;
    auto frames = [&] {
        return std::vector<QColor>{t.activeFrame->Color(), c.activeFrame->Color(), c.recordFrame->Color()};
    };
    EXPECT_EQ(frames(), (std::vector<QColor>{grey, grey, grey}));
    ClickCheck(t.active);
    ClickCheck(c.active);
    EXPECT_EQ(frames(), (std::vector<QColor>{yellow, yellow, grey}));
    ASSERT_TRUE(form->Connection()->Connect());
    EXPECT_EQ(frames(), (std::vector<QColor>{green, green, grey}));
    ClickCheck(c.active);
    EXPECT_EQ(frames(), (std::vector<QColor>{green, grey, grey}));
    form->Connection()->Disconnect();
    EXPECT_EQ(frames(), (std::vector<QColor>{yellow, grey, grey}));
    // The settings of a project set the boxes and the frames alike.
    bool on = true;
    Settings().SetConsoleRecActive(on);
    EXPECT_TRUE(c.record->isChecked());
    EXPECT_EQ(frames(), (std::vector<QColor>{yellow, grey, yellow}));
}

TEST_F(ConsoleTerminalTest, ChannelZeroTextsBecomeLinesWhileTheConsoleIsOn) {
    // Off: the text is not taken, so the manual receive counts it as not forwarded.
    Receive("#0SAus;");
    EXPECT_EQ(Lines(), QStringList({""}));
    EXPECT_EQ(cons->Memo()->placeholderText(), "Konsole") << "shown while empty, never part of the text";

    ClickCheck(form->Ribbon()->console.active);
    bool on = false;
    Settings().GetConsoleActive(on);
    EXPECT_TRUE(on); // the check box writes the setting back
    Receive("#0SZeile eins;");
    EXPECT_EQ(Lines(), QStringList({"Zeile eins"})) << "the first output starts the text";
    QTest::mouseClick(form->Ribbon()->console.clear, Qt::LeftButton);
    EXPECT_EQ(Lines(), QStringList({""}));
    Receive("#0SEins\\nZwei;");
    Receive("#0F12,3;");
    Receive("#5F1;"); // other channels do not reach the console
    EXPECT_EQ(Lines(), QStringList({"Eins", "Zwei12,3"}));

    // At most 201 lines: the oldest go.
    for (int i = 0; i < 250; ++i) {
        cons->Cons().TakeConsoleText("S" + std::to_string(i) + "\\n");
        if (i % 50 == 49)
            cons->Update(); // drained as the connection loop would; the buffer holds 99
    }
    const QStringList lines = Lines();
    EXPECT_EQ(lines.size(), TConsoleSheet::kMaxLines);
    EXPECT_EQ(lines.first(), "50");
    EXPECT_EQ(lines.last(), "");
    // The caret follows the newest text.
    EXPECT_TRUE(cons->Memo()->textCursor().atEnd());
}

TEST_F(ConsoleTerminalTest, RecordFileOpensOnConnectAndAppendsOnReconnect) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    form->ProjectFiles()->FileLoad().SetProjectDirectory(dir.path().toStdString() + "/");
    std::string name = "log.txt";
    Settings().SetConsoleRecFile(name);
    AddFake("A");
    const QString path = dir.filePath("log.txt");

    ClickCheck(form->Ribbon()->console.record);
    EXPECT_FALSE(QFile::exists(path)); // not connected: nothing opens
    EXPECT_EQ(TraceCount("File opened"), 0);
    // Recording alone takes channel 0 texts; disconnected they are shown only.
    Receive("#0Svorher;");

    ASSERT_TRUE(form->Connection()->Connect());
    EXPECT_EQ(TraceCount("File opened"), 1);
    Receive("#0SHallo\\nWelt;");
    form->Connection()->LoopTick();
    Receive("#0F1.5;"); // still buffered at the disconnect: written before the file closes
    form->Connection()->Disconnect();
    EXPECT_EQ(TraceCount("File closed"), 1);

    ASSERT_TRUE(form->Connection()->Connect());
    Receive("#0SNeu;");
    form->Connection()->Disconnect();

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QString header = R"(--- \d\d\.\d\d\.\d{4} \d\d:\d\d\.\d\d ---\n)";
    EXPECT_TRUE(
        QRegularExpression("^" + header + "Hallo\nWelt1.5\n" + header + "Neu$").match(text).hasMatch())
        << text.toStdString();
    EXPECT_EQ(TraceCount("File opened"), 2);
    EXPECT_EQ(TraceCount("File closed"), 2);
    EXPECT_TRUE(Lines().last().endsWith("Neu"));
    f.close();

    // A fresh window is a new program run: the first opening replaces the file.
    form.reset();
    form = std::make_unique<TMainForm>();
    form->Terminal().Ports().Clear();
    AddFake("A");
    form->ProjectFiles()->FileLoad().SetProjectDirectory(dir.path().toStdString() + "/");
    Settings().SetConsoleRecFile(name);
    bool on = true;
    Settings().SetConsoleRecActive(on);
    ASSERT_TRUE(form->Connection()->Connect());
    form->Connection()->Disconnect();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QRegularExpression("^" + header + "$").match(QString::fromUtf8(f.readAll())).hasMatch());
}

TEST_F(ConsoleTerminalTest, RecordFileNamesAndErrors) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString() + "/";
    form->ProjectFiles()->FileLoad().SetProjectDirectory(base);
    struct TCase {
        std::string name;
        std::string file; // expected file, empty: open error
    };
    const TCase cases[] = {
        {"rel.txt", base + "rel.txt"},
        {"", base + "record.dat"},
        {base + "abs.txt", base + "abs.txt"},
        {base + "missing/x.txt", ""},
        {base, ""}, // a directory
    };
    AddFake("A");
    bool on = true;
    Settings().SetConsoleRecActive(on);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        Settings().SetConsoleRecFile(name);
        EXPECT_EQ(cons->RecordPath(), c.name.empty()     ? base + "record.dat"
                                      : c.name[0] == '/' ? c.name
                                                         : base + c.name);
        trace.Clear();
        ASSERT_TRUE(form->Connection()->Connect());
        EXPECT_EQ(TraceCount(c.file.empty() ? "File open error" : "File opened"), 1);
        EXPECT_EQ(cons->Cons().RecordOpen(), !c.file.empty());
        // The console goes on without its file.
        Receive("#0Sx;");
        form->Connection()->Disconnect();
        EXPECT_EQ(TraceCount("File closed"), c.file.empty() ? 0 : 1);
        if (!c.file.empty()) {
            EXPECT_TRUE(QFile::exists(QString::fromStdString(c.file)));
        }
    }

    // A name leading out of the project's folder is written only after the user agreed; the
    // file there stays as it was.
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim.txt");
    {
        QFile v(victim);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("keep");
    }
    QStringList questions;
    form->RunPage()->Writes().ask = [&](const QString& path) {
        questions << path;
        return false;
    };
    std::string up = "../" + QDir(outside.path()).dirName().toStdString() + "/victim.txt";
    Settings().SetConsoleRecFile(up);
    ASSERT_TRUE(form->Connection()->Connect());
    EXPECT_FALSE(cons->Cons().RecordOpen());
    Receive("#0Sx;");
    form->Connection()->Disconnect();
    EXPECT_EQ(questions, QStringList{victim});
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "keep");

    // The file button stores the chosen name relative to the project directory, and does
    // nothing while the file is open.
    int asked = 0;
    cons->fileDialog = [&](QWidget*, const QString& title) {
        ++asked;
        EXPECT_EQ(title, "Datei");
        return QString::fromStdString(base + "chosen.txt");
    };
    QTest::mouseClick(form->Ribbon()->console.fileButton, Qt::LeftButton);
    std::string stored;
    Settings().GetConsoleRecFile(stored);
    EXPECT_EQ(stored, "chosen.txt");
    ASSERT_TRUE(form->Connection()->Connect());
    QTest::mouseClick(form->Ribbon()->console.fileButton, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // Switching recording off while connected closes the file.
    trace.Clear();
    ClickCheck(form->Ribbon()->console.record);
    EXPECT_EQ(TraceCount("File closed"), 1);
    EXPECT_FALSE(cons->Cons().RecordOpen());
    ClickCheck(form->Ribbon()->console.record);
    EXPECT_TRUE(cons->Cons().RecordOpen());
}

TEST_F(ConsoleTerminalTest, ColoursAndFontFollowSettingsAndDialogs) {
    const TRibbon::TConsolePage& r = form->Ribbon()->console;
    QPlainTextEdit* memo = cons->Memo();
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0xEC));
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0x47, 0x47, 0x47));
    EXPECT_EQ(r.fontColor->Color(), QColor(0xFF, 0xFF, 0xEC));
    EXPECT_EQ(r.backColor->Color(), QColor(0x47, 0x47, 0x47));
    EXPECT_EQ(memo->font().styleHint(), QFont::TypeWriter);

    // A project's settings.
    TFLFont font{"DejaVu Serif", 15, 0x0000FF, true, false, false, false};
    Settings().SetConsoleFont(font);
    uint32_t back = 0xFFFFFF;
    Settings().SetConsoleBackColor(back);
    EXPECT_EQ(memo->font().family(), "DejaVu Serif");
    EXPECT_EQ(memo->font().pointSize(), 15);
    EXPECT_TRUE(memo->font().bold());
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(0xFF, 0, 0));
    EXPECT_EQ(r.fontColor->Color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(memo->palette().color(QPalette::Base), Qt::white);

    // The swatches and the font button, with the dialogs answered here.
    std::vector<uint32_t> offered;
    cons->colorDialog = [&](QWidget*, uint32_t& c) {
        offered.push_back(c);
        c = 0x00FF00;
        return true;
    };
    cons->fontDialog = [](QWidget*, TFLFont& f) {
        f.name = "DejaVu Sans Mono";
        f.size = 9;
        return true;
    };
    QTest::mouseClick(r.fontColor, Qt::LeftButton);
    QTest::mouseClick(r.backColor, Qt::LeftButton);
    EXPECT_EQ(offered, (std::vector<uint32_t>{0x0000FF, 0xFFFFFF}));
    QTest::mouseClick(r.fontButton, Qt::LeftButton);
    TFLFont now;
    Settings().GetConsoleFont(now);
    Settings().GetConsoleBackColor(back);
    EXPECT_EQ(now.name, "DejaVu Sans Mono");
    EXPECT_EQ(now.color, 0x00FF00u); // the font dialog keeps the colour
    EXPECT_EQ(back, 0x00FF00u);
    EXPECT_EQ(memo->font().pointSize(), 9);
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0, 0xFF, 0));
    EXPECT_EQ(r.backColor->Color(), QColor(0, 0xFF, 0));

    // A cancelled dialog changes nothing.
    cons->colorDialog = [](QWidget*, uint32_t& c) {
        c = 0x123456;
        return false;
    };
    QTest::mouseClick(r.backColor, Qt::LeftButton);
    Settings().GetConsoleBackColor(back);
    EXPECT_EQ(back, 0x00FF00u);
}

// ---- real ports ----

TEST_F(ConsoleTerminalTest, OnlyTheChosenUdpPortsBytesReachTheTerminal) {
    TUdpPeer peerA, peerB;
    auto udp = [&](const TUdpPeer& peer) {
        auto* p = new TUDPPort(form->Terminal());
        p->localAddress = "127.0.0.1";
        p->localPort = "0";
        p->remoteAddress = "127.0.0.1";
        p->remotePort = peer.PortText();
        return p;
    };
    TUDPPort* a = udp(peerA);
    TUDPPort* b = udp(peerB);
    ClickCheck(form->Ribbon()->terminal.active);
    ClickCheck(form->Ribbon()->console.active);
    ClickTab(TSheetSelect::kTerminal);
    form->Ribbon()->terminal.port->setCurrentIndex(1);
    ASSERT_TRUE(form->Connection()->Connect());

    peerA.SendTo(a->BoundPort(), "#0SvonA;");
    peerB.SendTo(b->BoundPort(), "#0SvonB;\r");
    // The event loop runs meanwhile, and with it the connection loop.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return term->Box()->Count() == 10 && term->CommandList()->rowCount() == 1 &&
                   Lines().join("").contains("vonA");
        },
        10000));
    EXPECT_EQ(Row(0), "1 | '#0SvonB;' [x]"); // the console took it
    std::string shown;
    for (int i = 0; i < term->Box()->Count(); ++i)
        shown.push_back(term->Box()->At(i).byte);
    EXPECT_EQ(shown, "#0SvonB;\r|"); // the datagram ends with its boundary mark
    EXPECT_EQ(term->Box()->At(8).Shown(), QString(QChar(0x240D)));
    EXPECT_TRUE(Lines().join("").contains("vonB"));
    form->Connection()->Disconnect();
}

} // namespace
