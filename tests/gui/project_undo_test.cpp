// Undo and redo of the edit operations on the main window, and edit mode's keys wherever the
// focus is in the window.
#include "project_fixture.h"

#include "app/interface_sheet.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "document/sections.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/edit/edit_panel.h"
#include "panel/edit/edit_state.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/sheet_tab_bar.h"
#include "ports/udp/udp_kind.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Edit operations are carried out on a real main window through its menus, keys and edit state,
// then taken back and repeated. The project's text, written to memory, serves as the measure of
// its state, so undo must restore the very same text. Pending events are handled after an
// operation before the next text is taken or the next step begins. Other tests send keys to the
// window, the ribbon or a property field to see who acts on them, and check how the window's size
// and position are kept.
class UndoTest : public ProjectTest {
protected:
    void SetUp() override {
        // The base class goes first, since the lines below already use the form.
        ProjectTest::SetUp();
        // Questions are answered with yes, so deleting a sheet does not wait for a user.
        Run()->confirm = [](const QString&) { return true; };
        // Qt gives focus and shortcuts to the active window, and the key tests depend on both.
        QApplication::setActiveWindow(form.get());
    }

    TRunSheet* Run() const { return form->RunPage(); }
    TEditState& Edit() const { return form->EditState(); }
    TSheet* Sheet() const { return Run()->CurrentSheet(); }
    TSheetTabBar* Bar() const { return Run()->TabBar(); }

    // Uses the writer for project files without touching the disk or the saved state, so it can be
    // called between any two steps.
    std::string ProjectText() const {
        TFLWriter w;
        WriteProject(w, form->ProjectFiles()->Context());
        return w.Take();
    }

    TPXElement* Add(int x, int y) {
        TPXElement* e = Edit().AddInstrument(*TInstrumentClasses::Find("PXNUMERICDISP"), QPoint(x, y));
        QApplication::processEvents();
        return e;
    }
    TPXElement* First() const { return Sheet()->Instruments().front(); }
    void Mark(TPXElement* e) { Edit().MarkInstruments({e}); }
    void SheetKey(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(Sheet(), key, m); }
    // Opens the menu for the tab, triggers the row directly and hides the menu again. Rows are
    // addressed by position: the table below uses 0 to add, 1 to delete and 4 to reorder, so a new
    // menu row above these shifts them.
    void TabMenu(int tab, int row) {
        Bar()->OpenMenu(tab, Bar()->mapToGlobal(QPoint(0, 0)));
        Bar()->PopupMenu()->actions().at(row)->trigger();
        Bar()->PopupMenu()->hide();
    }
};

} // namespace

TEST_F(UndoTest, EveryOperationKindIsUndoneAndRedone) {
    struct TOperation {
        const char* name;
        std::function<void()> run;
    };
    // An entry has to change the project's text when started from two sheets with two instruments
    // on the first, and it has to count as one undo step.
    const TOperation operations[] = {
        {"add", [this] { Add(200, 100); }},
        {"delete",
         [this] {
             Mark(First());
             SheetKey(Qt::Key_Delete);
         }},
        {"move",
         [this] {
             Mark(First());
             SheetKey(Qt::Key_Right);
         }},
        {"resize",
         [this] {
             int w = 250;
             First()->SetWidth(w);
         }},
        {"property",
         [this] {
             std::string f = "#7*2";
             First()->SetSource(f);
         }},
        {"key written only when on",
         [this] {
             // A new display rounds; off, its section loses the key, and undo must bring it back.
             bool off = false;
             static_cast<TPXNumericDisp*>(First())->SetRound(off);
         }},
        {"paste",
         [this] {
             Edit().Copy(*First());
             Edit().Paste(QPoint(300, 200));
         }},
        {"cut",
         [this] {
             Mark(First());
             SheetKey(Qt::Key_X, Qt::ControlModifier);
         }},
        {"stacking",
         [this] {
             // The menu image tells ToFront which instrument is meant. The first of two moves
             // behind the other in the list, which changes the order of their sections; with a
             // single instrument nothing would change.
             Edit().SetMenuImage(First()->selectionFrame);
             Edit().ToFront();
         }},
        {"sheet add", [this] { TabMenu(0, 0); }},
        {"sheet delete", [this] { TabMenu(1, 1); }},
        {"sheet reorder", [this] { TabMenu(0, 4); }},
        {"sheet rename",
         [this] {
             Bar()->StartRename(1);
             Bar()->RenameField()->setText("Pumpen");
             QTest::keyClick(Bar()->RenameField(), Qt::Key_Return);
         }},
        {"background",
         [this] {
             TColor c = 0x102030;
             Sheet()->Background().SetBckColor(c);
         }},
        {"port", [this] { form->Interface()->AddPort(UdpPortKind()); }},
    };
    for (const TOperation& op : operations) {
        SCOPED_TRACE(op.name);
        // Starting over gives each operation the same project and a fresh history, whatever the
        // one before it left.
        Files().New();
        // Two sheets, the first with two instruments.
        Add(10, 10);
        Add(10, 100);
        Run()->AppendSheet();
        QApplication::processEvents();
        const std::string before = ProjectText();

        op.run();
        QApplication::processEvents();
        const std::string after = ProjectText();
        // Without a change there would be no step of its own to undo, and undo would take back the
        // setup instead.
        ASSERT_NE(after, before) << "the operation changed nothing";

        form->UndoAction()->trigger();
        EXPECT_EQ(ProjectText(), before);
        form->RedoAction()->trigger();
        EXPECT_EQ(ProjectText(), after);
        // Undoing once more shows that redo put the step back on the history and did not just
        // restore the text.
        form->UndoAction()->trigger();
        EXPECT_EQ(ProjectText(), before);
    }
}

