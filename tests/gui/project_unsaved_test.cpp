// Unsaved work: the modified flag in the title, the question before New, Open, closing and
// quitting, the question before a sheet with instruments is deleted, and damaged project files.
#include "project_fixture.h"

#include "app/sheet_select.h"
#include "instruments/registry.h"
#include "panel/edit/edit_state.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/sheet_tab_bar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <functional>

namespace {

using TAnswer = TFileHandling::TAnswer;

// Finds the class under the same word that opens an instrument's section in the project files
// written by the tests below.
const TInstrumentClass& NumericClass() {
    const TInstrumentClass* c = TInstrumentClasses::Find("PXNUMERICDISP");
    EXPECT_NE(c, nullptr);
    return *c;
}

class UnsavedTest : public ProjectTest {
protected:
    TRunSheet* Run() const { return form->RunPage(); }
    // Counts the current sheet alone; instruments on other sheets do not show up here.
    size_t OnSheet() const { return Run()->CurrentSheet()->Instruments().size(); }

    // An edit as the user makes it: a new instrument from the ribbon, then the event loop.
    void AddInstrument() {
        form->EditState().AddInstrument(NumericClass());
        // The tests read the title right after an edit, so pending events are handled first.
        QApplication::processEvents();
    }

    // Asks the history rather than the title, so the flag and its display are checked
    // independently.
    bool Modified() { return form->ProjectFiles()->History().Modified(); }
};

} // namespace

TEST_F(UnsavedTest, TitleMarksChangesUntilSaved) {
    EXPECT_FALSE(Modified());
    EXPECT_EQ(form->windowTitle(), "Panelyx");

    AddInstrument();
    EXPECT_TRUE(Modified());
    EXPECT_EQ(form->windowTitle(), "*Panelyx");

    const QString path = Path("Anlage.pnlx");
    SaveAsFile(path);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(form->windowTitle(), "Anlage - Panelyx");

    // A change taken back leaves the project as saved.
    TPXElement* e = Run()->CurrentSheet()->Instruments().front();
    std::string name = "Druck";
    e->SetName(name);
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), "*Anlage - Panelyx");
    // The instrument started without a name, so the empty name restores the saved state. The star
    // has to go although two edits were made since saving: what counts is the difference from the
    // saved state, not that something was edited.
    name = "";
    e->SetName(name);
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), "Anlage - Panelyx");

    // Sheets and ports count as well.
    Run()->AppendSheet();
    QApplication::processEvents();
    EXPECT_TRUE(Modified());
}

