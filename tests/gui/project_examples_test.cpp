// The example project for the Arduino sketch opens, its formulas compile and the sketch's
// channels reach its displays; it is written exactly as the program writes projects.
#include "project_fixture.h"

#include "app/sheet_select.h"
#include "instruments/chart_common/chart.h"
#include "instruments/numeric_display/numeric_display.h"
#include "panel/edit/edit_panel.h"
#include "panel/passes.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "panel/tab_bar.h"
#include "protocol/com_port.h"
#include "protocol/terminal.h"

namespace {

TEST_F(ProjectTest, ArduinoTankProjectOpensOnTheBoardsSerialPort) {
    const QString project = QString(PANELYX_SOURCE_DIR) + "/examples/arduino/panelyx_tank.pnlx";
    OpenFile(project);
    ASSERT_TRUE(messages.empty()) << messages.front();
    TRunSheet* run = form->RunPage();
    ASSERT_EQ(run->SheetCount(), 1);
    EXPECT_EQ(run->TabBar()->Caption(0), "Tank");
    ASSERT_EQ(Ports().size(), 1u);
    auto* com = dynamic_cast<TComPort*>(Ports()[0]);
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->device, "/dev/ttyACM0");
    EXPECT_EQ(com->baudRate, 115200) << "as the sketch's kBaudRate";

    form->PageBar()->SetIndex(TSheetSelect::kRun);
    run->ForEachInstrument([](TPXElement* e) { EXPECT_TRUE(e->binding.formulaValid) << e->Denom(); });
    // What the sketch sends: level, temperature, seconds and the set-point echo.
    bool forwarded = false;
    for (const char* command : {"#1F42.5;", "#2F21.5;", "#4F17;", "#22F150;"})
        form->Terminal().ManualReceive(command, forwarded);
    run->Passes().Refresh();
    std::vector<std::string> shown;
    for (TPXElement* e : run->Sheets()[0]->Instruments())
        if (auto* display = dynamic_cast<TPXNumericDisp*>(e))
            shown.push_back(display->ValueLabel()->text().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"42.5cm", "21.5°C", "17s", "150.0cm"}));

    SaveAsFile(Path("tank.pnlx"));
    EXPECT_EQ(Read(Path("tank.pnlx")), Read(project));
}

// In edit mode the sheet shows images of its instruments; a chart's image shows the axes as
// the project sets them (ranges, titles), not the state before its settings were read.
TEST_F(ProjectTest, DemoChartsShowTheirAxesInEditMode) {
    OpenFile(QString(PANELYX_SOURCE_DIR) + "/examples/demo.pnlx");
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(Page(), TSheetSelect::kEdit);
    TRunSheet* run = form->RunPage();
    int charts = 0;
    for (int i = 0; i < run->SheetCount(); ++i) {
        run->SelectSheet(i);
        QApplication::processEvents();
        for (TPXElement* e : run->Sheets()[std::size_t(i)]->Instruments()) {
            if (!dynamic_cast<TPXChart*>(e))
                continue;
            ++charts;
            SCOPED_TRACE(e->Denom());
            ASSERT_NE(e->selectionFrame, nullptr);
            // By now every queued redraw has run: this is how the chart looks.
            EXPECT_TRUE(e->selectionFrame->Snapshot().toImage() == e->grab().toImage())
                << "the image shows the chart before its settings were drawn";
        }
    }
    EXPECT_GE(charts, 2) << "the demo's charts were found";
}

} // namespace
