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

TPXElement* TPXElement::Duplicate() {
    // The class's section names it in the registry; every entry of the set is copied, so a copy
    // is complete however the class grows.
    const TInstrumentClass* cls =
        entrySet && !subElement ? TInstrumentClasses::Find(entrySet->Name()) : nullptr;
    if (!cls)
        return nullptr;
    TPXElement* copy = cls->factory(ShownSheet(*this));
    if (!copy)
        return nullptr;
    entrySet->ValueCopy(*this, *copy);
    // Entries after "size" may resize as a side effect (the analog display keeps its scale's
    // size when its captions change); the original's size is the one the copy must have.
    if (TFLEintrag* size = entrySet->Find("size"))
        size->ValueCopy(*this, *copy);
    int zero = 0;
    copy->SetLeft(zero);
    copy->SetTop(zero);
    return copy;
}