// Neither New on an untouched project nor an attempt to open a missing file may set the modified
// flag; otherwise close would ask here.
TEST_F(UnsavedTest, UnmodifiedProjectClosesWithoutQuestion) {
    Files().New();
    OpenFile(Path("missing.pnlx"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(questions.empty());
}

// Each command that leaves the project, with each answer to the question.
TEST_F(UnsavedTest, SaveQuestionBeforeLeavingTheProject) {
    const QString other = Path("other.pnlx");
    Write(other, "PXSHEET\nname \"Anders\"\n");
    struct TCommand {
        const char* name;
        std::function<void()> run;
        // The project was left (New ran, the other file is open, the window closed).
        std::function<bool()> left;
    };
    // The file name is part of the check for New because a Save answer first gives the project a
    // name, which New must then drop. After Discard the name was empty all along, and the
    // instrument count alone shows that New ran.
    const TCommand commands[] = {
        {"New", [this] { Files().New(); }, [this] { return OnSheet() == 0 && Loader().FileName().empty(); }},
        {"Open", [this, other] { OpenFile(other); },
         [this, other] { return Loader().FileName() == other.toStdString(); }},
        {"close", [this] { form->close(); }, [this] { return !form->isVisible(); }},
        {"Ctrl+Q", [this] { QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier); },
         [this] { return !form->isVisible(); }},
    };
    for (const TCommand& c : commands) {
        for (TAnswer a : {TAnswer::Cancel, TAnswer::Discard, TAnswer::Save}) {
            SCOPED_TRACE(std::string(c.name) + " answer " + std::to_string(int(a)));
            // A close or Ctrl+Q round may have hidden the window. It has to be visible again for
            // the next check of left, and active for the key press to reach the shortcut.
            form->show();
            QApplication::setActiveWindow(form.get());
            Files().New();
            // Without a file name a Save answer has to go through the Save as dialog, which takes
            // its path from choices.
            Loader().SetFileName({});
            AddInstrument();
            // The command's first letter (N, O, c or C, case counts) and the answer's number give
            // a round its own file, so a file from an earlier round cannot satisfy the exists
            // check.
            const QString saved = Path(QString("saved%1%2.pnlx").arg(c.name[0]).arg(int(a)));
            choices.clear();
            if (a == TAnswer::Save)
                choices.push_back(saved); // the Save as dialog's answer
            // Cleared after New above, which may itself have asked about the project left by the
            // previous round.
            questions.clear();
            answer = a;

            c.run();
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_EQ(questions[0], "Das Projekt wurde geändert. Sollen die Änderungen gespeichert werden?");
            if (a == TAnswer::Cancel) {
                EXPECT_FALSE(c.left()) << "cancel keeps the project";
                EXPECT_EQ(OnSheet(), 1u);
                EXPECT_TRUE(Modified());
            } else {
                EXPECT_TRUE(c.left());
            }
            const bool written = QFile::exists(saved);
            EXPECT_EQ(written, a == TAnswer::Save);
            if (written) {
                // The instrument in the file shows that the save came before the command emptied
                // or replaced the project.
                EXPECT_TRUE(Read(saved).contains("PXNUMERICDISP"));
            }
        }
    }
}

TEST_F(UnsavedTest, CancelledSaveDialogKeepsTheProject) {
    AddInstrument();
    answer = TAnswer::Save;
    choices.clear(); // the Save as dialog is cancelled
    Files().New();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(OnSheet(), 1u);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    // A save that fails keeps it as well.
    choices.push_back(Path("no/such/dir/x.pnlx"));
    // The answer is still Save, but now the dialog returns a path in a directory that does not
    // exist. The write fails, and New must stop with a message instead of dropping the instrument.
    Files().New();
    EXPECT_EQ(OnSheet(), 1u);
    EXPECT_FALSE(messages.empty());
}

TEST_F(UnsavedTest, QuitEntryClosesTheWindow) {
    QAction* quit = form->QuitAction();
    EXPECT_TRUE(form->ExtrasMenu()->actions().contains(quit));
    EXPECT_EQ(quit->text(), "Beenden");
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(questions.empty());
}

TEST_F(UnsavedTest, DeletingSheetWithInstrumentsAsks) {
    TRunSheet* run = Run();
    std::vector<QString> asked;
    bool yes = false;
    // The lambda holds yes by reference, so setting it later changes the reply without installing
    // a new one.
    run->confirm = [&](const QString& q) {
        asked.push_back(q);
        return yes;
    };
    run->AppendSheet();
    TSheetTabBar* bar = run->TabBar();
    // Deletes through the tab's context menu as a user would. The entry is picked by position, so
    // a reordered menu needs a new index here.
    auto deleteTab = [bar](int index) {
        bar->OpenMenu(index, bar->mapToGlobal(QPoint(0, 0)));
        bar->PopupMenu()->actions().at(1)->trigger();
        bar->PopupMenu()->hide();
    };

    // An empty sheet goes without a question.
    deleteTab(1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(run->SheetCount(), 1);

    run->AppendSheet();
    // Makes the new sheet current so that both instruments land on the one to be deleted. Index 1
    // is the sheet titled "Blatt 2", as indexes start at 0.
    run->SelectSheet(1);
    AddInstrument();
    AddInstrument();
    deleteTab(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Das Blatt „Blatt 2“ enthält 2 Instrumente. Soll es mit allen Instrumenten gelöscht "
                        "werden?");
    EXPECT_EQ(run->SheetCount(), 2) << "no keeps the sheet";
    EXPECT_EQ(run->Sheets()[1]->Instruments().size(), 2u);

    yes = true;
    deleteTab(1);
    EXPECT_EQ(run->SheetCount(), 1);
}

// Damaged files: what cannot be read is named, a file without a project is not opened.
TEST_F(UnsavedTest, DamagedFiles) {
    // Looks random but is the same in each run. As 251 is prime and does not divide 7919, the
    // first 251 bytes take every value from 0 to 250 once, line breaks and quotes included.
    QByteArray random;
    for (int i = 0; i < 600; ++i)
        random.append(char((i * 7919 + 13) % 251));
    random.replace('P', 'Q'); // no line may start a section by chance
    const QByteArray good =
        "PXSHEET\nname \"Eins\"\nPXNUMERICDISP\ndenom \"A\"\nsource \"#5\"\nposition x=10 y=20\n";

    struct TCase {
        const char* name;
        QByteArray content;
        bool opened;
        size_t skipped;
        std::vector<size_t> first;
    };
    const TCase cases[] = {
        {"random bytes", random, false, 0, {}},
        {"text", "Liebe Grüße\naus dem Urlaub\n", false, 0, {}},
        {"empty", "", false, 0, {}},
        {"undamaged", good, true, 0, {}},
        {"truncated in a section line", good.left(good.size() - 12), true, 1, {6}},
        {"values that do not parse",
         "PXSHEET\nname \"Eins\"\nPXNUMERICDISP\nposition zehn 20\nsize 80 x\n"
         "denom \"A\"\nfontSize\nbckGndColor $GG\n",
         true,
         4,
         {4, 5, 7, 8}},
        {"many lines",
         "Kopf\n" + good + QByteArray("unbekannt 1\n").repeated(9),
         true,
         10,
         {1, 8, 9, 10, 11}},
    };
    // What was shown before a file that is not opened stays, with its file name.
    const QString shown = Path("shown.pnlx");
    Write(shown, good);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFile(shown);
        ASSERT_EQ(OnSheet(), 1u);
        // Drops what opening the shown file may have reported, so the counts below concern the
        // damaged file alone.
        messages.clear();
        const QString path = Path(QString("damaged-%1.pnlx").arg(c.name).replace(' ', '-'));
        Write(path, c.content);

        OpenFile(path);
        if (!c.opened) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Die Datei enthält kein Panelyx-Projekt und wurde nicht geöffnet:\n" +
                                       path.toStdString());
            EXPECT_EQ(Loader().FileName(), shown.toStdString()) << "a later save cannot overwrite it";
            EXPECT_EQ(OnSheet(), 1u);
            EXPECT_EQ(Read(path), c.content);
            continue;
        }
        EXPECT_EQ(Loader().FileName(), path.toStdString());
        EXPECT_EQ(Loader().Report().skipped, c.skipped);
        EXPECT_EQ(Loader().Report().firstSkipped, c.first);
        // A file read completely opens silently and counts as saved, unlike one with skipped
        // lines.
        if (c.skipped == 0) {
            EXPECT_TRUE(messages.empty());
            EXPECT_FALSE(Modified());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        const std::string& m = messages[0];
        EXPECT_NE(m.find("Übersprungene Zeilen: " + std::to_string(c.skipped)), std::string::npos) << m;
        std::string list;
        for (size_t n : c.first)
            list += (list.empty() ? "" : ", ") + std::to_string(n);
        // For "many lines" this gives "1, 8, 9, 10, 11, …", for the truncated file just "6". The
        // line break in the search below pins the end of the list, so a surplus number or ellipsis
        // fails too.
        if (c.skipped > c.first.size())
            list += ", …";
        EXPECT_NE(m.find("Zuerst die Zeilen: " + list + "\n"), std::string::npos) << m;
        // What was read counts as a change, so closing asks before the file is replaced.
        EXPECT_TRUE(Modified());
        EXPECT_TRUE(form->windowTitle().startsWith('*'));
        EXPECT_EQ(OnSheet(), 1u) << "what could be read is loaded";
    }
}

