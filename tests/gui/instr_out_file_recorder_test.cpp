/*
 * Tests the file recorder from the outside: text deliveries go in through the terminal, and the
 * checks read back the files in a temporary project folder, the recorder's fault and colour, the
 * collected notices and the trace counts. A recording runs from Connect, which compiles and opens
 * the file, through deliveries that add rows, to Disconnect, which writes what is left and closes
 * it. Ordinals and elapsed time run on over reconnects until the values are cleared. The
 * RecordText tests call the text helpers directly and need no panel, only a fixed time zone. One
 * test hands a finished file to a Python script to prove that a foreign reader understands it.
 */
#include "gui/instr_out_fixture.h"
#include "instruments/file_recorder/file_recorder.h"
#include "instruments/file_recorder/record_text.h"
#include "panel/plain_text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Gives each test a project folder of its own. The page goes in TearDown, while the folder and the
// notice list are still alive, because those members are destroyed only with the fixture.
class RecorderTest : public OutputTest {
protected:
    // The base set-up runs first, and the project's own directory is saved before it is replaced,
    // so that TearDown can put it back.
    void SetUp() override {
        OutputTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedDirectory = project.ProjectDirectory();
        project.SetProjectDirectory(dir.path().toStdString() + "/");
    }
    // The base class disconnects and drops the page first, so recorders finish while the project
    // still points at the temporary folder.
    void TearDown() override {
        OutputTest::TearDown();
        project.SetProjectDirectory(savedDirectory);
    }

    // The list must not be empty: its first entry becomes the instrument's main source, which is
    // column 1. The arguments are taken by value because the setters want variables they can refer
    // to, not literals.
    TPXFileRec* NewRecorder(std::vector<std::string> columns, std::string file = "rec.dat") {
        auto* r = Add<TPXFileRec>(columns.front());
        int qty = int(columns.size());
        r->SetChannelQty(qty);
        // Column numbers count from 1 and the list from 0. With {"#5", "#6"} the loop runs once,
        // for i = 2, and sets column 2 to columns[1], "#6".
        for (int i = 2; i <= qty; ++i)
            r->SetColumnSource(i, columns[size_t(i - 1)]);
        r->SetFile(file);
        return r;
    }
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    // The path as the recorder names it: with the folder's links resolved.
    std::string RealPath(const std::string& name) const {
        return QFileInfo(dir.path()).canonicalFilePath().toStdString() + "/" + name;
    }
    // Reads in binary mode, so the bytes are compared as they were written. A missing file gives
    // an empty string, which then fails the comparison rather than stopping the test.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The file's lines with every date and time header replaced by "HEADER".
    std::vector<std::string> FileLines(const std::string& name) const {
        // Only a line that matches as a whole is replaced, so a record row that merely contains a
        // date would stay visible in a comparison.
        static const std::regex header(R"(--- \d\d\.\d\d\.\d{4} \d\d:\d\d\.\d\d ---)");
        std::vector<std::string> lines;
        std::stringstream s(Read(name));
        for (std::string line; std::getline(s, line);)
            lines.push_back(std::regex_match(line, header) ? "HEADER" : line);
        return lines;
    }
    static void Set(TPXFileRec* r, bool ordinal, bool timestamp, bool csv) {
        r->SetOrdinal(ordinal);
        r->SetTimestamp(timestamp);
        r->SetCsvFile(csv);
    }
    // The files kept beside stem.ext when a recording started anew, in name order.
    std::vector<std::string> Kept(const QString& stem, const QString& ext) const {
        // The pattern needs a part between stem and extension: for "rec" and "csv" it finds
        // rec.2026-01-02T03-04-05.csv but not rec.csv itself. With the date written from year down
        // to second, name order is also time order.
        std::vector<std::string> names;
        for (const QString& n : QDir(dir.path()).entryList({stem + ".*." + ext}, QDir::Files, QDir::Name))
            names.push_back(n.toStdString());
        return names;
    }
    // What the recorders tell the user, collected instead of shown.
    void CollectNotices() {
        page->SetTell([this](const QString& text) { told.push_back(text.toStdString()); });
    }
    // The system's own words for an error number, so that the checks for a reason hold in whatever
    // wording the platform uses.
    static std::string SystemText(int error) { return std::system_category().message(error); }

    QTemporaryDir dir;
    std::string savedDirectory;
    std::vector<std::string> told;
};

using Lines = std::vector<std::string>;

