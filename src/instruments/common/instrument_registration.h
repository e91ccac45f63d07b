#pragma once
// What an instrument folder hands the registry (instruments/registry.cpp): how its project-file
// section is declared and how it appears in the insert menus.
#include "instruments/common/instrument_section.h"
#include "panel/instrument_class.h"
#include <QString>
#include <string_view>

class TFLRegistry;
class TPXElement;
class TSheet;

struct TInstrumentRegistration {
    // Declares the class's section with registry (RegisterInstrumentSection) and hands the class
    // its entry set.
    void (*registerSection)(TFLRegistry& registry);

    // The insert-menu entry: the section name, the caption's resource key and the class's text
    // table that translates it, the category button, the position in that category's menu and
    // the factory that creates an instance on the shown sheet.
    const char* section;
    const char* captionKey;
    QString (*text)(std::string_view key);
    TInstrumentCategory category;
    int menuOrder;
    TPXElement* (*factory)(TSheet* sheet);
};

// The section of class T: T's entries as entries(builder) declares them, in write order, with
// InstrumentSection<T>'s factory; the class keeps its set.
template <class T, void (*entries)(TFLSetBuilder<T>&)> void RegisterInstrumentSection(TFLRegistry& registry) {
    TFLSetBuilder<T> b = InstrumentSection<T>(registry);
    entries(b);
    T::entrySetOfClass = &b.Set();
}

// The registration of class T: its section T::kSection with the entries entries declares, and
// its menu entry with T::Factory.
template <class T, void (*entries)(TFLSetBuilder<T>&)>
constexpr TInstrumentRegistration InstrumentRegistration(const char* captionKey,
                                                         QString (*text)(std::string_view),
                                                         TInstrumentCategory category, int menuOrder) {
    return {&RegisterInstrumentSection<T, entries>,
            T::kSection,
            captionKey,
            text,
            category,
            menuOrder,
            &T::Factory};
}
