#pragma once
// Built-in (German) texts of a module, looked up by their resource key such as
// "utableiste.snew". Each module keeps its own small table beside its code. A language switch
// fills one program-wide set of translations that every lookup consults first.
#include <QHash>
#include <QString>
#include <span>
#include <string_view>

struct TTextEntry {
    std::string_view key;
    std::string_view text; // UTF-8
};

// The translation of key if the current language has one, else the text of key in table; the key
// itself when the table lacks it, so a missing entry shows up on screen instead of an empty caption.
QString LookupText(std::span<const TTextEntry> table, std::string_view key);

// The translations of the current language by key. Only the GUI thread reads and changes them.
class TTextCatalog {
public:
    // The translation of key, or nullptr when the current language has none.
    static const QString* Find(std::string_view key);
    // Replaces every translation at once (a language switch re-applies a complete set).
    static void Replace(QHash<QString, QString> translations);
    // Sets the translation of one key.
    static void Set(std::string_view key, const QString& text);
    // Back to the built-in texts.
    static void Clear();
    static bool Empty();
};
