#include "protocol/trace.h"

#include <string>

namespace {
TTraceSink& Sink() {
    static TTraceSink sink;
    return sink;
}
bool enabled = false;
} // namespace

void SetTraceSink(TTraceSink sink) {
    Sink() = std::move(sink);
    enabled = static_cast<bool>(Sink());
}

bool TraceEnabled() {
    return enabled;
}

void Trace(std::string_view text) {
    if (enabled)
        Sink()(text);
}

void Trace(std::string_view a, std::string_view b) {
    if (!enabled)
        return;
    std::string line;
    line.reserve(a.size() + b.size());
    line.append(a).append(b);
    Sink()(line);
}

void Trace(std::string_view a, std::string_view b, std::string_view c) {
    if (!enabled)
        return;
    std::string line;
    line.reserve(a.size() + b.size() + c.size());
    line.append(a).append(b).append(c);
    Sink()(line);
}
