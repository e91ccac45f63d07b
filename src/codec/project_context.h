#pragma once
// What the project-file sections work on: the loader (one for the whole program) and the objects
// that the section factories fill or create. The entry sets are built once per class, so their
// factories reach the current run page, decoder and settings through this context, which the
// main window sets while it exists.
#include "codec/file_load.h"

class TRunSheet;
class TSettings;
class TTerminal;

struct TProjectContext {
    TRunSheet* run = nullptr;
    TTerminal* terminal = nullptr;
    TSettings* settings = nullptr;

    // The context the factories use; all null while no main window exists.
    static TProjectContext& Current();
};

// The program's project-file loader with the registry of all entry sets.
TFileLoad& ProjectFileLoad();
