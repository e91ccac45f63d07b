/*
 * Converts values to and from the value texts of a project file. The Format functions append to
 * the caller's string and never clear it, so composite texts such as fonts and integer pairs are
 * built from the integer and colour formatters. The parsers report success as a bool and leave
 * their output argument unchanged when they return false. Reading and writing the object goes
 * through the accessors, which are called with the entry's index.
 */
#include "codec/entries.h"

#include "protocol/number_text.h"
#include "protocol/trace.h"

#include <charconv>

namespace {

// Blanks in the sense of the file format: the blank and all control characters.
bool IsBlank(char c) {
    // Without the cast, a signed char would make UTF-8 bytes above 127 negative and count them as
    // blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Parses the run of digits starting at pos (at least one); pos ends after the run.
bool ParseDigits(std::string_view text, size_t& pos, int32_t& v) {
    size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    if (pos == start)
        return false;
    // The run can still be too large: 2147483648 does not fit into int32_t and fails here, with
    // pos already behind the run.
    auto res = std::from_chars(text.data() + start, text.data() + pos, v);
    return res.ec == std::errc();
}

// Only A to Z are changed, independent of the locale; bytes of multi-byte UTF-8 characters must
// match exactly.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

} // namespace

// ---- integer ----

void TFLEInteger::Format(int32_t v, std::string& out) {
    // The longest value, -2147483648, needs 11 characters, so to_chars always has room.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

bool TFLEInteger::Parse(std::string_view text, int32_t& v) {
    bool ok = false;
    int n = TryTextToInt(text, ok);
    if (ok)
        v = n;
    return ok;
}

// ---- real ----

void TFLEReal::Format(double v, std::string& out) {
    char buf[40];
    int n = FormatNumber(v, buf);
    // Turns the decimal point into the comma of the file format, so 12.5 is stored as 12,5.
    for (int i = 0; i < n; ++i)
        if (buf[i] == '.')
            buf[i] = ',';
    out.append(buf, static_cast<size_t>(n));
}

bool TFLEReal::Parse(std::string_view text, double& v) {
    bool ok = false;
    double d = TryTextToNumber(text, ok);
    if (ok)
        v = d;
    return ok;
}

// ---- boolean ----

void TFLEBool::Format(bool v, std::string& out) {
    out.append(v ? "true" : "false");
}

bool TFLEBool::Parse(std::string_view text, bool& v) {
    // Only the beginning is compared, so text after the word does not matter.
    if (text.starts_with("true")) {
        v = true;
        return true;
    }
    if (text.starts_with("false")) {
        v = false;
        return true;
    }
    return false;
}

bool TFLEBool::ParseValue(TFLObject& obj, std::string_view text, bool& v) const {
    // Traced before parsing, so that a text that gets refused shows up in the trace too.
    Trace("TFLEBool.Load:FileLine:", text);
    Trace("CurrentItem:", obj.FLClassTag());
    return Parse(text, v);
}

// ---- colour ----

void TFLEColor::Format(uint32_t v, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char buf[9];
    buf[0] = '$';
    // Takes four bits at a time from the top: i = 0 shifts by 28, i = 7 by 0. The buffer holds
    // exactly "$" and 8 digits without a terminator, hence the append by size.
    for (int i = 0; i < 8; ++i)
        buf[1 + i] = kHex[(v >> (28 - 4 * i)) & 0xF];
    out.append(buf, sizeof buf);
}

bool TFLEColor::Parse(std::string_view text, uint32_t& v) {
    if (!text.starts_with('$')) {
        int32_t n = 0;
        if (!TFLEInteger::Parse(text, n))
            return false;
        // A negative decimal keeps its bit pattern: -1 becomes $FFFFFFFF.
        v = static_cast<uint32_t>(n);
        return true;
    }
    text.remove_prefix(1);
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t n = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), n, 16);
    // from_chars stops at the first character that is no hex digit and still reports success, so
    // "$12G4" is caught only by comparing the end pointer.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    v = n;
    return true;
}

// ---- text ----

void TFLEString::Format(std::string_view v, std::string& out) {
    out.push_back('"');
    // Outer blanks are lost on saving. Quotes inside are not escaped; Parse copes because it
    // strips just the first and the last character.
    out.append(Trim(v));
    out.push_back('"');
}

bool TFLEString::Parse(std::string_view text, std::string& v) {
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    v.assign(text.substr(1, text.size() - 2));
    return true;
}

// ---- font ----

void TFLEFont::Format(const TFLFont& v, std::string& out) {
    // The order matters: Parse takes the size only if a blank follows it, which the colour key
    // after it guarantees.
    out.append("name=\"").append(v.name).append("\" size=");
    TFLEInteger::Format(v.size, out);
    out.append(" color=");
    TFLEColor::Format(v.color, out);
    // The first style that is on writes the key, later ones a comma: bold and italic give "
    // style=bold,italic". With no style on, the key is left out.
    const char* sep = " style=";
    auto style = [&](bool on, const char* word) {
        if (!on)
            return;
        out.append(sep).append(word);
        sep = ",";
    };
    style(v.bold, "bold");
    style(v.italic, "italic");
    style(v.strikeout, "strikeout");
    style(v.underline, "underline");
}

