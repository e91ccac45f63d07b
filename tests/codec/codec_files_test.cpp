// Project files on disk: saving that never destroys the previous file, and loading of missing,
// wrong and damaged files. Files written anew (recordings) keep the earlier file beside them.
#include "codec_test_util.h"

#include "codec/line_reader.h"
#include "codec/regular_file.h"
#include "codec/write_target.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class CodecFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "pxcodecXXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const char* name) const { return (dir / name).string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    size_t FileCount() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }

    // A project whose file is a few kilobytes.
    static void Fill(TProbeProject& p, int count) {
        for (int i = 0; i < count; ++i) {
            TProbe& probe = p.AddProbe();
            probe.name = "Probe " + std::to_string(i);
            probe.decimal = i;
        }
    }

    fs::path dir;
};

TEST_F(CodecFiles, SaveAndLoadKeepTheProject) {
    TProbeProject p;
    Fill(p, 3);
    const std::string path = Path("tank.pnlx");
    ASSERT_TRUE(p.load.SaveProject(path, [&](TFLWriter& w) { p.Write(w); }));
    EXPECT_EQ(Read(path), p.Text());

    // Saving over an existing file keeps its permissions; no temporary file stays behind.
    ::chmod(path.c_str(), 0640);
    p.Probes()[0]->decimal = 42;
    ASSERT_TRUE(p.load.SaveProject(path, [&](TFLWriter& w) { p.Write(w); }));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(FileCount(), 1u);

    // Through a symbolic link the link stays and its target is replaced.
    const std::string link = Path("link.pnlx");
    fs::create_symlink(path, link);
    p.Probes()[0]->decimal = 43;
    ASSERT_TRUE(p.load.SaveProject(link, [&](TFLWriter& w) { p.Write(w); }));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Read(path), p.Text());

    TProbeProject loaded;
    EXPECT_TRUE(loaded.load.LoadProject(link));
    ASSERT_EQ(loaded.Probes().size(), 3u);
    EXPECT_EQ(loaded.Probes()[0]->decimal, 43);
    EXPECT_EQ(loaded.Text(), p.Text());
}

