#pragma once
// The project-file section of an instrument class: instances read from a file are created on
// the sheet being loaded (the run page's current sheet), or not at all without a run page.
#include "codec/entry_set.h"
#include "codec/project_context.h"
#include "panel/run_sheet.h"

template <class T> T* NewInstrument() {
    TRunSheet* run = TProjectContext::Current().run;
    TSheet* sheet = run ? run->CurrentSheet() : nullptr;
    return sheet ? static_cast<T*>(T::Factory(sheet)) : nullptr;
}

// Opens the section T::kSection with NewInstrument<T> as its factory.
template <class T> TFLSetBuilder<T> InstrumentSection(TFLRegistry& registry) {
    return registry.Register<T>(T::kSection, &NewInstrument<T>);
}
