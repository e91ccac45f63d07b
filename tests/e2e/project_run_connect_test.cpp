// The program started on a project file with -runmode -connect: it opens the project, enters run
// mode and connects its UDP port, so that commands from the configured peer reach the project's
// instruments. No instrument of the project sends anything, so the deliveries are observed in
// the program's trace lines ("Decoder:Instruction=", "Type:" of the receiving instrument).
#include "program.h"
#include "support/udp_peer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

#include <string>

namespace {

TEST(ProjectRunConnect, OpensRunsAndReceivesFromThePeer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TUdpPeer peer;     // the device
    TUdpPeer stranger; // any other sender on the machine
    const int programPort = TUdpPeer::FreePort();
    ASSERT_GT(peer.Port(), 0);
    ASSERT_GT(programPort, 0);

    const QString project = dir.filePath("e2e.pnlx");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("PXUDPPORT\nip \"127.0.0.1\"\nport \"%1\"\nclientIp \"127.0.0.1\"\nclientPort \"%2\"\n"
                       "PXSHEET\nname \"Anlage\"\n"
                       "PXNUMERICDISP\ndenom \"Pegel\"\nsource \"#5\"\n"
                       "PXREMOTELABEL\ndenom \"Meldung\"\nsource \"#25\"\n")
                   .arg(programPort)
                   .arg(peer.Port())
                   .toUtf8());
    file.close();

    TProgram program({project, "-runmode", "-connect"});
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: Load File:\"" + project + "\""))
        << program.Errors().toStdString();
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: UDP:Connect erfolgreich"))
        << program.Errors().toStdString();
    EXPECT_TRUE(program.Errors().contains("panelyx.trace: Terminal.Connect"));

    // A stranger's datagram is not taken: the port listens to its configured peer only.
    stranger.SendTo(programPort, "#5F99;");
    // The peer's number reaches the numeric display bound to #5 (run mode compiled it).
    const auto send = [&] { peer.SendTo(programPort, "#5F12,3;"); };
    send();
    EXPECT_TRUE(program.WaitForTrace("panelyx.trace: Decoder:Instruction=#5F12,3;", 10000, send))
        << program.Errors().toStdString();
    EXPECT_TRUE(program.WaitForTrace("panelyx.trace: Type:PXNumericDisp", 5000));
    const auto sendText = [&] { peer.SendTo(programPort, "#25SHallo;"); };
    sendText();
    EXPECT_TRUE(program.WaitForTrace("panelyx.trace: Decoder:Instruction=#25SHallo;", 10000, sendText));
    EXPECT_FALSE(program.Errors().contains("#5F99;"));

    ASSERT_EQ(::kill(pid_t(program.Process().processId()), SIGTERM), 0);
    ASSERT_TRUE(program.Process().waitForFinished(10000));
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process().exitCode(), 0);
    EXPECT_TRUE(program.Errors().contains("panelyx.trace: TTerminal.Disconnect"));
}

TEST(ProjectRunConnect, RelativeProjectNameFromTheWorkingDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("tank.pnlx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PXSHEET\nname \"Tank\"\nPXNUMERICDISP\ndenom \"Pegel\"\nsource \"#5\"\n");
    file.close();

    // No ports: connecting succeeds at once.
    TProgram program({"tank.pnlx", "-connect"}, dir.path());
    ASSERT_TRUE(program.Process().waitForStarted(10000));
    ASSERT_TRUE(program.WaitForTrace("panelyx.trace: Terminal.Connect")) << program.Errors().toStdString();
    const QString errors = program.Errors();
    EXPECT_TRUE(errors.contains("panelyx.trace: Load File:\"" + dir.path() + "/tank.pnlx\""));
    EXPECT_TRUE(errors.contains("panelyx.trace: Channeldependencies: 5"));
    ASSERT_EQ(::kill(pid_t(program.Process().processId()), SIGTERM), 0);
    ASSERT_TRUE(program.Process().waitForFinished(10000));
    EXPECT_EQ(program.Process().exitCode(), 0);
}

} // namespace
