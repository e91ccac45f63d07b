/*
 * Looks up entries and sections by linear search, copies values between objects and keeps the
 * registry's sets sorted by the fixed section order.
 */
#include "codec/entry_set.h"

#include "protocol/trace.h"

TFLEintrag* TFLSet::Find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e->Key() == key)
            return e.get();
    return nullptr;
}

bool TFLSet::ValueCopy(TFLObject& source, TFLObject& target) const {
    Trace("FLSet.ValueCopy");
    // Must come before any copying: the bound accessors cast to the set's class without a check of
    // their own.
    if (!Accepts(source) || !Accepts(target))
        return false;
    for (const auto& e : entries_)
        e->ValueCopy(source, target);
    return true;
}

namespace {
// Position of a section name in the fixed order; names not in it come after all of them.
size_t Rank(std::string_view name) {
    size_t i = 0;
    for (std::string_view known : kFLSectionOrder) {
        if (known == name)
            return i;
        ++i;
    }
    // An unlisted name gets the length of the list, one more than the last listed rank.
    return i;
}
} // namespace

TFLSet& TFLRegistry::Insert(std::unique_ptr<TFLSet> set) {
    const size_t rank = Rank(set->Name());
    auto pos = sets_.begin();
    // Passing equal ranks too puts a new unlisted set behind the earlier ones.
    while (pos != sets_.end() && Rank((*pos)->Name()) <= rank)
        ++pos;
    // The sets are held by pointer, so this reference stays valid when later insertions move the
    // vector's elements.
    return **sets_.insert(pos, std::move(set));
}

TFLSet* TFLRegistry::Find(std::string_view name) const {
    for (const auto& s : sets_)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

TFLSet* TFLRegistry::SectionOf(std::string_view line) const {
    for (const auto& s : sets_)
        if (line.starts_with(s->Name()))
            return s.get();
    return nullptr;
}