TEST_F(UnsavedTest, CommandLineSkipsFileWithoutProject) {
    const QString path = Path("notes.pnlx");
    Write(path, "nur Text\n");
    TCmdArgs::THost host;
    // Files named at program start take another way in than OpenFile, yet must be refused with the
    // same message and leave no file name behind.
    form->ProjectFiles()->ApplyCommandLine({path}, host);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("kein Panelyx-Projekt"), std::string::npos);
    EXPECT_TRUE(Loader().FileName().empty());
}

TEST_F(UnsavedTest, DemoProjectReadsWithoutSkippedLines) {
    const QString demo = QStringLiteral(PANELYX_SOURCE_DIR "/examples/demo.pnlx");
    ASSERT_TRUE(QFile::exists(demo));
    OpenFile(demo);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Loader().Report().skipped, 0u);
    // Guards against a pass for the wrong reason: a reader that found nothing would report no
    // skipped lines either.
    EXPECT_GT(Loader().Report().sections, 3u);
    EXPECT_FALSE(Modified());
    // What the program writes, it reads back completely.
    const QString copy = Path("demo-copy.pnlx");
    SaveAsFile(copy);
    OpenFile(copy);
    // Messages were not cleared since the first open, so this covers saving and reading back
    // together.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Loader().Report().skipped, 0u);
}
