#include "panel/instrument_class.h"
#include "codec/entry_set.h"
#include "panel/element.h"
#include "panel/sheet_host.h"

#include <algorithm>

namespace {
std::vector<TInstrumentClass>& Classes() {
    static std::vector<TInstrumentClass> classes;
    return classes;
}
} // namespace

void TInstrumentClasses::Register(TInstrumentClass cls) {
    auto& all = Classes();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.section == cls.section; });
    if (it != all.end())
        *it = std::move(cls);
    else
        all.push_back(std::move(cls));
}

const std::vector<TInstrumentClass>& TInstrumentClasses::All() {
    return Classes();
}

const TInstrumentClass* TInstrumentClasses::Find(std::string_view section) {
    for (const auto& c : Classes())
        if (c.section == section)
            return &c;
    return nullptr;
}

std::vector<const TInstrumentClass*> TInstrumentClasses::InCategory(TInstrumentCategory category) {
    std::vector<const TInstrumentClass*> out;
    for (const auto& c : Classes())
        if (c.category == category)
            out.push_back(&c);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->menuOrder < b->menuOrder; });
    return out;
}

TSheet* ShownSheet(const TPXElement& e) {
    return e.Page() ? e.Page()->CurrentSheet() : e.Sheet();
}

TPXElement* DuplicateInstrument(TPXElement& source, TPXElement* (*factory)(TSheet*)) {
    TPXElement* copy = factory(ShownSheet(source));
    if (source.entrySet)
        source.entrySet->ValueCopy(source, *copy);
    int zero = 0;
    copy->SetLeft(zero);
    copy->SetTop(zero);
    return copy;
}
