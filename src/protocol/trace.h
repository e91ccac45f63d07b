#pragma once
// Diagnostic trace lines. The core writes short fixed texts here; by default they are discarded.
// The application routes them to a logging category, tests install a capturing sink.
#include <functional>
#include <string_view>

using TTraceSink = std::function<void(std::string_view)>;

// Installs (or with an empty function removes) the process-wide sink. Not thread-safe against
// concurrent Trace calls: install it before threads start.
void SetTraceSink(TTraceSink sink);

// True when a sink is installed; callers may skip building a trace text when false.
bool TraceEnabled();

// Writes one trace line made of the given pieces joined without separators.
// Costs one branch and no allocation while no sink is installed.
void Trace(std::string_view text);
void Trace(std::string_view a, std::string_view b);
void Trace(std::string_view a, std::string_view b, std::string_view c);