// Walks one file through three connections: the first sets a foreign file aside, the second
// appends, and the third starts anew because the values were cleared in between.
TEST_F(RecorderTest, StartsAFileOnFirstConnectAppendsLaterAndStartsAgainAfterClearValues) {
    CollectNotices();
    std::ofstream(Path("rec.csv")) << "old content\n";
    auto* r = NewRecorder({"#5", "#6"}, "rec.csv");
    Set(r, true, false, true);
    Connect();
    // The file that was there is kept beside the new one, under a name with its date and time.
    std::vector<std::string> kept = Kept("rec", "csv");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(rec\.\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.csv)")))
        << kept[0];
    EXPECT_EQ(Read(kept[0]), "old content\n");
    ASSERT_EQ(told.size(), 1u) << "said once";
    EXPECT_NE(told[0].find(kept[0]), std::string::npos) << told[0];
    EXPECT_TRUE(r->FileOpen());
    EXPECT_EQ(r->OpenPath(), Path("rec.csv"));
    // Only column 1 triggers a row. The text is kept as the latest value of column 2 and appears
    // with the next delivery on #5.
    Receive("#6SHallo;");
    EXPECT_EQ(FileLines("rec.csv"), (Lines{"sep=;", "HEADER"})) << "column 2 alone writes nothing";
    Receive("#5F12,3;");
    // Flushed by the refresh pass, before any disconnect.
    EXPECT_EQ(FileLines("rec.csv"), (Lines{"sep=;", "HEADER", "1;12.3;Hallo"}));
    Disconnect();
    EXPECT_FALSE(r->FileOpen());

    Connect();
    // The text on #5 writes row 2 with the "Hallo" still held in column 2. #6F2 only replaces that
    // value, and the last delivery writes row 3 with it. The second connection adds its own header
    // but no second "sep=;" line.
    for (const char* c : {"#5SText;", "#6F2;", "#5F-1E-7;"})
        Receive(c);
    Disconnect();
    const Lines first{"sep=;", "HEADER", "1;12.3;Hallo", "HEADER", "2;Text;Hallo", "3;-1E-7;2"};
    EXPECT_EQ(FileLines("rec.csv"), first);
    EXPECT_EQ(Kept("rec", "csv").size(), 1u) << "appending keeps nothing aside";

    // Clearing also resets column 2, hence the 0 in the row below, and makes the next connection
    // start a new file instead of appending.
    page->Passes().ClearValues();
    Connect();
    Receive("#5F7;");
    Disconnect();
    EXPECT_EQ(FileLines("rec.csv"), (Lines{"sep=;", "HEADER", "1;7;0"})) << "a new file, numbering from 1";
    // Both earlier files are kept, in the order they were written.
    kept = Kept("rec", "csv");
    // Both files may be set aside within the same second, so the second one must still get a name
    // of its own that sorts behind the first.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(Read(kept[0]), "old content\n");
    EXPECT_EQ(FileLines(kept[1]), first);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(TraceCount("File opened"), 3);
    EXPECT_EQ(TraceCount("File closed"), 3);
}

// Runs the same two deliveries through different switch settings. Column 2 has no formula and
// stays an empty field, which shows as two separators in a row: "12.3  x" with blanks, "12.3;;x"
// as CSV.
TEST_F(RecorderTest, LineForms) {
    struct Case {
        bool ordinal, timestamp, csv;
        const char* line; // "T" stands for the time stamp
    } cases[] = {
        {true, false, false, "1 12.3  x"}, {false, false, false, "12.3  x"},  {false, false, true, "12.3;;x"},
        {true, true, true, "1;T;12.3;;x"}, {false, true, false, "T 12.3  x"},
    };
    int n = 0;
    for (auto c : cases) {
        const std::string file = "form" + std::to_string(++n) + ".dat";
        auto* r = NewRecorder({"#5", "", "#7"}, file);
        Set(r, c.ordinal, c.timestamp, c.csv);
        Connect();
        Receive("#7Sx;");
        Receive("#5F12,3;");
        Disconnect();
        Lines lines = FileLines(file);
        // A CSV file starts with the "sep=;" line, so it has three lines where the plain form has
        // the header and the row only.
        ASSERT_EQ(lines.size(), c.csv ? 3u : 2u) << c.line;
        std::string expected = c.line;
        // The real stamp is cut out of the written line at the position of the T and put into the
        // expectation. For "1;T;12.3;;x" t is 2, so a line "1;0.00;12.3;;x" yields the stamp
        // "0.00".
        const size_t t = expected.find('T');
        if (t != std::string::npos) {
            // Elapsed seconds with two decimals, a point as separator.
            const std::string got = lines.back();
            const size_t end = got.find(c.csv ? ';' : ' ', t);
            const std::string stamp = got.substr(t, end - t);
            EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d+\.\d\d)"))) << got;
            // This test runs on the real clock, so the stamp can only be bounded, not compared.
            EXPECT_LT(std::stod(stamp), 5.0) << got;
            expected.replace(t, 1, stamp);
        }
        EXPECT_EQ(lines.back(), expected);
        // Without this the recorder would stay on the sheet, open its file again at the next
        // Connect and record the next case's values too.
        delete r;
    }
}

