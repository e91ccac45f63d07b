// Panelyx: operator panels for small devices.
#include "app/command_line.h"
#include "app/main_form.h"
#include "app/quit_signals.h"
#include "app/trace_log.h"

#include <QApplication>
#include <QSettings>
#include <cstdio>

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option are answered before a QApplication exists: they must
    // work without a display, and a mistyped option must not open a window.
    QStringList params;
    for (int i = 1; i < argc; ++i)
        params << QString::fromLocal8Bit(argv[i]);
    const TEnvironment environment = [](const char* name) { return qgetenv(name); };
    const TCommandLineAnswer answer = AnswerCommandLine(params, environment);
    if (!answer.run) {
        std::fwrite(answer.out.constData(), 1, std::size_t(answer.out.size()), stdout);
        std::fwrite(answer.err.constData(), 1, std::size_t(answer.err.size()), stderr);
        // A help that could not be written (a full disk, a closed pipe) is no success.
        return std::fflush(stdout) == 0 ? answer.exitCode : 1;
    }

    QApplication::setApplicationName("Panelyx");
    QApplication::setOrganizationName("Panelyx");
    QApplication app(argc, argv);
    // Installed before the window is built, so that a signal during start-up waits in the pipe
    // and ends the program cleanly once the event loop runs.
    TQuitSignals quitSignals;
    InstallTraceLogging();

    // The palette the platform gave, before the program sets one of its own.
    const QPalette platformPalette = QApplication::palette();
    TMainForm form;
    // SIGTERM and SIGINT end the program as closing the window does: disconnect first.
    QObject::connect(&quitSignals, &TQuitSignals::quitRequested, &form, [&form] {
        // Nobody is there to answer a question about unsaved changes.
        form.CloseUnasked();
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    form.UseUserSettings(std::make_unique<QSettings>());
    if (params.contains("-geometry") || params.contains("--geometry"))
        form.KeepGivenSize();
    form.UseEnvironment(environment);
    form.FollowDesktop(std::make_unique<TDesktopColors>(environment, platformPalette, true));
    form.show();
    return QApplication::exec();
}
