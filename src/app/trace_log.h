#pragma once
// Routes the core's trace lines to the logging category "panelyx.trace" (off by default;
// QT_LOGGING_RULES="panelyx.trace=true" turns it on).
void InstallTraceLogging();