// The clock counts milliseconds. The first row comes 120 ms after the start, 0.12. The connection
// ends at 150 ms, and the second row comes 40 ms into the next one, so it is stamped 150 + 40 =
// 190 ms, 0.19.
TEST_F(RecorderTest, ElapsedTimeContinuesOverReconnects) {
    auto* r = NewRecorder({"#5"}, "time.dat");
    Set(r, false, true, false);
    int64_t now = 50'000;
    r->SetClock([&now] { return now; });
    Connect();
    now += 120;
    Receive("#5F1;");
    now += 30;
    Disconnect();
    now += 300'000; // time between connections does not count
    Connect();
    now += 40;
    Receive("#5F2;");
    Disconnect();
    // The clock refers to a local variable, while the recorder lives on until TearDown, so it must
    // be taken away before the test returns.
    r->SetClock({});
    EXPECT_EQ(FileLines("time.dat"), (Lines{"HEADER", "0.12 1", "HEADER", "0.19 2"}));
}

TEST_F(RecorderTest, FileNamesResolveAgainstTheProjectDirectory) {
    // An empty name falls back to record.dat, an absolute name ignores the folder, a missing slash
    // is added after the folder, and ".." is left in the path as it stands.
    struct Case {
        const char *name, *dir, *path;
    } cases[] = {
        {"", "/p/", "/p/record.dat"},
        {"rec.dat", "/p/", "/p/rec.dat"},
        {"sub/rec.dat", "/p/", "/p/sub/rec.dat"},
        {"/abs/x", "/p/", "/abs/x"},
        {"/abs/x.dat", "", "/abs/x.dat"},
        {"rec.dat", "", "rec.dat"},
        {"rec", "/p", "/p/rec"},
        {"../up.dat", "/p/", "/p/../up.dat"},
    };
    for (auto c : cases)
        EXPECT_EQ(TPXFileRec::ResolveFileName(c.name, c.dir), c.path) << c.name << " in " << c.dir;

    auto* r = NewRecorder({"#5"}, "");
    Connect();
    EXPECT_EQ(r->OpenPath(), Path("record.dat"));
    Disconnect();
    // A connection without any delivery still leaves its header in the file.
    EXPECT_EQ(FileLines("record.dat"), Lines{"HEADER"});
}

// A file that cannot be opened marks the recorder as a formula that does not compile would, and its
// tooltip and the notice name the file and the reason, once per connection.
TEST_F(RecorderTest, AFileThatCannotBeOpenedIsMarkedAndSaidAndTheProgramGoesOn) {
    CollectNotices();
    // A folder in the name that is a regular file stops the write even for root.
    std::ofstream(Path("blocker")) << "x";
    const struct {
        const char* file;
        int error;
    } cases[] = {{"missing/dir/rec.dat", ENOENT}, {"blocker/rec.dat", ENOTDIR}};
    auto* r = NewRecorder({"#5"});
    // Listens to the same channel as the failing recorder, to show that one recorder's fault does
    // not hold up another.
    NewRecorder({"#5"}, "good.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string file = c.file;
        r->SetFile(file);
        // Notices are counted for each connection, so those of the previous case must go first.
        told.clear();
        Connect();
        EXPECT_FALSE(r->FileOpen());
        const std::string fault = r->Fault().toStdString();
        EXPECT_NE(fault.find(c.file), std::string::npos) << fault;
        EXPECT_NE(fault.find(SystemText(c.error)), std::string::npos) << fault;
        EXPECT_EQ(r->PenColor(), px_color::kCompileInvalid);
        EXPECT_EQ(r->toolTip(), PlainTip(r->Fault()));
        // Exactly one notice, with the same words as the fault. The fifty deliveries that follow
        // must not find an open file either.
        EXPECT_EQ(told, std::vector<std::string>{fault});
        for (int i = 0; i < 50; ++i)
            Receive("#5F1;");
        Disconnect();
        EXPECT_EQ(r->PenColor(), px_color::kCompileInvalid) << "the mark stays after the connection";
    }
    EXPECT_EQ(TraceCount("File open error"), 2);
    // Two connections with one header and fifty rows each: 2 * (1 + 50) = 102 lines.
    EXPECT_EQ(FileLines("good.dat").size(), 102u) << "other recorders go on";

    // A named pipe is not a record file: refused at once, without waiting for a reader.
    ASSERT_EQ(mkfifo(Path("pipe.dat").c_str(), 0600), 0);
    std::string pipe = "pipe.dat";
    r->SetFile(pipe);
    Connect();
    EXPECT_FALSE(r->FileOpen());
    EXPECT_NE(r->Fault().toStdString().find("pipe.dat"), std::string::npos);
    EXPECT_EQ(TraceCount("File open error"), 3);
    Receive("#5F1;");
    Disconnect();
    // Mended, the next connection writes, and the mark and the words go.
    ASSERT_EQ(::unlink(Path("pipe.dat").c_str()), 0);
    Connect();
    EXPECT_TRUE(r->FileOpen());
    EXPECT_EQ(r->Fault(), "");
    EXPECT_EQ(r->toolTip(), "");
    EXPECT_EQ(r->PenColor(), r->FrameColor());
    Disconnect();
}

