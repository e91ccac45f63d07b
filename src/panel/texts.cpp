#include "panel/texts.h"

QString LookupText(std::span<const TTextEntry> table, std::string_view key) {
    for (const auto& e : table)
        if (e.key == key)
            return QString::fromUtf8(e.text.data(), qsizetype(e.text.size()));
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}
