// Panelyx: operator panels for small devices.
#include "app/main_form.h"
#include "app/quit_signals.h"
#include "app/trace_log.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication::setApplicationName("Panelyx");
    QApplication app(argc, argv);
    InstallTraceLogging();

    TMainForm form;
    // SIGTERM and SIGINT end the program as closing the window does: disconnect first.
    TQuitSignals quitSignals;
    QObject::connect(&quitSignals, &TQuitSignals::quitRequested, &form, [&form] {
        form.close();
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    form.show();
    return QApplication::exec();
}
