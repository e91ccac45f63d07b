// The output instruments in the main window: the insert menus, and a recorder driven through the
// ribbon's connect, disconnect and "Werte löschen" buttons.
#include "gui/app_fixture.h"

#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "instruments/button/button.h"
#include "instruments/clock/clock.h"
#include "instruments/file_recorder/file_recorder.h"
#include "instruments/in_out/in_out.h"
#include "instruments/numeric_out/numeric_out.h"
#include "instruments/string_send/string_send.h"
#include "instruments/switch_bar/switch_bar.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/fake_port.h"
#include "protocol/terminal.h"

#include <QMenu>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

using OutputAppTest = AppTest;

// The captions of a category menu.
QStringList Captions(TMainForm& form, int category) {
    // The menu returned by CategoryMenu belongs to the caller, so it is deleted here. The captions
    // are copied out first because its actions may go with it.
    QMenu* menu = form.CategoryMenu(category);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    delete menu;
    return texts;
}

// Checks the captions by their position relative to a neighbour or the top of the menu, then
// triggers each listed entry and looks at what was put on the sheet.
TEST_F(OutputAppTest, InsertMenusHoldTheOutputInstruments) {
    const QStringList analog = Captions(*form, 0), text = Captions(*form, 2), switching = Captions(*form, 3),
                      extended = Captions(*form, 5);
    // indexOf yields -1 for a missing caption. If both captions were gone, the comparison would be
    // -1 against 0 and still fail. The joined menu text is printed to show what was there instead.
    EXPECT_EQ(analog.indexOf("Numerische Ausgabe"), analog.indexOf("Numerische Anzeige") + 1)
        << analog.join("|").toStdString();
    EXPECT_EQ(text.indexOf("Zeichenausgabe"), text.indexOf("Fernanzeige") + 1);
    EXPECT_EQ(switching.mid(0, 2), (QStringList{"Taster", "Schaltleiste"}));
    EXPECT_EQ(extended.mid(0, 3), (QStringList{"E/A-Kanal", "Dateirekorder", "Getaktete Ausgabe"}));

    // Each entry puts one instrument of its class on the current sheet.
    struct Entry {
        int category;
        const char* caption;
        // A lambda without captures converts to this plain function pointer, which lets each table
        // row carry its own dynamic_cast check.
        bool (*is)(TPXElement*);
    } entries[] = {
        {0, "Numerische Ausgabe", [](TPXElement* e) { return dynamic_cast<TPXNumericOut*>(e) != nullptr; }},
        {2, "Zeichenausgabe", [](TPXElement* e) { return dynamic_cast<TPXStringSend*>(e) != nullptr; }},
        {3, "Taster", [](TPXElement* e) { return dynamic_cast<TPXButton*>(e) != nullptr; }},
        {3, "Schaltleiste", [](TPXElement* e) { return dynamic_cast<TPXSwitch*>(e) != nullptr; }},
        {5, "E/A-Kanal", [](TPXElement* e) { return dynamic_cast<TPXInOut*>(e) != nullptr; }},
        {5, "Dateirekorder", [](TPXElement* e) { return dynamic_cast<TPXFileRec*>(e) != nullptr; }},
        {5, "Getaktete Ausgabe", [](TPXElement* e) { return dynamic_cast<TPXClock*>(e) != nullptr; }},
    };
    for (const Entry& entry : entries) {
        // A new menu is fetched for each entry and deleted after the trigger, following the same
        // ownership rule as in Captions.
        QMenu* menu = form->CategoryMenu(entry.category);
        for (QAction* a : menu->actions())
            if (a->text() == entry.caption)
                a->trigger();
        delete menu;
        // The newest element is at the back of the list. For an instrument made of several parts
        // that can be an inner part, so the step below moves up to the parent widget, which is the
        // instrument itself.
        TPXElement* added = form->RunPage()->CurrentSheet()->Instruments().back();
        if (added->subElement)
            added = qobject_cast<TPXElement*>(added->parentWidget());
        EXPECT_TRUE(entry.is(added)) << entry.caption;
        // It lands beside the ones added before, not under them.
        for (TPXElement* other : form->RunPage()->CurrentSheet()->Instruments()) {
            // Geometry is relative to the parent widget, so only elements with the same parent can
            // be compared. Inner parts are left out because they lie within their own instrument.
            if (other != added && !other->subElement && other->parentWidget() == added->parentWidget()) {
                EXPECT_FALSE(other->geometry().intersects(added->geometry())) << entry.caption;
            }
        }
        EXPECT_TRUE(added->isVisible()) << entry.caption;
    }
}

// Runs three sessions on one file. Line numbers go on across a plain reconnect, while "Werte
// löschen" between two sessions starts the file and its numbering afresh.
TEST_F(OutputAppTest, RecorderNumberingContinuesAfterReconnectAndRestartsAfterClearValues) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto* rec = static_cast<TPXFileRec*>(TPXFileRec::Factory(form->RunPage()->CurrentSheet()));
    std::string source = "#5", file = dir.filePath("rec.dat").toStdString();
    rec->SetSource(source);
    rec->SetFile(file);
    // Outside any project folder: as if the user had picked it in the file dialog.
    form->RunPage()->Writes().Chosen(file);
    // Nothing below uses the port by name. It is held in a local so that it exists for the whole
    // test body while the ribbon buttons connect and disconnect.
    auto port = std::make_unique<TFakePort>(form->Terminal());
    // Feeds one command into the terminal as if it had arrived, then runs a refresh pass on the
    // run page before the file is looked at. The forwarded flag is an output that this test
    // ignores.
    const auto receive = [&](const char* command) {
        bool forwarded = false;
        form->Terminal().ManualReceive(command, forwarded);
        form->RunPage()->Passes().Refresh();
    };
    // Reads the file again from the start on each call, even while the recorder has it open. Lines
    // beginning with "--- " become "HEADER", so the expectations do not depend on the rest of such
    // a line.
    const auto lines = [&] {
        std::ifstream in(file);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);)
            all.push_back(line.starts_with("--- ") ? "HEADER" : line);
        return all;
    };
    using Lines = std::vector<std::string>;

    ClickTab(TSheetSelect::kRun);
    QTest::mouseClick(form->Ribbon()->run.connect, Qt::LeftButton);
    ASSERT_TRUE(form->Terminal().Connected());
    EXPECT_FALSE(rec->isVisible()) << "hidden in run mode once the compile state is gone";
    receive("#5F1;");
    receive("#5SZwei;");
    QTest::mouseClick(form->Ribbon()->run.disconnect, Qt::LeftButton);
    QTest::mouseClick(form->Ribbon()->run.connect, Qt::LeftButton);
    receive("#5F3;");
    EXPECT_EQ(lines(), (Lines{"HEADER", "1 1", "2 Zwei", "HEADER", "3 3"}));

    QTest::mouseClick(form->Ribbon()->run.disconnect, Qt::LeftButton);
    QTest::mouseClick(form->Ribbon()->run.clearValues, Qt::LeftButton);
    QTest::mouseClick(form->Ribbon()->run.connect, Qt::LeftButton);
    receive("#5F4;");
    EXPECT_EQ(lines(), (Lines{"HEADER", "1 4"}));
    EXPECT_TRUE(rec->FileOpen());
    // Closing the window disconnects, which closes the file.
    form->close();
    // The recorder is still read after close(), so this relies on closing the window without
    // destroying the sheet's instruments.
    EXPECT_FALSE(rec->FileOpen());
    // One close for each of the two disconnect clicks and one for closing the window.
    EXPECT_EQ(TraceCount("File closed"), 3);
}

} // namespace
