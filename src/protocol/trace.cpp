/*
 * Joins the pieces of a trace line and passes it to one process-wide sink.
 */
#include "protocol/trace.h"

#include <string>

namespace {
// Built on first use, so static initialisers elsewhere may already call it.
TTraceSink& Sink() {
    static TTraceSink sink;
    return sink;
}
} // namespace

void SetTraceSink(TTraceSink sink) {
    Sink() = std::move(sink);
    // Keeps Trace from calling an empty std::function, which would throw.
    trace_detail::enabled = static_cast<bool>(Sink());
}

void Trace(std::string_view text) {
    if (TraceEnabled())
        Sink()(text);
}

void Trace(std::string_view a, std::string_view b) {
    if (!TraceEnabled())
        return;
    std::string line;
    line.reserve(a.size() + b.size());
    line.append(a).append(b);
    Sink()(line);
}

void Trace(std::string_view a, std::string_view b, std::string_view c) {
    if (!TraceEnabled())
        return;
    std::string line;
    line.reserve(a.size() + b.size() + c.size());
    line.append(a).append(b).append(c);
    Sink()(line);
}