// A write that fails midway (here: the file size limit, as on a full disk) reports failure and
// leaves the previous file as it was.
TEST_F(CodecFiles, FailedSaveLeavesTheOldFile) {
    const std::string path = Path("tank.pnlx");
    Write(path, "PXGENERAL\nshowCompileState true\n");
    TProbeProject p;
    Fill(p, 200);
    ASSERT_GT(p.Text().size(), 4096u);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = p.load.SaveProject(path, [&](TFLWriter& w) { p.Write(w); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(Read(path), "PXGENERAL\nshowCompileState true\n");
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(CodecFiles, SaveToAnImpossiblePathFails) {
    TProbeProject p;
    Fill(p, 1);
    auto write = [&](TFLWriter& w) { p.Write(w); };
    fs::create_directory(Path("sub.pnlx"));
    EXPECT_FALSE(p.load.SaveProject(Path("sub.pnlx"), write));
    EXPECT_TRUE(fs::is_directory(Path("sub.pnlx")));
    EXPECT_FALSE(p.load.SaveProject(Path("missing/tank.pnlx"), write));
    EXPECT_FALSE(p.load.SaveProject("", write));
    EXPECT_EQ(FileCount(), 1u);
}

// 18:37:49 on 16 December 2026, local time.
std::time_t LocalTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 16;
    t.tm_hour = 18;
    t.tm_min = 37;
    t.tm_sec = 49;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(AsideName, PutsTheTimeBetweenStemAndExtensionSoThatNamesSortByTime) {
    const std::time_t when = LocalTime();
    const struct {
        const char* path;
        int attempt;
        const char* kept;
    } cases[] = {
        {"/p/rec.csv", 1, "/p/rec.2026-12-16T18-37-49.csv"},
        {"/p/rec.csv", 2, "/p/rec.2026-12-16T18-37-49_02.csv"},
        {"/p/record", 1, "/p/record.2026-12-16T18-37-49"},
        {"/p/.rec", 1, "/p/.rec.2026-12-16T18-37-49"},
        {"/p.d/rec", 1, "/p.d/rec.2026-12-16T18-37-49"},
        {"log.tar.gz", 1, "log.tar.2026-12-16T18-37-49.gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsideName(c.path, when, c.attempt), c.kept) << c.path << " " << c.attempt;
    // A second file of the same second sorts after the first and before the next second's.
    EXPECT_LT(AsideName("rec.csv", when, 1), AsideName("rec.csv", when, 2));
    EXPECT_LT(AsideName("rec.csv", when, 2), AsideName("rec.csv", when + 1, 1));
    EXPECT_LT(AsideName("rec.csv", when + 59, 1), AsideName("rec.csv", when + 61, 1));
}

TEST_F(CodecFiles, KeepAsideKeepsEveryEarlierFileAndReplacesNone) {
    const std::time_t when = LocalTime();
    const std::string rec = Path("rec.csv");
    auto writeAt = [&](const std::string& text) {
        Write(rec, text);
        const utimbuf times{when, when};
        ASSERT_EQ(::utime(rec.c_str(), &times), 0);
    };
    std::string kept;
    writeAt("first\n");
    ASSERT_EQ(KeepAside(rec, kept), 0);
    EXPECT_EQ(kept, AsideName(rec, when)) << "named by the time it was last written";
    // Another file of the same time does not replace the first one kept.
    writeAt("second\n");
    ASSERT_EQ(KeepAside(rec, kept), 0);
    EXPECT_EQ(kept, AsideName(rec, when, 2));
    EXPECT_EQ(Read(AsideName(rec, when)), "first\n");
    EXPECT_EQ(Read(AsideName(rec, when, 2)), "second\n");
    EXPECT_FALSE(fs::exists(rec));

    // Nothing to keep: no file, an empty one, none that is regular, a folder that is a file.
    Write(Path("empty.csv"), "");
    ASSERT_EQ(::mkfifo(Path("pipe.csv").c_str(), 0600), 0);
    for (const std::string& name :
         {rec, Path("empty.csv"), Path("pipe.csv"), Path("empty.csv") + "/rec.csv"}) {
        kept = "x";
        EXPECT_EQ(KeepAside(name, kept), 0) << name;
        EXPECT_EQ(kept, "") << name;
    }
    EXPECT_EQ(FileCount(), 4u) << "the two kept, the empty file and the pipe";
}

TEST_F(CodecFiles, LoadRefusesWhatIsNoReadableFile) {
    TProbeProject p;
    fs::create_directory(Path("dir.pnlx"));
    EXPECT_FALSE(p.load.LoadProject(Path("missing.pnlx")));
    EXPECT_FALSE(p.load.LoadProject(Path("dir.pnlx")));
    EXPECT_FALSE(p.load.LoadProject("/dev/null"));
    ASSERT_EQ(::mkfifo(Path("pipe.pnlx").c_str(), 0600), 0);
    EXPECT_FALSE(p.load.LoadProject(Path("pipe.pnlx"))); // refused at once, not waited on
    EXPECT_FALSE(p.load.Loading());
    EXPECT_TRUE(p.sheets.empty());
}

// The picture files a project names are read whole into memory: regular files only, opened
// without waiting, and never beyond the limit, also when the stated size is no guide.
TEST_F(CodecFiles, ReadRegularFileTakesRegularFilesUpToTheLimit) {
    Write(Path("ten"), "0123456789");
    Write(Path("empty"), "");
    fs::create_directory(Path("dir"));
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t limit;
        TFileRead result;
        std::string content;
    } cases[] = {
        {Path("ten"), 10, TFileRead::Ok, "0123456789"},
        {Path("ten"), 9, TFileRead::TooLarge, ""},
        {Path("empty"), 0, TFileRead::Ok, ""},
        {Path("missing"), 100, TFileRead::NotRegular, ""},
        {Path("dir"), 100, TFileRead::NotRegular, ""},
        {Path("pipe"), 100, TFileRead::NotRegular, ""},    // at once, without a writer
        {"/dev/zero", 100, TFileRead::NotRegular, ""},     // a device that never ends
        {"/proc/self/status", 4, TFileRead::TooLarge, ""}, // states size 0, holds more
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(ReadRegularFile(c.path, c.limit, out), c.result) << c.path << " " << c.limit;
        EXPECT_EQ(out, c.content) << c.path;
    }
    std::string status;
    ASSERT_EQ(ReadRegularFile("/proc/self/status", 1 << 20, status), TFileRead::Ok);
    EXPECT_TRUE(status.starts_with("Name:")) << "read to its end, past the size it states";
}

// Damaged files load what can be used: random bytes, NUL bytes, a 1 MB line, and a line longer
// than the reader's limit do not stop the sections after them.
TEST_F(CodecFiles, DamagedFilesLoadWhatCanBeUsed) {
    const std::string tail = "PXSHEET\nname \"after\"\nPXNUMERICDISP\ndecimal 5\n";
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::string garbage(20000, '\0');
        for (char& c : garbage) {
            unsigned r = rng() % 16;
            c = r == 0 ? '\n' : r == 1 ? 'P' : r == 2 ? ' ' : static_cast<char>(rng());
        }
        garbage += "\nPXNUMERICDISP\ndenom \"\xff\x00\"\nposition x=1\ndecimal\nfont name=\"\n\n"s;
        const std::string path = Path("garbage.pnlx");
        Write(path, garbage + "\n" + tail);
        TProbeProject p;
        p.sheets.push_back(std::make_unique<TSheetLike>());
        EXPECT_TRUE(p.load.LoadProject(path));
        ASSERT_FALSE(p.sheets.empty());
        EXPECT_EQ(p.sheets.back()->name, "after");
        ASSERT_EQ(p.sheets.back()->probes.size(), 1u);
        EXPECT_EQ(p.sheets.back()->probes[0]->decimal, 5);
        // What was taken from the damage saves to a file that loads back to the same text.
        const std::string saved = p.Text();
        TProbeProject again;
        again.load.LoadText(saved);
        EXPECT_EQ(again.Text(), saved);
    }

    const std::string mega(1 << 20, 'x');
    const std::string path = Path("long.pnlx");
    Write(path, "PXSHEET\nPXNUMERICDISP\ndenom \"" + mega + "\"\n" + mega + "\ndecimal 7\n" + tail + mega);
    TProbeProject p;
    EXPECT_TRUE(p.load.LoadProject(path));
    ASSERT_EQ(p.Probes().size(), 2u);
    EXPECT_EQ(p.Probes()[0]->name, std::string(32, 'x')); // the setter's own limit
    EXPECT_EQ(p.Probes()[0]->decimal, 7);
    EXPECT_EQ(p.Probes()[1]->decimal, 5);
}

// The reader cuts overlong lines, also across its read chunks, and drops CR before LF and a
// byte-order mark; memory and file input give the same lines.
TEST_F(CodecFiles, LineReaderLimitsAndLineEnds) {
    const std::string huge(300000, 'a');
    const std::string text = "\xEF\xBB\xBFPXSHEET\r\n" + huge + "\nname \"b\"\r\n\r\n" + huge + "\r";
    const std::vector<std::string> expected = {"PXSHEET", std::string(1000, 'a'), "name \"b\"", "",
                                               std::string(1000, 'a')};
    const std::string path = Path("lines.pnlx");
    Write(path, text);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    TFLLineReader fromFile(::fileno(f), 1000);
    TFLLineReader fromMemory(text, 1000);
    for (TFLLineReader* reader : {&fromFile, &fromMemory}) {
        std::vector<std::string> lines;
        std::string_view line;
        while (reader->Next(line))
            lines.emplace_back(line);
        EXPECT_EQ(lines, expected);
        EXPECT_FALSE(reader->Failed());
    }
    std::fclose(f);
}

} // namespace

// The load report names what could not be used, by line number, and counts it; a file without
// a registered section is recognised before anything is loaded.
TEST_F(CodecFiles, LoadReportCountsSkippedLines) {
    struct TCase {
        const char* name;
        std::string text;
        size_t sections;
        size_t skipped;
        std::vector<size_t> first;
    };
    const TCase cases[] = {
        {"clean, with empty lines and CRLF",
         "PXSHEET\r\nname \"a\"\r\n\r\nPXNUMERICDISP\r\ndecimal 3\r\n",
         2,
         0,
         {}},
        {"lines before the first section", "Kopf\n\nzweite\nPXSHEET\n", 1, 2, {1, 3}},
        {"unknown section and its lines",
         "PXSHEET\nPXUNKNOWN\nkey 1\nPXNUMERICDISP\ndecimal 1\n",
         2,
         2,
         {2, 3}},
        {"unknown key, bad value, key without value",
         "PXSHEET\nPXNUMERICDISP\ncolour 3\ndecimal zwei\ndecimal\nposition x=1 y=2\n",
         2,
         3,
         {3, 4, 5}},
        {"an object its factory refused", "PXNUMERICDISP\ndecimal 1\ndenom \"x\"\n", 1, 2, {2, 3}},
        {"more than the listed ones",
         "PXSHEET\n" + std::string(30, 'x') + "\n" + "a\nb\nc\nd\ne\nf\n",
         1,
         7,
         {2, 3, 4, 5, 6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TProbeProject p;
        p.load.LoadText(c.text);
        EXPECT_EQ(p.load.Report().sections, c.sections);
        EXPECT_EQ(p.load.Report().skipped, c.skipped);
        EXPECT_EQ(p.load.Report().firstSkipped, c.first);

        // The file gives the same report, and a second load starts a new one.
        const std::string path = Path("report.pnlx");
        Write(path, c.text);
        TProbeProject f;
        EXPECT_TRUE(f.load.HasProjectSection(path));
        EXPECT_TRUE(f.load.LoadProject(path));
        EXPECT_EQ(f.load.Report().skipped, c.skipped);
        EXPECT_EQ(f.load.Report().firstSkipped, c.first);
        f.load.LoadText("PXSHEET\n");
        EXPECT_EQ(f.load.Report().skipped, 0u);
    }

    // No project at all: empty, text, a section name not at a line start, a directory.
    TProbeProject p;
    for (const std::string& text : {""s, "Hallo\nWelt\n"s, " PXSHEET\n"s, "\x89PNG\r\n\x1a\n"s}) {
        const std::string path = Path("none.pnlx");
        Write(path, text);
        EXPECT_FALSE(p.load.HasProjectSection(path)) << text;
    }
    EXPECT_FALSE(p.load.HasProjectSection(dir.string()));
    EXPECT_FALSE(p.load.HasProjectSection(Path("missing.pnlx")));
}
