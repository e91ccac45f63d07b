#pragma once
// The main window shown offscreen, with a capturing trace sink.
#include "app/main_form.h"
#include "app/tab_bar.h"
#include "document/file_handling.h"
#include "document/project_files.h"
#include "document/project_history.h"
#include "gui/trace_capture.h"
#include "panel/run_sheet.h"
#include "protocol/port.h"
#include "protocol/terminal.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TMainForm>();
        // The start-up serial port would fail to open here; each test adds the ports it needs.
        form->Terminal().Ports().Clear();
        // Closing asks nothing: the tests' projects are never saved.
        form->ProjectFiles()->FileHandling().SetAsker(
            [](const QString&) { return TFileHandling::TAnswer::Discard; });
        form->ProjectFiles()->History().Restart();
        // A question about writing outside the project's folder would wait for a click that
        // never comes; a test that expects one answers it itself.
        form->RunPage()->Writes().ask = [](const QString& path) {
            ADD_FAILURE() << "asked to write " << path.toStdString();
            return false;
        };
        form->show();
        trace.Install();
    }

    void TearDown() override {
        TTraceCapture::Remove();
        form.reset();
    }

    void ClickTab(int index) { QTest::mouseClick(form->PageBar()->Tab(index), Qt::LeftButton); }

    int TraceCount(std::string_view line) const { return trace.Count(line); }
    // The window's ports in list order.
    const std::vector<TPXPort*>& Ports() const { return form->Terminal().Ports().Ports(); }

    std::unique_ptr<TMainForm> form;
    TTraceCapture trace;
};
