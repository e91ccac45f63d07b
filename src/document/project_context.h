#pragma once
// What the project-file sections of a running program work on: the run page (sheets and
// instruments), the decoder (ports) and the general settings. The main window's project files
// own one and hand it to every load and save.
#include "panel/load_context.h"

class TSettings;
class TTerminal;

struct TProjectContext : TPanelLoadContext {
    TTerminal* terminal = nullptr;
    TSettings* settings = nullptr;

    TProjectContext() = default;
    TProjectContext(TRunSheet* page, TTerminal* decoder, TSettings* general)
        : TPanelLoadContext(page), terminal(decoder), settings(general) {}
};
