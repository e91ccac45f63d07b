// The file commands, titles and the command line on the main window.
#include "project_fixture.h"

#include "app/connection.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "app/view_mode.h"
#include "document/settings.h"
#include "instruments/numeric_display/numeric_display.h"
#include "instruments/switch_bar/switch_bar.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/sheet_tab_bar.h"
#include "panel/texts.h"
#include "protocol/com_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

#include <QLabel>
#include <QTest>
#include <cerrno>
#include <cstring>

namespace {

// Runs the file commands on a real main window and checks what they leave behind: the loader's
// name and directory, the titles, the sheets, the ports, the settings and the page shown. A test
// writes a project into the fixture's directory, opens or saves it through OpenFile and
// SaveAsFile, then reads the state back from the form and the loader. The fixture counts the file
// dialogs in openChoices and saveChoices and collects the error boxes in messages; these add up
// over a test, so a loop that expects one message clears the list itself. The last group sends
// whole command lines through ProjectCmdTest::Apply to the same window.
constexpr const char* kOpenError = "Fehler beim Öffnen der Datei.";

// A small project with two sheets, a port and a display on each sheet.
QByteArray TwoSheetProject() {
    // An instrument section goes to the sheet section before it, so "A" lands on "Eins" and "B" on
    // "Zwei". Local port 0 lets the system pick a free one, so connecting cannot collide with a
    // port in use.
    return "PXUDPPORT\nip \"127.0.0.1\"\nport \"0\"\nclientIp \"127.0.0.1\"\nclientPort \"9\"\n"
           "PXSHEET\nname \"Eins\"\nPXNUMERICDISP\ndenom \"A\"\nsource \"#5\"\n"
           "PXSHEET\nname \"Zwei\"\nPXREMOTELABEL\ndenom \"B\"\nsource \"#25\"\n";
}

// The file and directory are set on the loader; the other two are expected. The appTitle is
// compared with the application title and with the window's icon text.
struct TTitleCase {
    std::string file;
    std::string projectDir;
    QString caption;
    QString appTitle;
};

// The titles come from the loader's name and directory alone, so no file has to exist for these
// cases.
TEST_F(ProjectTest, WindowTitles) {
    // A file name is cut to 32 characters before the suffix: 40 letters go in, and 32 and " -
    // Panelyx" come out.
    const std::string forty(40, 'a');
    const QString first32 = QString(32, 'a');
    // The dot in a folder name must not be taken for the start of the extension; only the one of
    // the file itself is dropped.
    const TTitleCase cases[] = {
        {"/data/Anlage.pnlx", "/data/", "Anlage - Panelyx", "Anlage - Panelyx"},
        {"/data/" + forty + ".pnlx", "/data/", first32 + " - Panelyx", first32 + " - Panelyx"},
        {"/home/jo.smith/tank.pnlx", "/home/jo.smith/", "tank - Panelyx", "tank - Panelyx"},
        // Outside the project directory the title shows the path.
        {"/x/tank.pnlx", "/data/", "/x/tank - Panelyx", "/x/tank - Panelyx"},
        {"tank.pnlx", "", "tank - Panelyx", "tank - Panelyx"},
    };
    for (const TTitleCase& c : cases) {
        Loader().SetFileName(c.file);
        Loader().SetProjectDirectory(c.projectDir);
        Files().WindowTitleWithFile();
        EXPECT_EQ(form->windowTitle(), c.caption) << c.file;
        EXPECT_EQ(Files().ApplicationTitle(), c.appTitle) << c.file;
        EXPECT_EQ(form->windowIconText(), c.appTitle) << c.file;
    }
    // The loader still holds the last case's name here, so the bare title shows that this call
    // does not look at it.
    Files().WindowTitleWithoutFile();
    EXPECT_EQ(form->windowTitle(), "Panelyx");
    EXPECT_EQ(Files().ApplicationTitle(), "Panelyx");
}

TEST_F(ProjectTest, StartsWithoutFileInEditMode) {
    EXPECT_TRUE(Loader().FileName().empty());
    EXPECT_EQ(form->windowTitle(), "Panelyx");
    EXPECT_EQ(Page(), TSheetSelect::kEdit);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(form->FileButton(i)->isEnabled()) << i;
    // The built-in texts are German, and no language has been chosen yet.
    EXPECT_EQ(form->FileButton(0)->toolTip(), "Neu (Ctrl+N)");
}

TEST_F(ProjectTest, OpenShowsTheProjectInEditModeWithTheFirstSheet) {
    const QString path = Path("Anlage.pnlx");
    Write(path, TwoSheetProject());
    // Starts on the run page and connected, so that the checks for edit mode and for no connection
    // can fail if Open leaves either alone.
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    ASSERT_TRUE(form->Connection()->Connect()); // no ports: connected at once
    OpenFile(path);

    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(form->Terminal().Connected()); // Open disconnects first
    EXPECT_EQ(Page(), TSheetSelect::kEdit);
    TRunSheet* run = form->RunPage();
    ASSERT_EQ(run->SheetCount(), 2);
    EXPECT_EQ(run->CurrentIndex(), 0);
    EXPECT_TRUE(run->Sheets()[0]->isVisible());
    // Just the current sheet is visible; loading the second one must not leave it showing over the
    // first.
    EXPECT_FALSE(run->Sheets()[1]->isVisible());
    EXPECT_EQ(run->TabBar()->Caption(1), "Zwei");
    ASSERT_EQ(run->Sheets()[1]->Instruments().size(), 1u);
    EXPECT_EQ(run->Sheets()[1]->Instruments()[0]->Denom(), "B");
    EXPECT_EQ(Ports().size(), 1u);
    EXPECT_EQ(Loader().FileName(), path.toStdString());
    // The project directory is kept with a closing slash, which the path of the fixture's
    // directory lacks.
    EXPECT_EQ(Loader().ProjectDirectory(), (dir.path() + "/").toStdString());
    EXPECT_EQ(form->windowTitle(), "Anlage - Panelyx");
    // isHidden asks for the panel's own state, so a hidden parent cannot make this pass.
    EXPECT_TRUE(Files().BusyPanel()->isHidden());
}

TEST_F(ProjectTest, CancelledOpenKeepsProjectAndConnection) {
    // The constructor enters the display in the sheet it is given; the count of 1 below relies on
    // that.
    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    ASSERT_TRUE(form->Connection()->Connect());
    Files().Open(); // no choice queued: cancelled
    EXPECT_EQ(openChoices, 1);
    // Open disconnects and clears only once a file is chosen, so a cancelled dialog has to leave
    // both the link and the display.
    EXPECT_TRUE(form->Terminal().Connected());
    EXPECT_EQ(Page(), TSheetSelect::kRun);
    EXPECT_EQ(form->RunPage()->CurrentSheet()->Instruments().size(), 1u);
    form->Connection()->Disconnect();
}

TEST_F(ProjectTest, FailedOpenLeavesAnEmptyProjectTitledWithTheFile) {
    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    // Two ways to fail: a name that does not exist, and a folder, which exists but cannot be read
    // as a file.
    for (const QString& path : {Path("missing.pnlx"), dir.path()}) {
        messages.clear();
        OpenFile(path);
        ASSERT_EQ(messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(messages[0], kOpenError);
        // The old project is gone although nothing was loaded, and one empty sheet takes its
        // place.
        EXPECT_TRUE(form->RunPage()->CurrentSheet()->Instruments().empty());
        EXPECT_EQ(form->RunPage()->SheetCount(), 1);
        EXPECT_EQ(Page(), TSheetSelect::kEdit);
        EXPECT_EQ(Loader().FileName(), path.toStdString());
    }
    EXPECT_EQ(form->windowTitle(), QDir(dir.path()).dirName() + " - Panelyx"); // the directory's name
    // Save writes to the name kept after a failed open.
    const QString missing = Path("missing.pnlx");
    // The loop ended with the folder as the project's name, and a save cannot write to that, so
    // the missing file is opened once more.
    OpenFile(missing);
    Files().Save();
    EXPECT_TRUE(QFile::exists(missing));
    // The kept name is enough for Save, so no dialog came up.
    EXPECT_EQ(saveChoices, 0);
}

TEST_F(ProjectTest, SaveWithoutNameAsksAndCancelWritesNothing) {
    // Shown first, so that the check below proves that Save hides the panel even when the dialog
    // is cancelled.
    form->PropertiesPanel()->show();
    Files().Save();
    EXPECT_EQ(saveChoices, 1);
    EXPECT_TRUE(Loader().FileName().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(form->PropertiesPanel()->isHidden());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProjectTest, SaveAsNamesTheProjectAndSaveReusesTheName) {
    const QString path = Path("neu.pnlx");
    SaveAsFile(path);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Loader().FileName(), path.toStdString());
    EXPECT_EQ(form->windowTitle(), "neu - Panelyx");
    const QByteArray first = Read(path);
    // A new project is saved with its general section first, holding the default settings.
    EXPECT_TRUE(first.startsWith("PXGENERAL\nshowCompileState true\n"));

    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    Files().Save();
    // The one dialog is that of the Save as above; Save itself added none.
    EXPECT_EQ(saveChoices, 1);
    EXPECT_TRUE(Read(path).contains("PXNUMERICDISP\n"));
}

// A Save as that cannot write says where and why, and the project keeps its name, folder and
// title. The places fail also for root: a folder that is a file, one that is missing, a folder.
TEST_F(ProjectTest, FailedSaveAsSaysWhereAndWhyAndKeepsTheName) {
    Write(Path("plain"), "not a folder");
    // Each path comes with the errno its write must end in; the message is expected to close with
    // that error's text.
    const struct {
        QString path;
        int error;
    } cases[] = {
        {Path("plain/x.pnlx"), ENOTDIR},
        {Path("no/such/dir/x.pnlx"), ENOENT},
        {dir.path(), EISDIR},
    };
    // The first round fails with a project that has no name yet, the second after a successful
    // save has given it one. Both must come out unchanged.
    for (const QString& kept : {QString(), Path("anlage.pnlx")}) {
        if (!kept.isEmpty())
            SaveAsFile(kept);
        ASSERT_TRUE(messages.empty());
        const QString title = form->windowTitle();
        const std::string folder = Loader().ProjectDirectory();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            form->PropertiesPanel()->show();
            SaveAsFile(c.path);
            ASSERT_EQ(messages.size(), 1u);
            // The reason is built with strerror while the test runs, so the comparison holds
            // whatever language the system words its errors in.
            EXPECT_EQ(QString::fromStdString(messages[0]),
                      "Fehler beim Speichern: „" + c.path +
                          "“ kann nicht geschrieben werden: " + QString::fromLocal8Bit(strerror(c.error)));
            messages.clear();
            EXPECT_EQ(Loader().FileName(), kept.toStdString());
            EXPECT_EQ(Loader().ProjectDirectory(), folder);
            EXPECT_EQ(form->windowTitle(), title);
            EXPECT_TRUE(form->PropertiesPanel()->isHidden());
        }
    }
    EXPECT_EQ(form->windowTitle(), "anlage - Panelyx");
    // Save writes under the name kept, without asking for one.
    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    Files().Save();
    EXPECT_TRUE(messages.empty());
    // One Save as that worked plus three failed ones in each of two rounds makes 7; the last Save
    // asked for nothing.
    EXPECT_EQ(saveChoices, 1 + 2 * 3);
    EXPECT_TRUE(Read(Path("anlage.pnlx")).contains("PXNUMERICDISP\n"));
}

// Choose triggers the window's own language action. Index 1 names a new sheet "Sheet 3" and 2
// names it "工作表 3". The text catalog is shared by the whole process, so a language left in place
// would reach the tests that follow.
class ProjectLanguage : public ProjectTest {
protected:
    void TearDown() override {
        // Later tests expect the built-in texts.
        TTextCatalog::Clear();
        ProjectTest::TearDown();
    }
    void Choose(int language) { form->LanguageAction(language)->trigger(); }
};

// A file keeps what it says in any language; only what is made new follows the language.
TEST_F(ProjectLanguage, FilesKeepWhatTheySayInAnyLanguage) {
    const QString path = Path("alt.pnlx");
    Write(path, "PXCOMPORT\nport \"COM5\"\n"
                "PXSHEET\nname \"Blatt 1\"\n"
                "PXSWITCH\ndenom \"S\"\nsource \"#7\"\nswitchQty 2\ncaption0 \"Aus\"\ncaption1 \"Ein\"\n"
                "PXSHEET\nname \"Blatt 2\"\n");
    // The language is switched before loading, so the German names in the file are also read while
    // other texts are active.
    Choose(1);
    OpenFile(path);
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(Ports().size(), 1u);
    // The cast needs no check at run time: the file holds one port section, PXCOMPORT, and the
    // count of 1 was asserted above.
    EXPECT_EQ(static_cast<TComPort*>(Ports()[0])->device, "COM5");
    TSheetTabBar* tabs = form->RunPage()->TabBar();
    ASSERT_EQ(form->RunPage()->CurrentSheet()->Instruments().size(), 1u);
    auto* bar = dynamic_cast<TPXSwitch*>(form->RunPage()->CurrentSheet()->Instruments()[0]);
    ASSERT_NE(bar, nullptr);
    TProjectHistory& history = form->ProjectFiles()->History();
    for (int language : {1, 2}) {
        Choose(language);
        EXPECT_EQ(tabs->Caption(0), "Blatt 1");
        EXPECT_EQ(tabs->Caption(1), "Blatt 2");
        EXPECT_EQ(bar->Element(0)->Caption(), "Aus");
        EXPECT_EQ(bar->Element(1)->Caption(), "Ein");
        // Changing the language is no edit, so the project must not count as modified.
        EXPECT_FALSE(history.Modified());
    }
    // A sheet added now is named in the language of the moment until a save writes its name.
    form->RunPage()->AppendSheet();
    EXPECT_EQ(tabs->Caption(2), "工作表 3");
    Choose(1);
    // The unsaved name is not fixed yet: the same sheet changes from "工作表 3" to "Sheet 3".
    EXPECT_EQ(tabs->Caption(2), "Sheet 3");
    // Saving writes "Sheet 3" into the file, and from then on the name is project text like the
    // other two.
    Files().Save();
    ASSERT_TRUE(messages.empty());
    Choose(0);
    EXPECT_EQ(tabs->Caption(2), "Sheet 3");
    EXPECT_FALSE(history.Modified());
    EXPECT_TRUE(Read(path).contains("name \"Sheet 3\"\n"));
}

TEST_F(ProjectTest, NewClearsTheProjectAndSettingsButKeepsDirectory) {
    const QString path = Path("Anlage.pnlx");
    // Both settings differ from their defaults, so values carried over into the new project would
    // show.
    Write(path, TwoSheetProject() + "PXGENERAL\nshowCompileState false\nconsoleRecFile \"r.txt\"\n");
    OpenFile(path);
    ASSERT_EQ(form->RunPage()->SheetCount(), 2);
    // The second sheet and the run page are selected so that New has to come back from both.
    form->RunPage()->SelectSheet(1);
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    QTest::mouseClick(form->FileButton(0), Qt::LeftButton);

    TRunSheet* run = form->RunPage();
    EXPECT_EQ(run->SheetCount(), 1);
    EXPECT_EQ(run->TabBar()->Caption(0), "Blatt 1");
    EXPECT_TRUE(run->CurrentSheet()->Instruments().empty());
    EXPECT_TRUE(run->CurrentSheet()->isVisible());
    EXPECT_TRUE(run->FirstSheetFree());
    EXPECT_TRUE(Ports().empty());
    EXPECT_TRUE(Loader().FileName().empty());
    EXPECT_EQ(Loader().ProjectDirectory(), (dir.path() + "/").toStdString());
    // Relative names still resolve against the old project's folder, because New clears the file
    // name but not the directory.
    EXPECT_EQ(Files().MakeAbsolute("pic.png"), (dir.path() + "/pic.png").toStdString());
    EXPECT_EQ(Page(), TSheetSelect::kEdit);
    EXPECT_EQ(form->windowTitle(), "Panelyx");
    // The trace gives the count of the project being cleared, two sheets, not the one that
    // remains.
    EXPECT_TRUE(Traced("SheetList.Count:2"));
    // The new project starts from the default settings, not from the last project's.
    std::string rec;
    form->ProjectFiles()->Settings().GetConsoleRecFile(rec);
    EXPECT_EQ(rec, "ConsoleLog.txt");
    // Starts as false, as the old file had it, so true can only come from the getter and the
    // default.
    bool show = false;
    form->ProjectFiles()->Settings().GetShowCompileState(show);
    EXPECT_TRUE(show);
}

TEST_F(ProjectTest, FileWithoutGeneralSectionGetsTheDefaultSettings) {
    const QString path = Path("a.pnlx");
    Write(path, "PXGENERAL\nconsoleActive true\nconsoleRecActive true\nconsoleRecFile \"eins.txt\"\n");
    OpenFile(path);
    // The reference is used again after the second OpenFile: loading refills the same settings
    // object and does not replace it.
    TSettings& s = form->ProjectFiles()->Settings();
    bool active = false;
    s.GetConsoleActive(active);
    ASSERT_TRUE(active);
    // The next project must not record into the last one's file.
    Write(path, "PXSHEET\nname \"x\"\n");
    OpenFile(path);
    // Starts as true, and active is still true from the first file, so both must be overwritten
    // for the checks to pass.
    bool recording = true;
    s.GetConsoleActive(active);
    s.GetConsoleRecActive(recording);
    std::string rec;
    s.GetConsoleRecFile(rec);
    EXPECT_FALSE(active);
    EXPECT_FALSE(recording);
    EXPECT_EQ(rec, "ConsoleLog.txt");
}

TEST_F(ProjectTest, CompileStateSettingFollowsTheCheckBox) {
    const QString path = Path("c.pnlx");
    Write(path, "PXGENERAL\nshowCompileState false\n");
    OpenFile(path);
    // The setting is there as soon as the file is loaded; whether the state is shown is checked
    // after the switch to the run page.
    EXPECT_FALSE(form->RunPage()->Passes().ShowCompileStateSetting());
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    EXPECT_FALSE(form->RunPage()->Passes().CompileStateShown());
    Write(path, "PXGENERAL\nshowCompileState true\n");
    OpenFile(path);
    // Opening has returned the window to edit mode, so the run page must be chosen again.
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    EXPECT_TRUE(form->RunPage()->Passes().CompileStateShown());
}

TEST_F(ProjectTest, RunPageKeysSaveAndOpen) {
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    // The project has no name, so the save key ends in the file dialog, which makes it countable.
    QTest::keyClick(form->RunPage(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveChoices, 1);
    QTest::keyClick(form->RunPage(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(openChoices, 1);
    // The letter without Ctrl must do nothing, so the count stays at 1.
    QTest::keyClick(form->RunPage(), Qt::Key_S);
    EXPECT_EQ(saveChoices, 1);
}

TEST_F(ProjectTest, FileButtonsRunTheirCommands) {
    QTest::mouseClick(form->FileButton(1), Qt::LeftButton);
    EXPECT_EQ(openChoices, 1);
    QTest::mouseClick(form->FileButton(2), Qt::LeftButton);
    EXPECT_EQ(saveChoices, 1);
    // The dialog before was cancelled and left no name, so this button has to ask as well and the
    // count reaches 2.
    QTest::mouseClick(form->FileButton(3), Qt::LeftButton); // Save without a name: Save as
    EXPECT_EQ(saveChoices, 2);
}

// ---- the command line ----

class ProjectCmdTest : public ProjectTest {
protected:
    // The host gets no setLanguage and no openProject. The project is opened all the same, since
    // ApplyCommandLine works on the window's own file handling, and a -lang option changes nothing
    // here.
    void Apply(const QStringList& params) {
        TCmdArgs::THost host;
        host.fullScreen = [this] { form->ViewMode().EnterFullScreen(); };
        host.fullWindow = [this] { form->ViewMode().EnterFullWindow(); };
        host.setPage = [this](int i) { form->PageBar()->SetIndex(i); };
        host.connect = [this] { return form->Connection()->Connect(); };
        form->ProjectFiles()->ApplyCommandLine(params, host);
    }
};

TEST_F(ProjectCmdTest, ProjectRunModeAndConnect) {
    const QString path = Path("tank.pnlx");
    Write(path, TwoSheetProject());
    Apply({path, "-runmode", "-connect"});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Page(), TSheetSelect::kRun);
    EXPECT_TRUE(form->Terminal().Connected());
    EXPECT_EQ(form->RunPage()->SheetCount(), 2);
    EXPECT_EQ(form->windowTitle(), "tank - Panelyx");
    // Both traces carry the full path in quotes.
    EXPECT_TRUE(Traced("filename:\"" + path.toStdString() + "\""));
    EXPECT_TRUE(Traced("Load File:\"" + path.toStdString() + "\""));
    form->Connection()->Disconnect();
}

TEST_F(ProjectCmdTest, RelativeNameIsTakenFromTheCurrentDirectory) {
    Write(Path("tank.pnlx"), TwoSheetProject());
    // The current directory belongs to the whole process. It is put back right after Apply, before
    // the checks, so that a failing one cannot leave it changed.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Apply({"tank.pnlx", "-RUNMODE"});
    QDir::setCurrent(before);
    // The relative name is stored as a full path, so later saves do not depend on the current
    // directory.
    EXPECT_EQ(Loader().FileName(), (dir.path() + "/tank.pnlx").toStdString());
    EXPECT_EQ(Loader().ProjectDirectory(), (dir.path() + "/").toStdString());
    EXPECT_TRUE(Traced("TFileLoad.ProjectPath:" + (dir.path() + "/").toStdString()));
    EXPECT_EQ(form->RunPage()->SheetCount(), 2);
    EXPECT_EQ(Page(), TSheetSelect::kRun);
}

TEST_F(ProjectCmdTest, OptionsFirstLeaveProjectAndMode) {
    Write(Path("tank.pnlx"), TwoSheetProject());
    // The display serves as a marker: opening a project, even one that fails, would clear it.
    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    // An option without a file, a file after an option, and a file whose extension is in capitals:
    // none of them may open a project or change the page.
    for (const QStringList& params : {QStringList{"-runmode"}, QStringList{"-lang=en", Path("tank.pnlx")},
                                      QStringList{Path("TANK.PNLX")}}) {
        Apply(params);
        EXPECT_EQ(Page(), TSheetSelect::kEdit) << params.join(' ').toStdString();
        EXPECT_EQ(form->RunPage()->CurrentSheet()->Instruments().size(), 1u);
        EXPECT_TRUE(Loader().FileName().empty());
    }
}

TEST_F(ProjectCmdTest, FullScreenWinsOverFullWindow) {
    // Full screen is entered first and full window asked for second, so the mode checked below
    // shows that the later request does not replace the first.
    Apply({"-fullscreen", "-fullwindow"});
    EXPECT_EQ(form->ViewMode().Mode(), TViewMode::kFullScreen);
    form->ViewMode().LeaveFullScreen();
}

TEST_F(ProjectCmdTest, MissingFileIsReportedWithItsName) {
    const QString path = Path("fehlt.pnlx");
    Apply({path, "-runmode"});
    ASSERT_EQ(messages.size(), 1u);
    // On the command line the message names the file, unlike kOpenError, which the Open command
    // shows.
    EXPECT_EQ(messages[0], "Fehler beim Öffnen der Datei \"" + path.toStdString() + "\"");
    EXPECT_EQ(Page(), TSheetSelect::kRun); // the steps after the file still run
    EXPECT_EQ(form->windowTitle(), "fehlt - Panelyx");
}

TEST_F(ProjectCmdTest, FailingConnectShowsTheInterfacePage) {
    const QString path = Path("tank.pnlx");
    // A port that cannot bind: the address belongs to no interface of this machine.
    Write(path, "PXUDPPORT\nip \"192.0.2.1\"\nport \"15005\"\nclientIp \"127.0.0.1\"\n");
    Apply({path, "-connect"});
    EXPECT_FALSE(form->Terminal().Connected());
    // The command line goes to the run page before it connects, even without -runmode, so the
    // interface page seen here is the result of the failed connect.
    EXPECT_EQ(Page(), TSheetSelect::kInterface);
}

} // namespace
