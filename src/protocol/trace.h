#pragma once
// Diagnostic trace lines. The core writes short fixed texts here; by default they are discarded.
// The application routes them to a logging category, tests install a capturing sink.
#include <functional>
#include <string_view>

// A sink is called from several threads at once: the GUI thread and every receive thread (these
// under the decoder lock of their own terminal, which does not exclude the GUI thread). A sink that
// collects lines must therefore lock its own state.
using TTraceSink = std::function<void(std::string_view)>;

// Installs (or with an empty function removes) the process-wide sink. Not thread-safe against
// concurrent Trace calls: install and remove it while no other thread runs (no port connected).
void SetTraceSink(TTraceSink sink);

namespace trace_detail {
// Set only by SetTraceSink; inline so the receive path's check is a load, not a call.
inline bool enabled = false;
} // namespace trace_detail

// True when a sink is installed; callers may skip building a trace text when false.
inline bool TraceEnabled() {
    return trace_detail::enabled;
}

// Writes one trace line made of the given pieces joined without separators.
// Costs one branch and no allocation while no sink is installed.
void Trace(std::string_view text);
void Trace(std::string_view a, std::string_view b);
void Trace(std::string_view a, std::string_view b, std::string_view c);
