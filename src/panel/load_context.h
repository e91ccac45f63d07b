#pragma once
// The panel's part of a project load: the run page whose sheets and instruments the sections
// fill. Section factories of sheets and instruments take it from the load's context.
#include "codec/load_context.h"

class TRunSheet;
class TSheet;

struct TPanelLoadContext : TLoadContext {
    TRunSheet* run = nullptr;

    TPanelLoadContext() = default;
    explicit TPanelLoadContext(TRunSheet* page) : run(page) {}
};

// The run page of a load's context; null for a load without a panel.
inline TRunSheet* LoadRunPage(const TLoadContext* context) {
    auto* panel = dynamic_cast<const TPanelLoadContext*>(context);
    return panel ? panel->run : nullptr;
}
