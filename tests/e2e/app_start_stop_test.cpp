// Starts the real program on the offscreen platform and ends it with a signal, as a service
// manager or a terminal would.
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

class TProgram {
public:
    TProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "panelyx.trace=true");
        process_.setProcessEnvironment(env);
        process_.start(PANELYX_BINARY, {});
    }

    ~TProgram() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Waits until the program's trace output holds line; false after the time-out.
    bool WaitForTrace(const QString& line, int timeoutMs = 20000) {
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            errors_ += process_.readAllStandardError();
            if (errors_.contains(line)) {
                return true;
            }
            if (process_.state() == QProcess::NotRunning) {
                return false;
            }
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
    QProcess process_;
    QString errors_;
};

class AppStartStop : public ::testing::TestWithParam<int> {};

TEST_P(AppStartStop, ShowsWindowAndExitsCleanlyOnSignal) {
    TProgram program;
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: MainForm.Shown")) << program.Errors().toStdString();
    // The event loop runs: the second start-up step has happened.
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: SecondInit")) << program.Errors().toStdString();

    ASSERT_EQ(::kill(pid_t(program.Process().processId()), GetParam()), 0);
    ASSERT_TRUE(program.Process().waitForFinished(10000));
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    // Closing went through the window's close path, which disconnects first.
    EXPECT_TRUE(program.Errors().contains("panelyx.trace: TTerminal.Disconnect"))
        << program.Errors().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, AppStartStop, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

} // namespace