// The disk fills up (here: the file size limit) while recording: the recorder stops, is marked
// and says which file and why.
TEST_F(RecorderTest, AWriteThatFailsWhileRecordingIsMarkedAndSaid) {
    CollectNotices();
    auto* r = NewRecorder({"#5"}, "full.dat");
    Connect();
    ASSERT_TRUE(r->FileOpen());
    // The limit is set relative to the size the file has now, because it applies to the whole file
    // and not to the bytes still to come.
    struct stat st {};
    ASSERT_EQ(::stat(Path("full.dat").c_str(), &st), 0);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which is the error the recorder has to report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, since a process may raise that again up to the hard one. A
    // row such as "1 123456789" takes 12 bytes with its line end, so the hundred rows of the loop
    // are far more than the 100 bytes allowed.
    small.rlim_cur = rlim_t(st.st_size) + 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (int i = 0; i < 100 && r->FileOpen(); ++i)
        Receive("#5F123456789;");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler hold for the whole process, so both are put back before the checks and
    // before other tests write files.
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(r->FileOpen());
    EXPECT_EQ(TraceCount("File write error"), 1);
    const std::string fault = r->Fault().toStdString();
    // The fault names the file through its resolved folder, which differs from the plain path
    // where the temporary folder is reached over a link.
    EXPECT_NE(fault.find(RealPath("full.dat")), std::string::npos) << fault;
    EXPECT_NE(fault.find(SystemText(EFBIG)), std::string::npos) << fault;
    EXPECT_EQ(told, std::vector<std::string>{fault});
    EXPECT_EQ(r->PenColor(), px_color::kCompileInvalid);
    EXPECT_EQ(r->toolTip(), PlainTip(r->Fault()));
    // The recorder has given up the file, so a further value must bring neither a new attempt to
    // write nor a second notice.
    Receive("#5F1;");
    Disconnect();
    EXPECT_EQ(told.size(), 1u) << "said once";
}