TEST_F(UndoTest, KeysStepThroughTheHistoryAndTheModifiedFlagFollows) {
    const QString path = Path("p.pnlx");
    Add(10, 10);
    SaveAsFile(path);
    ASSERT_FALSE(form->windowTitle().startsWith('*'));
    const std::string saved = ProjectText();
    Add(100, 100);
    Add(200, 200);
    EXPECT_TRUE(form->windowTitle().startsWith('*'));
    EXPECT_EQ(Sheet()->Instruments().size(), 3u);

    // The count goes from 3 to 2 and then to the 1 that was saved, where the star must vanish.
    // Ctrl+Shift+Z and Ctrl+Y both redo, bringing it back to 2 and 3.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->Instruments().size(), 2u);
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ProjectText(), saved);
    EXPECT_FALSE(form->windowTitle().startsWith('*')) << "back at the saved state";
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Sheet()->Instruments().size(), 2u);
    QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->Instruments().size(), 3u);
    EXPECT_TRUE(form->windowTitle().startsWith('*'));
    EXPECT_FALSE(form->RedoAction()->isEnabled());

    // A new project starts a new history.
    answer = TFileHandling::TAnswer::Discard;
    Files().New();
    EXPECT_FALSE(form->UndoAction()->isEnabled());
    // With an empty history both actions show the bare word.
    EXPECT_EQ(form->UndoAction()->text(), "Rückgängig");
    EXPECT_EQ(form->RedoAction()->text(), "Wiederholen");
}

TEST_F(UndoTest, UndoShowsTheSheetOfTheChange) {
    Run()->AppendSheet();
    QApplication::processEvents();
    Run()->SelectSheet(1);
    Add(10, 10);
    Run()->SelectSheet(0);
    QApplication::processEvents();
    // One undo reaches the placing on sheet 1, so choosing sheet 0 afterwards was no step of the
    // history. The view has to switch back, or the change would happen out of sight.
    form->UndoAction()->trigger();
    EXPECT_EQ(Run()->CurrentIndex(), 1);
    EXPECT_TRUE(Run()->Sheets()[1]->Instruments().empty());
}