bool TFLEFont::Parse(std::string_view text, TFLFont& v) {
    v = TFLFont{};
    // The quoted name is taken out before the other keys are searched, so that a face name
    // holding "size=" or "bold" cannot disturb them.
    std::string rest;
    // Views either text or rest, so rest has to live as long as the searches below.
    std::string_view keys = text;
    size_t p = text.find("name=\"");
    if (p != std::string_view::npos) {
        size_t start = p + 6;
        size_t q = text.find('"', start);
        if (q != std::string_view::npos) {
            v.name.assign(text.substr(start, q - start));
            rest.assign(text.substr(0, p)).append(text.substr(q + 1));
            keys = rest;
        }
    }
    p = keys.find("size=");
    if (p != std::string_view::npos) {
        size_t start = p + 5;
        size_t end = keys.find(' ', start);
        int32_t size = 0;
        // A size without a blank after it, or outside 0 to kMaxSize, leaves the default 0; 1000 is
        // taken, 1001 is not.
        if (end != std::string_view::npos && TFLEInteger::Parse(keys.substr(start, end - start), size) &&
            size >= 0 && size <= TFLFont::kMaxSize)
            v.size = size;
    }
    p = keys.find("color=");
    if (p != std::string_view::npos) {
        size_t start = p + 6;
        size_t end = keys.find(' ', start);
        // The colour may be the last key; npos as the length then takes everything to the end.
        std::string_view c = keys.substr(start, end == std::string_view::npos ? end : end - start);
        uint32_t color = 0;
        if (TFLEColor::Parse(c, color))
            v.color = color;
    }
    p = keys.find("style=");
    if (p != std::string_view::npos) {
        std::string_view styles = keys.substr(p + 6);
        // A plain substring search, so the order of the words and their separators are irrelevant,
        // but case counts.
        auto has = [&](std::string_view word) { return styles.find(word) != std::string_view::npos; };
        v.bold = has("bold");
        v.italic = has("italic");
        v.strikeout = has("strikeout");
        v.underline = has("underline");
    }
    return true;
}

// ---- enumeration ----

void TFLEEnum::FormatValue(const int& v, std::string& out) const {
    if (v >= 0 && static_cast<size_t>(v) < names_.size())
        out.append(names_[static_cast<size_t>(v)]);
}

bool TFLEEnum::ParseValue(TFLObject&, std::string_view text, int& v) const {
    int found = -1;
    // If two names differ only in case, the first one wins.
    for (size_t i = 0; i < names_.size(); ++i)
        if (EqualNoCase(names_[i], text)) {
            found = static_cast<int>(i);
            break;
        }
    // The check saves building the index text when tracing is off.
    if (TraceEnabled()) {
        Trace("fileline:\"", text, "\"");
        Trace("Index:", std::to_string(found));
    }
    if (found < 0)
        return false;
    v = found;
    return true;
}

// ---- integer pair ----

void TFLEIntXY::Format(int32_t x, int32_t y, std::string& out) {
    out.append("x=");
    TFLEInteger::Format(x, out);
    out.append(" y=");
    TFLEInteger::Format(y, out);
}

// For "x=20 y=30", pos goes from 2 to 4 over the digits, to 5 past the separator and to 7 past
// "y=". Results go to locals first, so a bad y does not leave a changed x behind.
bool TFLEIntXY::Parse(std::string_view text, int32_t& x, int32_t& y) {
    if (!text.starts_with("x="))
        return false;
    size_t pos = 2;
    int32_t px = 0;
    int32_t py = 0;
    if (!ParseDigits(text, pos, px))
        return false;
    ++pos; // the separator after x, whatever it is
    // When the text ends after the x digits, pos is already one past the end; the size test must
    // therefore come before the indexing.
    if (pos + 2 > text.size() || text[pos] != 'y' || text[pos + 1] != '=')
        return false;
    pos += 2;
    if (!ParseDigits(text, pos, py))
        return false;
    x = px;
    y = py;
    return true;
}

void TFLEIntXY::GetLine(TFLObject& obj, std::string& out) const {
    int32_t x = 0;
    int32_t y = 0;
    x_.get(obj, Index(), x);
    y_.get(obj, Index(), y);
    Format(x, y, out);
}

bool TFLEIntXY::Load(TFLObject& obj, std::string_view value) const {
    int32_t x = 0;
    int32_t y = 0;
    // Both numbers must parse before either setter runs, so an object never gets only one of them
    // from a bad line.
    if (!Parse(value, x, y))
        return false;
    x_.set(obj, Index(), x);
    y_.set(obj, Index(), y);
    return true;
}

// Goes from getter to setter without the text form; x is set on the target before y is read from
// the source.
void TFLEIntXY::ValueCopy(TFLObject& source, TFLObject& target) const {
    int32_t x = 0;
    x_.get(source, Index(), x);
    x_.set(target, Index(), x);
    int32_t y = 0;
    y_.get(source, Index(), y);
    y_.set(target, Index(), y);
}
