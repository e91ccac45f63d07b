// Panelyx: operator panels for small devices.
#include "app/main_form.h"
#include "app/quit_signals.h"
#include "app/trace_log.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[]) {
    QApplication::setApplicationName("Panelyx");
    QApplication::setOrganizationName("Panelyx");
    QApplication app(argc, argv);
    // Installed before the window is built, so that a signal during start-up waits in the pipe
    // and ends the program cleanly once the event loop runs.
    TQuitSignals quitSignals;
    InstallTraceLogging();

    TMainForm form;
    // SIGTERM and SIGINT end the program as closing the window does: disconnect first.
    QObject::connect(&quitSignals, &TQuitSignals::quitRequested, &form, [&form] {
        // Nobody is there to answer a question about unsaved changes.
        form.CloseUnasked();
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    form.UseUserSettings(std::make_unique<QSettings>());
    form.show();
    return QApplication::exec();
}
