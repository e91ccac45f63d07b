#pragma once
// Reading a gettext PO text into translations by key. Each entry names its key in a reference
// comment ("#: upxled.sledtitel"); the msgid is the built-in German text, the msgstr the
// translation. Entries without a key, with an empty msgstr or marked fuzzy are left out, so the
// built-in text stays in force for them.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

struct TPoText {
    QString language;                   // from the header's "Language:" field
    QHash<QString, QString> byKey;      // key -> msgstr
    QHash<QString, QString> msgidByKey; // key -> msgid
};

// The parsed text, or nothing when it is not a well-formed UTF-8 PO text (an unterminated or
// unquoted string, a msgstr without msgid, invalid UTF-8, no header).
std::optional<TPoText> ParsePoText(const QByteArray& data);