TEST_F(UndoTest, EditKeysWorkWithTheFocusOnTheRibbon) {
    TPXElement* a = Add(10, 10);
    TPXElement* b = Add(10, 100);
    Edit().MarkInstruments({a, b});
    QWidget* ribbonButton = form->Ribbon()->edit.background;
    ribbonButton->setFocus();

    QTest::keyClick(ribbonButton, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime && mime->hasFormat(TCopyPaste::MimeType()));
    // The group format holds all marked instruments as sections, which is why counting the section
    // name gives 2.
    EXPECT_EQ(mime->data(TCopyPaste::GroupMimeType()).count("PXNUMERICDISP"), 2) << "both marked are copied";

    QTest::keyClick(ribbonButton, Qt::Key_Delete);
    EXPECT_TRUE(Sheet()->Instruments().empty());
    QTest::keyClick(ribbonButton, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Sheet()->Instruments().size(), 2u);
    EXPECT_EQ(Edit().Marked().size(), 2u) << "the pasted instruments are marked";
    QTest::keyClick(ribbonButton, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(Sheet()->Instruments().empty());

    // Outside edit mode the keys are left alone.
    form->PageBar()->SetIndex(TSheetSelect::kRun);
    for (QAction* key : form->EditKeys())
        EXPECT_FALSE(key->isEnabled());
}

TEST_F(UndoTest, UndoAndSaveKeysWorkInThePropertyEditor) {
    form->resize(1280, 800);
    // The first field of the property editor showing a new display, with the focus.
    const auto fieldOfNew = [this] {
        TPXElement* e = Add(10, 10);
        Mark(e);
        // The signal is sent by hand so that the property editor is sure to show the new
        // instrument before its fields are searched.
        emit Edit().SelectionChanged(e);
        QLineEdit* field = nullptr;
        // isVisibleTo asks whether the field would show within the panel, even if the panel itself
        // is hidden, and so leaves out fields of other pages or hidden rows.
        for (QLineEdit* f : form->PropertiesPanel()->findChildren<QLineEdit*>())
            if (f->isVisibleTo(form->PropertiesPanel()) && !field)
                field = f;
        if (field)
            field->setFocus();
        return field;
    };
    QLineEdit* field = fieldOfNew();
    ASSERT_NE(field, nullptr);
    const QString before = field->text();

    // Typing of its own is undone in the field first; then the key reaches the project.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_7);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), before);
    ASSERT_EQ(Sheet()->Instruments().size(), 1u);
    // The field has nothing left to undo after the typed 7 is gone, so the same key now takes back
    // the instrument.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Sheet()->Instruments().empty()) << "the placing is undone";

    // Save takes its key there too (a new project asks for a name).
    field = fieldOfNew();
    ASSERT_NE(field, nullptr);
    const QString path = dir.filePath("keys.pnlx");
    // Queues the answer to the question for a file name, which must be ready before the key is
    // pressed.
    choices.push_back(path);
    QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(UndoTest, WindowGeometryIsRememberedPerUser) {
    QTemporaryDir settingsDir;
    const QString file = settingsDir.filePath("user.ini");
    form->UseUserSettings(std::make_unique<QSettings>(file, QSettings::IniFormat));
    form->setGeometry(40, 50, 700, 420);
    const QRect placed = form->geometry();
    ASSERT_TRUE(form->close());

    // A second form with its own settings object on the same file stands for the next start of the
    // program; it can know the position only from what closing the first one stored.
    TMainForm next;
    next.UseUserSettings(std::make_unique<QSettings>(file, QSettings::IniFormat));
    EXPECT_EQ(next.geometry().size(), placed.size());
    EXPECT_EQ(next.geometry().topLeft(), placed.topLeft());
    // Nothing is stored in the project.
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).allKeys(), QStringList{"mainWindow/geometry"});
    next.ProjectFiles()->FileHandling().SetAsker(
        [](const QString&) { return TFileHandling::TAnswer::Discard; });
}

TEST_F(UndoTest, TheFirstProjectShownGrowsTheWindowToItsSheetWithinTheScreen) {
    const QSize start = form->size();
    // The right edge lies at 900 + 150 = 1050 and the lower one at 420 + 80 = 500. These are the
    // view sizes asked for below.
    Write(Path("wide.pnlx"), "PXSHEET\nname \"s\"\nPXNUMERICDISP\nposition x=900 y=420\nsize x=150 y=80\n");
    OpenFile(Path("wide.pnlx"));
    QApplication::processEvents();
    // The frame around the window takes room too, so its share, frame size less inner size, is
    // taken off the usable screen.
    const QSize room =
        form->screen()->availableGeometry().size() - (form->frameGeometry().size() - form->size());
    const QSize grown = form->size();
    EXPECT_LE(grown.width(), room.width());
    EXPECT_LE(grown.height(), room.height());
    // As far as the screen allows, the instrument is in view without scrolling.
    const QSize view = Sheet()->viewport()->size();
    // On a small screen the view may stay below 1050, but then the window must have used the full
    // width.
    EXPECT_TRUE(view.width() >= 1050 || grown.width() == room.width()) << view.width();
    EXPECT_TRUE(view.height() >= 500 || grown.height() == room.height())
        << view.height() << " " << grown.height() << " " << room.height();

    // Later projects leave the window as the user has it.
    form->resize(start);
    // The same file is opened again at the starting size, so the project would give reason to
    // grow; only its not being the first one keeps the size.
    OpenFile(Path("wide.pnlx"));
    EXPECT_EQ(form->size(), start);
}