// A project file names the recorder's file. Inside the project's folder it is written as before;
// anywhere else (an absolute name, "..", a link or a linked folder leading out) only after the
// user agreed to that real file, and until then the file is untouched.
TEST_F(RecorderTest, WritesOutsideTheProjectFolderOnlyAfterTheUserAgreed) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const std::string victim = outside.filePath("victim.txt").toStdString();
    const std::string kept = "keep me\n";
    std::ofstream(victim) << kept;
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(victim.c_str(), Path("link.csv").c_str()), 0);
    ASSERT_EQ(::symlink(outside.path().toStdString().c_str(), Path("linkdir").c_str()), 0);
    // Leads to the file by way of the common parent, because both temporary folders are created
    // side by side. Prefixed with "sub/../" it enters a folder, comes back, and only then leaves
    // the project.
    const std::string up = "../" + QDir(outside.path()).dirName().toStdString() + "/victim.txt";
    struct TCase {
        std::string file;
        bool asks;
    };
    const TCase cases[] = {
        {"inside.csv", false}, {"sub/../inside2.csv", false}, {victim, true}, {"sub/../" + up, true},
        {"link.csv", true},    {"linkdir/victim.txt", true},
    };
    std::vector<QString> questions;
    // Refuses each request and notes the path asked about, so the cases can check both whether a
    // question came and which file it named.
    page->Writes().ask = [&](const QString& path) {
        questions.push_back(path);
        return false;
    };
    auto* r = NewRecorder({"#5"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        questions.clear();
        std::string file = c.file;
        r->SetFile(file);
        // Starts the numbering again for each case, so that the row expected below is "1 7"
        // whichever case runs.
        r->ResetValue();
        Connect();
        EXPECT_EQ(r->FileOpen(), !c.asks);
        Receive("#5F7;");
        Disconnect();
        if (c.asks) {
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0].toStdString(), victim) << "the question names the real file";
            std::ifstream in(victim);
            // The contents are compared, not just the size: a refused recorder must neither
            // truncate nor append, nor set the file aside.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
        } else {
            EXPECT_TRUE(questions.empty());
            EXPECT_EQ(FileLines(file).back(), "1 7");
        }
    }

    // Agreed once, remembered in the user's settings: another session writes it unasked.
    QSettings store(dir.filePath("user.ini"), QSettings::IniFormat);
    page->Writes().SetStore(&store);
    page->Writes().ask = [&](const QString& path) {
        questions.push_back(path);
        return true;
    };
    questions.clear();
    std::string absolute = victim;
    r->SetFile(absolute);
    Connect();
    EXPECT_TRUE(r->FileOpen());
    Disconnect();
    EXPECT_EQ(questions.size(), 1u);
    // A second guard that shares only the settings with the first stands for the next session. It
    // has no question handler, so a path it does not know yields the empty string, while a
    // permitted one yields the path to write.
    TWriteGuard next;
    next.SetStore(&store);
    EXPECT_EQ(next.Permit(victim, dir.path().toStdString() + "/"), victim);
    EXPECT_EQ(next.Permit(outside.filePath("other.txt").toStdString(), dir.path().toStdString() + "/"), "")
        << "only the file agreed to";
    // A file the user picked in a dialog is written without a question.
    next.Chosen(outside.filePath("picked.txt").toStdString());
    EXPECT_EQ(next.Permit(outside.filePath("picked.txt").toStdString(), dir.path().toStdString() + "/"),
              outside.filePath("picked.txt").toStdString());
}

// Three recorders cover the compile states: one broken column marks the whole recorder invalid,
// empty columns beside a valid one do no harm, and a recorder with no formula at all shows silver.
TEST_F(RecorderTest, InvalidColumnStopsCollectingWhileTheCompileStateIsShown) {
    auto* r = NewRecorder({"#5", "#6+", ""}, "inv.dat");
    auto* ok = NewRecorder({"#5", "", "#6"}, "ok.dat");
    auto* empty = NewRecorder({"", ""}, "empty.dat");
    page->EnterRunMode();
    Compile();
    page->Passes().ShowCompileState();
    EXPECT_EQ(r->PenColor(), px_color::kCompileInvalid);
    EXPECT_EQ(ok->PenColor(), px_color::kCompileValid);
    EXPECT_EQ(empty->PenColor(), px_color::kSilver);
    EXPECT_FALSE(r->binding.formulaValid);
    // The steps of Connect() without its compile, so that the stream starts on the very state that
    // was just shown.
    terminal.SetConnected(true);
    port->Connect();
    page->Passes().StreamStart();
    Receive("#5F1;");
    Disconnect();
    // The file is opened in spite of the broken column 2, but no row is collected.
    EXPECT_EQ(FileLines("inv.dat"), Lines{"HEADER"});
    // Column 3 has received nothing yet: an empty field.
    EXPECT_EQ(FileLines("ok.dat"), (Lines{"HEADER", "1 1  "}));
}

