#pragma once
// What the project-file sections of a running program work on: the run page (sheets and
// instruments), the decoder (ports) and the general settings. The main window's project files
// own one and hand it to every load and save.
#include "ports/load_context.h"

class TSettings;

struct TProjectContext : TPortLoadContext {
    TSettings* settings = nullptr;

    TProjectContext() = default;
    TProjectContext(TRunSheet* page, TTerminal* decoder, TSettings* general)
        : TPortLoadContext(page, decoder), settings(general) {}
};
