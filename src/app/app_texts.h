#pragma once
// Texts of the application shell by key: the built-in German texts, and the translations of the
// current language (TTextCatalog, shared with every module's table). Windows read their texts through Text()
// in their Retranslate().
#include <QString>
#include <string_view>

class TAppTexts {
public:
    // The replacement for key if one is set, else the built-in text; an unknown key gives the
    // key itself, so a missing entry shows up instead of an empty caption.
    static QString Text(std::string_view key);
    // The built-in German text, ignoring replacements.
    static QString BuiltIn(std::string_view key);
    static bool Known(std::string_view key);

    static void SetReplacement(std::string_view key, const QString& text);
    static void ClearReplacements();
};

inline QString Tx(std::string_view key) {
    return TAppTexts::Text(key);
}
