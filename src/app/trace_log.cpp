#include "app/trace_log.h"

#include "protocol/trace.h"

#include <QLoggingCategory>
#include <QString>

Q_LOGGING_CATEGORY(lcTrace, "panelyx.trace", QtInfoMsg)

void InstallTraceLogging() {
    // Without the category enabled no sink is installed, so the core does not even build
    // its trace texts.
    if (!lcTrace().isDebugEnabled()) {
        return;
    }
    SetTraceSink([](std::string_view line) {
        qCDebug(lcTrace).noquote() << QString::fromUtf8(line.data(), qsizetype(line.size()));
    });
}
