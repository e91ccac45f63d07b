#pragma once
// The ports' part of a project load: the decoder whose port list a port section's new port
// enters. Port sections take it from the load's context.
#include "panel/load_context.h"

class TTerminal;

struct TPortLoadContext : TPanelLoadContext {
    TTerminal* terminal = nullptr;

    TPortLoadContext() = default;
    TPortLoadContext(TRunSheet* page, TTerminal* decoder) : TPanelLoadContext(page), terminal(decoder) {}
};

// A new port of class TPort with its defaults, owned by the port list; none without a decoder.
template <class TPort> TPort* NewLoadedPort(const TLoadContext* context) {
    auto* ports = dynamic_cast<const TPortLoadContext*>(context);
    return ports && ports->terminal ? new TPort(*ports->terminal) : nullptr;
}