TEST_F(RecorderTest, ChannelQtyAndFileSection) {
    auto* r = NewRecorder({"#5"});
    // The count is kept within 1 to 10, and the setter writes the stored value back into its
    // argument: 12 comes back as 10. The last case leaves the count at 3, on which the file
    // section below relies.
    struct Case {
        int in, stored;
    } cases[] = {{0, 1}, {12, 10}, {-1, 1}, {3, 3}};
    for (auto c : cases) {
        int v = c.in;
        r->SetChannelQty(v);
        EXPECT_EQ(v, c.stored);
        EXPECT_EQ(r->ChannelQty(), c.stored);
    }
    std::string f3 = "#3", f4 = "#4";
    r->SetColumnSource(3, f3);
    r->SetColumnSource(4, f4); // beyond the count: kept, not written
    EXPECT_EQ(r->hideInRun, true);
    EXPECT_EQ(r->Denom(), "Rekorder");
    const std::string text = Section(*r);
    EXPECT_EQ(text,
              "PXFILEREC\ndenom \"Rekorder\"\nchannelQty 3\nsource \"#5\"\nsource2 \"\"\nsource3 \"#3\"\n"
              "showDenom true\nshowSource true\nposition x=0 y=0\nsize x=120 y=40\nfile \"rec.dat\"\n"
              "ordinal true\ntimestamp false\ncsvfile false\nhideInRun true\n");
    OutputFiles().LoadText(text, &loadContext);
    // Loading adds a new instrument behind the existing one. Had the section been rejected, the
    // search would find r again, which the next check rules out.
    auto* loaded = Last<TPXFileRec>();
    ASSERT_NE(loaded, r);
    std::string col;
    loaded->GetColumnSource(3, col);
    EXPECT_EQ(col, "#3");
    // The label joins the sources within the count and skips empty ones: column 2 is empty and
    // column 4 lies beyond the count of 3.
    EXPECT_EQ(r->SourceLabel()->text(), "#5, #3");
}

// The recorder is deleted while the connection is still open, so its destructor is the last chance
// to write the pending row.
TEST_F(RecorderTest, DestroyingAnOpenRecorderWritesAndClosesItsFile) {
    auto* r = NewRecorder({"#5"}, "gone.dat");
    Connect();
    bool forwarded = false;
    terminal.ManualReceive("#5F9;", forwarded); // collected, not yet written
    delete r;
    EXPECT_EQ(FileLines("gone.dat"), (Lines{"HEADER", "1 9"}));
}

// A refresh has two halves: UpdateDisplay takes the collected rows over, FinishDisplay writes
// them. Deliveries may arrive between the two, and no row may be lost, doubled or moved.
TEST_F(RecorderTest, RowsCollectedWhileTheRefreshPassWritesFollowInOrder) {
    auto* r = NewRecorder({"#5"}, "order.dat");
    Connect();
    bool forwarded = false;
    terminal.ManualReceive("#5F1;", forwarded);
    terminal.ManualReceive("#5F2;", forwarded);
    r->UpdateDisplay();                         // the pass takes the rows over under the lock ...
    terminal.ManualReceive("#5F3;", forwarded); // ... and a delivery comes before they are written
    r->FinishDisplay();
    EXPECT_EQ(FileLines("order.dat"), (Lines{"HEADER", "1 1", "2 2"}));

    r->UpdateDisplay();
    terminal.ManualReceive("#5F4;", forwarded);
    // Row 3 is already taken, so this second call must not replace it with row 4. Rows 4 and 5
    // stay collected, and FinishDisplay writes row 3 alone.
    r->UpdateDisplay(); // rows taken but not yet written stay taken
    terminal.ManualReceive("#5F5;", forwarded);
    r->FinishDisplay();
    EXPECT_EQ(FileLines("order.dat"), (Lines{"HEADER", "1 1", "2 2", "3 3"}));

    r->UpdateDisplay();
    Disconnect(); // writes the taken rows, then the rest
    EXPECT_EQ(FileLines("order.dat"), (Lines{"HEADER", "1 1", "2 2", "3 3", "4 4", "5 5"}));
}

