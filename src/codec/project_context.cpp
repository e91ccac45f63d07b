/*
 * Holds two program-wide objects, each built on first use.
 */
#include "codec/project_context.h"

TProjectContext& TProjectContext::Current() {
    static TProjectContext context;
    return context;
}

TFileLoad& ProjectFileLoad() {
    static TFileLoad fileLoad;
    return fileLoad;
}
