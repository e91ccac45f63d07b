/*
 * Reads a PO text line by line, collecting one entry at a time. A keyword line opens a field with
 * its unquoted string, quoted lines below add to the field last opened, and finish stores the
 * entry when the next comment or keyword follows its msgstr, or the text ends. An entry with an
 * empty msgid is the header and gives the language. The first malformed line ends the parse
 * without a result, so a caller does not get half a translation.
 */
#include "panel/po_text.h"

#include <QList>
#include <QStringDecoder>

namespace {

// The contents of one quoted PO string with its escapes resolved; nothing if malformed.
std::optional<QString> Unquote(QStringView s) {
    s = s.trimmed();
    if (s.size() < 2 || s.front() != u'"' || s.back() != u'"')
        return std::nullopt;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        QChar c = s[i];
        if (c == u'"')
            return std::nullopt; // an inner quote must be escaped
        if (c != u'\\') {
            out += c;
            continue;
        }
        // i now stands on the escaped character, which must lie before the closing quote: in the
        // four characters "a\" it moves from 2 to 3, the closing quote itself, and the string is
        // refused.
        if (++i + 1 > s.size() - 1)
            return std::nullopt; // backslash right before the closing quote
        switch (s[i].unicode()) {
        case 'n':
            out += u'\n';
            break;
        case 't':
            out += u'\t';
            break;
        case 'r':
            out += u'\r';
            break;
        case '"':
        case '\\':
            out += s[i];
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

struct TEntry {
    QString key;
    QString context;
    QString msgid;
    QString msgstr;
    bool fuzzy = false;
    bool hasId = false;
    bool hasStr = false;
};

QString HeaderField(const QString& header, QStringView name) {
    for (const QString& line : header.split(u'\n')) {
        // The colon must follow the name directly, so Language does not match a Language-Team
        // line; "Language: de" gives "de".
        if (line.startsWith(name, Qt::CaseInsensitive) && line.mid(name.size()).startsWith(u':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

} // namespace

std::optional<TPoText> ParsePoText(const QByteArray& data) {
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(data);
    // The conversion runs while text is being built, so the error state is known only from here
    // on.
    if (decode.hasError())
        return std::nullopt;

    TPoText po;
    bool headerSeen = false;
    TEntry entry;
    QString* field = nullptr;
    auto finish = [&]() -> bool {
        if (!entry.hasId && !entry.hasStr && entry.key.isEmpty() && entry.context.isEmpty())
            return true; // nothing collected
        // Also reached when a key or context was collected without a msgid, so a dangling
        // reference comment at the end makes the whole text malformed.
        if (!entry.hasId || !entry.hasStr)
            return false;
        // Tested before the fuzzy mark, so a header marked fuzzy still counts.
        if (entry.msgid.isEmpty()) {
            headerSeen = true;
            po.language = HeaderField(entry.msgstr, u"Language");
        } else if (!entry.msgstr.isEmpty() && !entry.fuzzy) {
            // The reference comment names the key; the context repeats it.
            const QString& key = entry.key.isEmpty() ? entry.context : entry.key;
            if (!key.isEmpty()) {
                // A key met twice keeps the later entry in both tables.
                po.byKey.insert(key, entry.msgstr);
                po.msgidByKey.insert(key, entry.msgid);
            }
        }
        entry = TEntry{};
        // Until a keyword opens a field again, a quoted line has nothing to continue and is
        // refused.
        field = nullptr;
        return true;
    };

    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView raw : lines) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            // A comment after a complete entry starts the next one.
            if (entry.hasStr && !finish())
                return std::nullopt;
            if (line.startsWith(u"#:")) {
                entry.key = line.mid(2).trimmed().toString();
            } else if (line.startsWith(u"#,")) {
                entry.fuzzy = entry.fuzzy || line.contains(u"fuzzy");
            }
            continue;
        }
        // A keyword line: where it may stand, then its string starts the field.
        auto open = [&](qsizetype keyword, QString& target, bool allowed) {
            // keyword is the length of the keyword with its blank, 6 for msgid. allowed enforces
            // the order: no msgctxt or second msgid after a msgid, no msgstr before one.
            auto s = Unquote(line.mid(keyword));
            if (!allowed || !s)
                return false;
            target = *s;
            field = &target;
            return true;
        };
        // msgctxt and msgid begin the next entry once the current one is complete.
        const bool starts = line.startsWith(u"msgctxt ") || line.startsWith(u"msgid ");
        if (starts && entry.hasStr && !finish())
            return std::nullopt;
        if (line.startsWith(u"msgctxt ")) {
            if (!open(8, entry.context, !entry.hasId))
                return std::nullopt;
        } else if (line.startsWith(u"msgid ")) {
            if (!open(6, entry.msgid, !entry.hasId))
                return std::nullopt;
            entry.hasId = true;
        } else if (line.startsWith(u"msgstr ")) {
            if (!open(7, entry.msgstr, entry.hasId && !entry.hasStr))
                return std::nullopt;
            entry.hasStr = true;
        } else if (line.startsWith(u'"')) {
            auto s = Unquote(line);
            if (!s || !field)
                return std::nullopt;
            *field += *s;
        } else {
            return std::nullopt; // plural forms are not used by this program
        }
    }
    if (!finish() || !headerSeen)
        return std::nullopt;
    return po;
}
