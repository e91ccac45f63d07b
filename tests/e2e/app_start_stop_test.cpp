// Starts the real program on the offscreen platform and ends it with a signal, as a service
// manager or a terminal would.
#include "program.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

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
