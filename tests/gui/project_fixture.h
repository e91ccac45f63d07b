#pragma once
// The main window with its project files: file dialogs and message boxes replaced by a queue of
// chosen file names and a list of shown messages, and a temporary directory for project files.
#include "app/main_form.h"
#include "app/tab_bar.h"
#include "codec/file_load.h"
#include "document/file_handling.h"
#include "document/project_files.h"
#include "document/project_history.h"
#include "gui/trace_capture.h"
#include "panel/run_sheet.h"
#include "protocol/port.h"
#include "protocol/terminal.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TMainForm>();
        // Each test makes the ports it needs.
        form->Terminal().Ports().Clear();
        form->show();
        Files().SetChooser([this](bool save) {
            (save ? saveChoices : openChoices)++;
            if (choices.empty())
                return QString();
            QString c = choices.front();
            choices.pop_front();
            return c;
        });
        Files().SetMessenger([this](const QString& text) { messages.push_back(text.toStdString()); });
        Files().SetAsker([this](const QString& text) {
            questions.push_back(text.toStdString());
            return answer;
        });
        // A question about writing outside the project's folder would wait for a click that
        // never comes; a test that expects one answers it itself.
        form->RunPage()->Writes().ask = [](const QString& path) {
            ADD_FAILURE() << "asked to write " << path.toStdString();
            return false;
        };
        // Without the start-up port the project is where the tests begin: unmodified.
        form->ProjectFiles()->History().Restart();
        trace.Install();
    }

    void TearDown() override {
        TTraceCapture::Remove();
        form.reset();
    }

    // The window's ports in list order.
    const std::vector<TPXPort*>& Ports() const { return form->Terminal().Ports().Ports(); }

    TFileHandling& Files() const { return form->ProjectFiles()->FileHandling(); }
    TFileLoad& Loader() const { return Files().FileLoad(); }
    int Page() const { return form->PageBar()->Index(); }

    QString Path(const QString& name) const { return dir.filePath(name); }

    static void Write(const QString& path, const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Opens path through the Open command (as if chosen in the dialog).
    void OpenFile(const QString& path) {
        choices.push_back(path);
        Files().Open();
    }

    // Saves through Save as (as if path were chosen).
    void SaveAsFile(const QString& path) {
        choices.push_back(path);
        Files().SaveAs();
    }

    bool Traced(std::string_view line) const { return trace.Has(line); }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    std::deque<QString> choices;
    int openChoices = 0;
    int saveChoices = 0;
    std::vector<std::string> messages;
    // The questions about unsaved changes, and the answer each gets.
    std::vector<std::string> questions;
    TFileHandling::TAnswer answer = TFileHandling::TAnswer::Discard;
    TTraceCapture trace;
};
