/*
 * Looks up texts by key, first in one program-wide map of translations, then in the caller's
 * table, and falls back to the key itself.
 */
#include "panel/texts.h"

namespace {
// Created on first use, so a lookup during static initialisation finds a constructed map.
QHash<QString, QString>& Translations() {
    static QHash<QString, QString> map;
    return map;
}
} // namespace

// The pointer leads into the map and holds only until the translations change next.
const QString* TTextCatalog::Find(std::string_view key) {
    const auto& map = Translations();
    // Without translations this saves converting the key.
    if (map.isEmpty())
        return nullptr;
    auto it = map.constFind(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return it != map.constEnd() ? &*it : nullptr;
}

void TTextCatalog::Replace(QHash<QString, QString> translations) {
    Translations() = std::move(translations);
}

void TTextCatalog::Set(std::string_view key, const QString& text) {
    Translations().insert(QString::fromUtf8(key.data(), qsizetype(key.size())), text);
}

void TTextCatalog::Clear() {
    Translations().clear();
}

bool TTextCatalog::Empty() {
    return Translations().isEmpty();
}

QString LookupText(std::span<const TTextEntry> table, std::string_view key) {
    if (const QString* translated = TTextCatalog::Find(key))
        return *translated;
    for (const auto& e : table)
        if (e.key == key)
            return QString::fromUtf8(e.text.data(), qsizetype(e.text.size()));
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}
