#pragma once
// Numbered groups of project-file entries whose count is itself an entry (the LED's colours, the
// picture's files, the recorder's columns, the switch captions, the time chart's curves and
// axes). The count's getter runs before the group is written and switches the group's save
// flags, so each instance writes exactly the members it uses.
#include "codec/entries.h"
#include <array>
#include <cstddef>

inline void SetSave(TFLEintrag* entry, bool save) {
    if (entry) // slots without an entry of their own are passed over
        entry->SetSave(save);
}

// A member with several entries (a time-chart curve: formula, colour, width, axis).
template <size_t N> void SetSave(const std::array<TFLEintrag*, N>& entries, bool save) {
    for (TFLEintrag* e : entries)
        SetSave(e, save);
}

// The members of table from index first on are saved when their index is at most last.
template <class Table> void SaveEntriesUpTo(const Table& table, int last, size_t first = 1) {
    for (size_t i = first; i < table.size(); ++i)
        SetSave(table[i], int(i) <= last);
}
