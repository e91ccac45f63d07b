#pragma once
// The real program started as a separate process on the offscreen platform, with its trace lines
// on standard error.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class TProgram {
public:
    // childSetup runs in the child between fork and exec (limits, signal dispositions); it may
    // only make async-signal-safe calls. Without trace the program writes no trace lines: under
    // load they would fill the pipe between two reads and hold the program up.
    explicit TProgram(const QStringList& args = {}, const QString& workDir = {},
                      const std::function<void()>& childSetup = {}, bool trace = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (trace)
            env.insert("QT_LOGGING_RULES", "panelyx.trace=true");
        // The program remembers its window in the user's settings: not the real user's here.
        env.insert("XDG_CONFIG_HOME", config_.path());
        process_.setProcessEnvironment(env);
        if (!workDir.isEmpty())
            process_.setWorkingDirectory(workDir);
        if (childSetup)
            process_.setChildProcessModifier(childSetup);
        process_.start(PANELYX_BINARY, args);
    }

    ~TProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Waits until the program's trace output holds line; false after the time-out. Between
    // checks, poll (if given) runs, e.g. to repeat a datagram.
    template <class F = void (*)()>
    bool WaitForTrace(
        const QString& line, int timeoutMs = 20000, F poll = [] {}) {
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            errors_ += process_.readAllStandardError();
            if (errors_.contains(line))
                return true;
            if (process_.state() == QProcess::NotRunning)
                return false;
            poll();
            process_.waitForReadyRead(50);
        }
        return false;
    }

    QString Errors() {
        errors_ += process_.readAllStandardError();
        return errors_;
    }

    QProcess& Process() { return process_; }

private:
    QTemporaryDir config_;
    QProcess process_;
    QString errors_;
};
