/*
 * Finds entries by key and sections by name, giving null when nothing fits, and copies one
 * object's values to another entry by entry.
 */
#include "project/codec/entry_set.h"

#include "protocol/trace.h"

TFLEintrag* TFLSet::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e->Key() == key)
            return e.get();
    return nullptr;
}

bool TFLSet::ValueCopy(TFLObject& source, TFLObject& target) const {
    Trace("FLSet.ValueCopy");
    // Both objects are checked before the first entry is copied, so a refusal leaves the target
    // unchanged.
    if (!Accepts(source) || !Accepts(target))
        return false;
    for (const auto& e : entries_)
        e->ValueCopy(source, target);
    return true;
}

TFLSet* TFLRegistry::Find(std::string_view name) const {
    for (const auto& s : sets_)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

TFLSet* TFLRegistry::SectionOf(std::string_view line) const {
    // The first registered name that begins the line wins: with "AB" registered before "ABC", the
    // line "ABC" goes to "AB".
    for (const auto& s : sets_)
        if (line.starts_with(s->Name()))
            return s.get();
    return nullptr;
}
