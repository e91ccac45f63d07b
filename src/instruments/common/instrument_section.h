#pragma once
// The project-file section of an instrument class: instances read from a file are created on
// the sheet being loaded (the current sheet of the load's run page), or not at all without one.
#include "codec/entry_set.h"
#include "panel/load_context.h"
#include "panel/run_sheet.h"

template <class T> T* NewInstrument(const TLoadContext* context) {
    TRunSheet* run = LoadRunPage(context);
    TSheet* sheet = run ? run->CurrentSheet() : nullptr;
    return sheet ? static_cast<T*>(T::Factory(sheet)) : nullptr;
}

// Opens the section T::kSection with NewInstrument<T> as its factory.
template <class T> TFLSetBuilder<T> InstrumentSection(TFLRegistry& registry) {
    return registry.Register<T>(T::kSection, &NewInstrument<T>);
}