// The process's time zone for one scope (a POSIX rule, so no zone files are needed).
class TimeZone {
public:
    explicit TimeZone(const char* rule) {
        // The value is copied into a string before setenv, which may invalidate the pointer that
        // getenv returned. An unset variable leaves saved_ empty, and the destructor then removes
        // TZ instead of setting it to an empty text.
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
        ::setenv("TZ", rule, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> saved_;
};

// Central European time: daylight saving from the last Sunday of March, 01:00 UTC.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Independent of the process's zone, so it may be called before or after a TimeZone is set.
int64_t UtcMs(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

TEST(RecordText, IsoLocalTimeHasTheOffsetInForceAtThatMoment) {
    // The moment -1 checks rounding towards the past: it belongs to second -1 with 999 ms. The two
    // March cases lie one millisecond apart, yet the local clock jumps from 01:59:59.999 to 03:00
    // and the offset from one hour to two.
    struct Case {
        const char* tz;
        int64_t ms;
        const char* text;
    } cases[] = {
        {"UTC0", 0, "1970-01-01T00:00:00.000+00:00"},
        {"UTC0", -1, "1969-12-31T23:59:59.999+00:00"},
        {kCentralEurope, UtcMs(2026, 12, 18, 9, 15, 2, 125), "2026-12-18T10:15:02.125+01:00"},
        {kCentralEurope, UtcMs(2026, 3, 29, 0, 59, 59, 999), "2026-03-29T01:59:59.999+01:00"},
        {kCentralEurope, UtcMs(2026, 3, 29, 1, 0, 0, 0), "2026-03-29T03:00:00.000+02:00"},
        {"EST5EDT,M3.2.0,M11.1.0", UtcMs(2026, 1, 15, 5, 0, 0, 7), "2026-01-15T00:00:00.007-05:00"},
        {"IST-5:30", UtcMs(2026, 6, 1, 0, 0, 0, 1), "2026-06-01T05:30:00.001+05:30"},
        {"NST3:30", UtcMs(2026, 6, 1, 0, 0, 0, 0), "2026-05-31T20:30:00.000-03:30"},
    };
    for (const auto& c : cases) {
        TimeZone zone(c.tz);
        // The text in front checks that the helper appends to the line and does not replace it.
        std::string line = "x;";
        AppendIsoLocalTime(line, c.ms);
        EXPECT_EQ(line, std::string("x;") + c.text) << c.tz << " " << c.ms;
    }
}

TEST(RecordText, FieldsAreQuotedOnlyWhenAReaderNeedsIt) {
    // A field is quoted if it contains the separator in use, a quote or a line break, and quotes
    // inside are doubled. So a formula with semicolons is quoted in a CSV line but not in a
    // blank-separated one, and a single quote character becomes four.
    struct Case {
        const char* text;
        char sep;
        const char* field;
    } cases[] = {
        {"#5", ';', "#5"},
        {"", ';', ""},
        {"if(#2>50;1;0)", ';', "\"if(#2>50;1;0)\""},
        {"if(#2>50;1;0)", ' ', "if(#2>50;1;0)"},
        {"two words", ' ', "\"two words\""},
        {"two words", ';', "two words"},
        {"say \"hi\"", ';', "\"say \"\"hi\"\"\""},
        {"\"", ' ', "\"\"\"\""},
        {"a,b", ';', "a,b"},
        {"line\nend", ';', "\"line\nend\""},
        {"cr\rend", ' ', "\"cr\rend\""},
    };
    for (const auto& c : cases) {
        std::string line = "1;";
        AppendField(line, c.text, c.sep);
        EXPECT_EQ(line, std::string("1;") + c.field) << c.text;
    }
}

// The file with column names and ISO times is read by Python's csv module as a table: the names
// as given, one row per value and no other line, over a reconnect, with quoted texts read back
// whole, and every stamp parsed by datetime.fromisoformat with the offset of its moment.
TEST_F(RecorderTest, HeaderLineAndIsoTimeGiveATableThatCsvReadersRead) {
    const QString python = QStandardPaths::findExecutable("python3");
    ASSERT_FALSE(python.isEmpty()) << "python3 reads the file back";
    TimeZone zone(kCentralEurope);
    const int64_t base = UtcMs(2026, 3, 29, 0, 59, 58, 900); // daylight saving starts 1.1 s later
    struct Case {
        bool csv;
        const char* text; // a text on column 4, which the separator or a quote makes quoted
    } cases[] = {{true, "say \"hi\""}, {false, "two words"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv ? "csv" : "blank");
        const std::string file = "table" + std::to_string(++n) + ".csv";
        // The names cover the special cases of the header line: the second contains the CSV
        // separator and has to be quoted, and the third column has no source, so it is named
        // column3.
        auto* r = NewRecorder({"#5", "if(#6>1;#6;0)", "", "#7"}, file);
        Set(r, true, true, c.csv);
        bool on = true;
        r->SetHeaderLine(on);
        r->SetIsoTime(on);
        int64_t now = 1'000;
        r->SetClock([&now] { return now; });
        // Both clocks run on the same counter, the wall clock showing base when now is 1000. That
        // makes each stamp exactly predictable.
        r->SetWallClock([&now, base] { return base + now - 1'000; });
        std::vector<int64_t> expected; // the wall-clock time of every row
        // Each value comes 400 ms after the last, so the first three lie 400, 800 and 1200 ms
        // after base. The change to summer time at 1100 ms falls between the second and the third.
        const auto value = [&](int v) {
            now += 400;
            Receive("#5F" + std::to_string(v) + ";");
            expected.push_back(base + now - 1'000);
        };
        Connect();
        // Sets up columns 2 and 4 before the first row: with #6 at 3, if(#6>1;#6;0) gives the 3
        // expected in each row, and neither delivery writes a row itself.
        Receive("#6F3;");
        Receive("#7S" + std::string(c.text) + ";");
        value(1);
        value(2);
        value(3);
        Disconnect();
        now += 60'000;
        Connect();
        value(4);
        value(5);
        Disconnect();
        // The clocks refer to locals of this loop body, and a failed ASSERT below would leave it
        // with the recorder still alive.
        r->SetClock({});
        r->SetWallClock({});

        QProcess read;
        read.start(python, {QString(PANELYX_SOURCE_DIR) + "/tests/gui/read_record.py",
                            QString::fromStdString(Path(file)), c.csv ? ";" : " "});
        ASSERT_TRUE(read.waitForFinished(30'000));
        ASSERT_EQ(read.exitCode(), 0) << read.readAllStandardError().toStdString();
        const QJsonObject seen = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
        EXPECT_EQ(seen["header"].toVariant().toStringList(),
                  (QStringList{"n", "time", "#5", "if(#6>1;#6;0)", "column3", "#7"}));
        const QJsonArray rows = seen["rows"].toArray();
        ASSERT_EQ(rows.size(), qsizetype(expected.size())) << "one line per value, nothing else";
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList row = rows[i].toVariant().toStringList();
            // The values sent are 1 to 5 in order, so ordinal and first column are both i + 1,
            // also after the reconnect. The time field is compared with itself here, as the stamps
            // are checked separately below.
            EXPECT_EQ(row, (QStringList{QString::number(i + 1), row.value(1), QString::number(i + 1), "3", "",
                                        QString::fromUtf8(c.text)}));
        }
        const QJsonArray ms = seen["ms"].toArray(), offset = seen["offset"].toArray();
        ASSERT_EQ(ms.size(), qsizetype(expected.size()));
        for (qsizetype i = 0; i < ms.size(); ++i) {
            // JSON numbers arrive as doubles, which hold millisecond counts of this size exactly.
            EXPECT_EQ(int64_t(ms[i].toDouble()), expected[size_t(i)]) << "row " << i + 1;
            EXPECT_TRUE(seen["local"].toArray()[i].toBool()) << "row " << i + 1;
            if (i > 0) {
                EXPECT_GT(ms[i].toDouble(), ms[i - 1].toDouble());
            }
        }
        // The rows span the change to summer time, and the offsets say so.
        EXPECT_EQ(offset.first().toInt(), 60);
        EXPECT_EQ(offset.last().toInt(), 120);
        delete r;
    }
}

// Both settings appear in the file section only when they are on, so a section without them must
// load as off. Each combination is saved, loaded into a new recorder and saved again.
TEST_F(RecorderTest, HeaderLineAndIsoTimeAreWrittenOnlyWhenOn) {
    auto* r = NewRecorder({"#5"});
    const std::string plain = Section(*r);
    EXPECT_EQ(plain.find("headerLine"), std::string::npos);
    EXPECT_EQ(plain.find("isoTime"), std::string::npos);
    struct Case {
        bool header, iso;
        const char* lines; // between "csvfile false\n" and "hideInRun"
    } cases[] = {{true, true, "headerLine true\nisoTime true\n"},
                 {true, false, "headerLine true\n"},
                 {false, true, "isoTime true\n"},
                 {false, false, ""}};
    for (const auto& c : cases) {
        bool header = c.header, iso = c.iso;
        r->SetHeaderLine(header);
        r->SetIsoTime(iso);
        const std::string text = Section(*r);
        EXPECT_NE(text.find(std::string("csvfile false\n") + c.lines + "hideInRun true\n"), std::string::npos)
            << text;
        OutputFiles().LoadText(text, &loadContext);
        auto* loaded = Last<TPXFileRec>();
        ASSERT_NE(loaded, r);
        // The variables are reused as outputs: the getters overwrite the values that were set
        // above with those the loaded recorder holds.
        loaded->GetHeaderLine(header);
        loaded->GetIsoTime(iso);
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(iso, c.iso);
        EXPECT_EQ(Section(*loaded), text) << "saved again unchanged";
        // Makes r the last recorder on the sheet again, so the check after the next load can tell
        // whether a new one was really added.
        delete loaded;
    }
}

} // namespace
