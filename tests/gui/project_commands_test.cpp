// The file commands, titles and the command line on the main window.
#include "project_fixture.h"

#include "app/connection.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "app/view_mode.h"
#include "document/settings.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/tab_bar.h"
#include "protocol/com_port.h"
#include "protocol/terminal.h"
#include "protocol/udp_port.h"

#include <QLabel>
#include <QTest>

namespace {

constexpr const char* kOpenError = "Fehler beim Öffnen der Datei.";
constexpr const char* kSaveError = "Fehler beim Speichern: Datei kann nicht geöffnet werden.";

// A small project with two sheets, a port and a display on each sheet.
QByteArray TwoSheetProject() {
    return "PXUDPPORT\nip \"127.0.0.1\"\nport \"0\"\nclientIp \"127.0.0.1\"\nclientPort \"9\"\n"
           "PXSHEET\nname \"Eins\"\nPXNUMERICDISP\ndenom \"A\"\nsource \"#5\"\n"
           "PXSHEET\nname \"Zwei\"\nPXREMOTELABEL\ndenom \"B\"\nsource \"#25\"\n";
}

struct TTitleCase {
    std::string file;
    std::string projectDir;
    QString caption;
    QString appTitle;
};

TEST_F(ProjectTest, WindowTitles) {
    const std::string forty(40, 'a');
    const QString first32 = QString(32, 'a');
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
    EXPECT_EQ(form->FileButton(0)->toolTip(), "Neu");
}

TEST_F(ProjectTest, OpenShowsTheProjectInEditModeWithTheFirstSheet) {
    const QString path = Path("Anlage.pnlx");
    Write(path, TwoSheetProject());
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
    EXPECT_FALSE(run->Sheets()[1]->isVisible());
    EXPECT_EQ(run->TabBar()->Caption(1), "Zwei");
    ASSERT_EQ(run->Sheets()[1]->Instruments().size(), 1u);
    EXPECT_EQ(run->Sheets()[1]->Instruments()[0]->Denom(), "B");
    EXPECT_EQ(Ports().size(), 1u);
    EXPECT_EQ(Loader().FileName(), path.toStdString());
    EXPECT_EQ(Loader().ProjectDirectory(), (dir.path() + "/").toStdString());
    EXPECT_EQ(form->windowTitle(), "Anlage - Panelyx");
    EXPECT_TRUE(Files().BusyPanel()->isHidden());
}

TEST_F(ProjectTest, CancelledOpenKeepsProjectAndConnection) {
    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    ASSERT_TRUE(form->Connection()->Connect());
    Files().Open(); // no choice queued: cancelled
    EXPECT_EQ(openChoices, 1);
    EXPECT_TRUE(form->Terminal().Connected());
    EXPECT_EQ(Page(), TSheetSelect::kRun);
    EXPECT_EQ(form->RunPage()->CurrentSheet()->Instruments().size(), 1u);
    form->Connection()->Disconnect();
}

TEST_F(ProjectTest, FailedOpenLeavesAnEmptyProjectTitledWithTheFile) {
    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    for (const QString& path : {Path("missing.pnlx"), dir.path()}) {
        messages.clear();
        OpenFile(path);
        ASSERT_EQ(messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(messages[0], kOpenError);
        EXPECT_TRUE(form->RunPage()->CurrentSheet()->Instruments().empty());
        EXPECT_EQ(form->RunPage()->SheetCount(), 1);
        EXPECT_EQ(Page(), TSheetSelect::kEdit);
        EXPECT_EQ(Loader().FileName(), path.toStdString());
    }
    EXPECT_EQ(form->windowTitle(), QDir(dir.path()).dirName() + " - Panelyx"); // the directory's name
    // Save writes to the name kept after a failed open.
    const QString missing = Path("missing.pnlx");
    OpenFile(missing);
    Files().Save();
    EXPECT_TRUE(QFile::exists(missing));
    EXPECT_EQ(saveChoices, 0);
}

TEST_F(ProjectTest, SaveWithoutNameAsksAndCancelWritesNothing) {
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
    EXPECT_TRUE(first.startsWith("PXGENERAL\nshowCompileState true\n"));

    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    Files().Save();
    EXPECT_EQ(saveChoices, 1);
    EXPECT_TRUE(Read(path).contains("PXNUMERICDISP\n"));
}

TEST_F(ProjectTest, FailedSaveReportsAndKeepsTheChosenName) {
    const QString path = Path("no/such/dir/x.pnlx");
    form->PropertiesPanel()->show();
    SaveAsFile(path);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], kSaveError);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(Loader().FileName(), path.toStdString());
    EXPECT_EQ(form->windowTitle(), "x - Panelyx");
    EXPECT_TRUE(form->PropertiesPanel()->isHidden());
    // Save tries the same name again and reports again.
    Files().Save();
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(ProjectTest, NewClearsTheProjectAndSettingsButKeepsDirectory) {
    const QString path = Path("Anlage.pnlx");
    Write(path, TwoSheetProject() + "PXGENERAL\nshowCompileState false\nconsoleRecFile \"r.txt\"\n");
    OpenFile(path);
    ASSERT_EQ(form->RunPage()->SheetCount(), 2);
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
    EXPECT_EQ(Files().MakeAbsolute("pic.png"), (dir.path() + "/pic.png").toStdString());
    EXPECT_EQ(Page(), TSheetSelect::kEdit);
    EXPECT_EQ(form->windowTitle(), "Panelyx");
    EXPECT_TRUE(Traced("SheetList.Count:2"));
    // The new project starts from the default settings, not from the last project's.
    std::string rec;
    form->ProjectFiles()->Settings().GetConsoleRecFile(rec);
    EXPECT_EQ(rec, "ConsoleLog.txt");
    bool show = false;
    form->ProjectFiles()->Settings().GetShowCompileState(show);
    EXPECT_TRUE(show);
}

TEST_F(ProjectTest, FileWithoutGeneralSectionGetsTheDefaultSettings) {
    const QString path = Path("a.pnlx");
    Write(path, "PXGENERAL\nconsoleActive true\nconsoleRecActive true\nconsoleRecFile \"eins.txt\"\n");
    OpenFile(path);
    TSettings& s = form->ProjectFiles()->Settings();
    bool active = false;
    s.GetConsoleActive(active);
    ASSERT_TRUE(active);
    // The next project must not record into the last one's file.
    Write(path, "PXSHEET\nname \"x\"\n");
    OpenFile(path);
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
    EXPECT_FALSE(form->RunPage()->Passes().ShowCompileStateSetting());
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    EXPECT_FALSE(form->RunPage()->Passes().CompileStateShown());
    Write(path, "PXGENERAL\nshowCompileState true\n");
    OpenFile(path);
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    EXPECT_TRUE(form->RunPage()->Passes().CompileStateShown());
}

TEST_F(ProjectTest, RunPageKeysSaveAndOpen) {
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    QTest::keyClick(form->RunPage(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveChoices, 1);
    QTest::keyClick(form->RunPage(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(openChoices, 1);
    QTest::keyClick(form->RunPage(), Qt::Key_S);
    EXPECT_EQ(saveChoices, 1);
}

TEST_F(ProjectTest, FileButtonsRunTheirCommands) {
    QTest::mouseClick(form->FileButton(1), Qt::LeftButton);
    EXPECT_EQ(openChoices, 1);
    QTest::mouseClick(form->FileButton(2), Qt::LeftButton);
    EXPECT_EQ(saveChoices, 1);
    QTest::mouseClick(form->FileButton(3), Qt::LeftButton); // Save without a name: Save as
    EXPECT_EQ(saveChoices, 2);
}

// ---- the command line ----

class ProjectCmdTest : public ProjectTest {
protected:
    void Apply(const QStringList& params) {
        TCmdArgs::THost host;
        host.fullScreen = [this] { form->ViewMode().EnterFullScreen(); };
        host.fullWindow = [this] { form->ViewMode().EnterFullWindow(); };
        host.setPage = [this](int i) { form->PageBar()->SetIndex(i); };
        host.connect = [this] { form->Connection()->Connect(); };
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
    EXPECT_TRUE(Traced("filename:\"" + path.toStdString() + "\""));
    EXPECT_TRUE(Traced("Load File:\"" + path.toStdString() + "\""));
    form->Connection()->Disconnect();
}

TEST_F(ProjectCmdTest, RelativeNameIsTakenFromTheCurrentDirectory) {
    Write(Path("tank.pnlx"), TwoSheetProject());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Apply({"tank.pnlx", "-RUNMODE"});
    QDir::setCurrent(before);
    EXPECT_EQ(Loader().FileName(), (dir.path() + "/tank.pnlx").toStdString());
    EXPECT_EQ(Loader().ProjectDirectory(), (dir.path() + "/").toStdString());
    EXPECT_TRUE(Traced("TFileLoad.ProjectPath:" + (dir.path() + "/").toStdString()));
    EXPECT_EQ(form->RunPage()->SheetCount(), 2);
    EXPECT_EQ(Page(), TSheetSelect::kRun);
}

TEST_F(ProjectCmdTest, OptionsFirstLeaveProjectAndMode) {
    Write(Path("tank.pnlx"), TwoSheetProject());
    new TPXNumericDisp(form->RunPage()->CurrentSheet());
    for (const QStringList& params : {QStringList{"-runmode"}, QStringList{"-lang=en", Path("tank.pnlx")},
                                      QStringList{Path("TANK.PNLX")}}) {
        Apply(params);
        EXPECT_EQ(Page(), TSheetSelect::kEdit) << params.join(' ').toStdString();
        EXPECT_EQ(form->RunPage()->CurrentSheet()->Instruments().size(), 1u);
        EXPECT_TRUE(Loader().FileName().empty());
    }
}

TEST_F(ProjectCmdTest, FullScreenWinsOverFullWindow) {
    Apply({"-fullscreen", "-fullwindow"});
    EXPECT_EQ(form->ViewMode().Mode(), TViewMode::kFullScreen);
    form->ViewMode().LeaveFullScreen();
}

TEST_F(ProjectCmdTest, MissingFileIsReportedWithItsName) {
    const QString path = Path("fehlt.pnlx");
    Apply({path, "-runmode"});
    ASSERT_EQ(messages.size(), 1u);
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
    EXPECT_EQ(Page(), TSheetSelect::kInterface);
}

} // namespace
