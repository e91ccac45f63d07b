// The real programs asked for their usage and version and given unknown options, with no display
// and no Qt platform set: they answer and end at once, which they could not if they made a
// QApplication first (that aborts without a display, as the last case shows).
#include "panelyx_version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct TRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

TRun RunWithoutDisplay(const char* binary, const QStringList& args, const QString& lang = "C.UTF-8") {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(name);
    env.insert("LANG", lang);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(binary, args);
    TRun r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

struct TCase {
    const char* binary;
    QStringList args;
    int code;
    QByteArray out;          // what standard output begins with ("": it is empty)
    QByteArray unknown = {}; // the option the one line on standard error names
    QString lang = "C.UTF-8";
};

TEST(CommandLine, HelpVersionAndUnknownOptionsWithoutADisplay) {
    const QByteArray version = kPanelyxVersion;
    const TCase cases[] = {
        {PANELYX_BINARY, {"--help"}, 0, "Usage: panelyx [PROJECT.pnlx]"},
        {PANELYX_BINARY, {"-h"}, 0, "Usage: panelyx [PROJECT.pnlx]"},
        {PANELYX_BINARY, {"--help"}, 0, "Aufruf: panelyx", "", "de_DE.UTF-8"},
        {PANELYX_BINARY, {"--lang=zh", "--help"}, 0, "用法：panelyx", "", "de_DE.UTF-8"},
        {PANELYX_BINARY, {"--version"}, 0, "panelyx " + version + "\n"},
        {PANELYX_BINARY, {"tank.pnlx", "-v"}, 0, "panelyx " + version + "\n"},
        {PANELYX_BINARY, {"-platform", "xcb", "--version"}, 0, "panelyx " + version + "\n"},
        {PANELYX_BINARY, {"--help", "--bogus"}, 0, "Usage: panelyx"},
        {PANELYX_BINARY, {"--bogus", "--help"}, 2, "", "--bogus"},
        {PANELYX_BINARY, {"tank.pnlx", "-runmode", "-lang=fr"}, 2, "", "-lang=fr"},
        {PANELYX_SIM_BINARY, {"--help"}, 0, "panelyx-sim: a device"},
        {PANELYX_SIM_BINARY, {"-h"}, 0, "panelyx-sim: a device"},
        {PANELYX_SIM_BINARY, {"--version"}, 0, "panelyx-sim " + version + "\n"},
        {PANELYX_SIM_BINARY, {"-v", "--bogus"}, 0, "panelyx-sim " + version + "\n"},
        {PANELYX_SIM_BINARY, {"--rate", "5", "--bogus", "--help"}, 2, "", "--bogus"},
    };
    for (const TCase& c : cases) {
        const std::string what = QString("%1 %2").arg(c.binary, c.args.join(' ')).toStdString();
        const TRun r = RunWithoutDisplay(c.binary, c.args, c.lang);
        ASSERT_EQ(r.status, QProcess::NormalExit) << what << "\n" << r.err.toStdString();
        EXPECT_EQ(r.code, c.code) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(c.out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(c.out)) << what << "\n"
                                                                                 << r.out.toStdString();
        if (c.code == 0) {
            EXPECT_TRUE(r.err.isEmpty()) << what << "\n" << r.err.toStdString();
            continue;
        }
        // One line that names the option and points to the help.
        EXPECT_EQ(r.err.count('\n'), 1) << what << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith('\n'));
        EXPECT_TRUE(r.err.contains(c.unknown)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--help")) << r.err.toStdString();
    }
}

TEST(CommandLine, WithoutAnswerTheProgramNeedsADisplay) {
    // The environment of the cases above really has no display: a start that makes its window
    // aborts in it, for want of a Qt platform.
    const TRun r = RunWithoutDisplay(PANELYX_BINARY, {"-runmode"});
    EXPECT_EQ(r.status, QProcess::CrashExit);
    EXPECT_TRUE(r.err.contains("platform plugin")) << r.err.toStdString();
}

} // namespace
