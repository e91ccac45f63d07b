#pragma once
// Project files in the running program: the start-up part that belongs to them (entry sets,
// general settings, file handling) and the command line, which the main window applies at its
// first idle moment.
#include "codec/file_load.h"
#include "document/cmd_args.h"
#include "document/file_handling.h"
#include "document/project_context.h"
#include <QObject>

class TProjectHistory;
class TRunSheet;
class TSettings;
class TTerminal;

class TProjectFiles : public QObject {
    Q_OBJECT
public:
    // Registers the entry sets (once per program; before the first port is made, so that it
    // carries its set), creates the general settings, the project's loader and the file
    // handling, and shows the project on run.
    TProjectFiles(TRunSheet& run, TTerminal& terminal, TFileHandling::THost host, QObject* parent = nullptr);
    ~TProjectFiles() override;

    TSettings& Settings() const { return *settings_; }
    // The project's file name, directory and loader.
    TFileLoad& FileLoad() { return fileLoad_; }
    const TProjectContext& Context() const { return context_; }
    TFileHandling& FileHandling() const { return *fileHandling_; }
    // The modified flag and the undo history of the shown project.
    TProjectHistory& History() const { return *history_; }

    // Applies the command-line parameters (without the program name); relative project names
    // are taken from the current directory.
    void ApplyCommandLine(const QStringList& params, TCmdArgs::THost host);

private:
    TFileLoad fileLoad_;
    TRunSheet& run_;
    TSettings* settings_;
    TProjectContext context_;
    TFileHandling* fileHandling_;
    TProjectHistory* history_;
};
