#pragma once
// Built-in (German) texts of a module, looked up by their resource key such as
// "utableiste.snew". Each module keeps its own small table beside its code.
#include <QString>
#include <span>
#include <string_view>

struct TTextEntry {
    std::string_view key;
    std::string_view text; // UTF-8
};

// The text of key in table; the key itself when the table lacks it, so a missing entry shows
// up on screen instead of an empty caption.
QString LookupText(std::span<const TTextEntry> table, std::string_view key);
