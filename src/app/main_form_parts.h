#pragma once
// Measures and texts of the main window that its build (main_form_build.cpp) and its layout
// (main_form.cpp) share.

#include <QKeySequence>
#include <QString>
#include <string_view>

namespace main_form {
inline constexpr int kIconButton = 29;
inline constexpr int kStatusWidth = 100;
inline constexpr int kStatusHeight = 22;
const char* const kPageTabs[5] = {"ulangstrings.stabrun", "ulangstrings.stabedit", "ulangstrings.stabcons",
                                  "ulangstrings.stabterm", "ulangstrings.stabinterf"};
// The keys of the four file buttons: New, Open, Save as, Save.
inline QKeySequence FileKey(int i) {
    // Spelled out: the platform's standard "Save as" key is empty on some desktops.
    static const QKeySequence keys[4] = {
        QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_O),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_S)};
    return keys[i];
}
// text followed by the key in brackets, as every tooltip names its key.
QString WithKey(const QString& text, const QKeySequence& key);
// The text of textKey, followed by the key that does what it describes, if one does.
QString KeyedTip(std::string_view textKey);
} // namespace main_form
