/*
 * Converts between project text and objects, with the entry sets deciding what belongs to a
 * section. On loading, Read looks for a registered section line, and LoadSet has the set create
 * the object and passes the following lines to the matching entries. The end of a section shows
 * only in the line after it, so LoadSet pushes that line back and NextLine gives it again. On
 * saving, a callback fills a TFLWriter through WriteSet before the file is replaced. LoadSection
 * handles one section without a loader's state.
 */
#include "codec/file_load.h"

#include "codec/atomic_file.h"
#include "codec/line_reader.h"
#include "codec/regular_file.h"
#include "protocol/trace.h"

#include <cerrno>
#include <unistd.h>

namespace {

bool IsBlank(char c) {
    // Without the cast, bytes of non-ASCII UTF-8 characters would be negative where char is signed
    // and count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

// Sets loading for the duration of a read, also if a setter throws.
class TLoadingScope {
public:
    explicit TLoadingScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Sets false, not the former value, so two scopes on one flag must not nest.
    ~TLoadingScope() { flag_ = false; }
    TLoadingScope(const TLoadingScope&) = delete;
    TLoadingScope& operator=(const TLoadingScope&) = delete;

private:
    bool& flag_;
};

// Whether the entry's key stands at the start of the line, followed by a blank.
bool KeyMatches(const TFLEintrag& e, std::string_view line) {
    const std::string& key = e.Key();
    // The size test comes first because it makes the index valid. The blank keeps a key from
    // matching a longer one: "Size" does not fit "SizeMax 3".
    return line.size() > key.size() && line[key.size()] == ' ' && line.starts_with(key);
}

// The entry that line holds, or nullptr. Files written by this program list the keys in entry
// order, so the expected position usually matches at once; hand-edited files fall back to a
// search from the first entry. expected moves past the entry found.
const TFLEintrag* MatchEntry(const TFLSet& set, std::string_view line, size_t& expected) {
    if (expected < set.Count() && KeyMatches(set.Entry(expected), line))
        return &set.Entry(expected++);
    for (size_t i = 0; i < set.Count(); ++i)
        if (KeyMatches(set.Entry(i), line)) {
            // With three entries and expected at 1, a line for entry 2 sets expected to 3, so the
            // line after it goes straight to this search.
            expected = i + 1;
            return &set.Entry(i);
        }
    return nullptr;
}

} // namespace

bool LoadSection(const TFLSet& set, TFLObject& obj, std::string_view text) {
    if (!set.Accepts(obj))
        return false;
    TFLLineReader reader(text);
    std::string_view line;
    while (reader.Next(line) && line.empty()) {
    }
    if (!line.starts_with(set.Name()))
        return false;
    size_t expected = 0;
    while (reader.Next(line)) {
        if (line.empty())
            continue;
        if (line.front() == 'P')
            break;
        if (const TFLEintrag* entry = MatchEntry(set, line, expected))
            entry->Load(obj, line.substr(entry->Key().size() + 1));
    }
    obj.SectionLoaded();
    return true;
}

bool TFLWriter::WriteSet(const TFLSet& set, TFLObject& obj) {
    if (!set.Accepts(obj))
        return false;
    text_.append(set.Name()).push_back('\n');
    for (size_t i = 0; i < set.Count(); ++i) {
        const TFLEintrag& e = set.Entry(i);
        if (!e.Saves(obj))
            continue;
        size_t start = text_.size();
        text_.append(e.Key()).push_back(' ');
        size_t valueStart = text_.size();
        e.GetLine(obj, text_);
        // A line break inside a value would end the line and could start a false section.
        for (size_t k = valueStart; k < text_.size(); ++k)
            if (text_[k] == '\n' || text_[k] == '\r')
                text_[k] = ' ';
        size_t end = text_.size();
        while (end > start && IsBlank(text_[end - 1]))
            --end;
        text_.resize(end);
        text_.push_back('\n');
    }
    return true;
}

bool TFileLoad::SaveProject(const std::string& path, const std::function<void(TFLWriter&)>& writeProject) {
    TFLWriter writer(std::move(saveBuffer_));
    writeProject(writer);
    bool ok = ReplaceFileContents(path, writer.Text());
    // errno is read at once, before another call can change it.
    saveError_ = ok ? 0 : errno;
    // Takes the memory back for the next save, after a failed one too.
    saveBuffer_ = writer.Take();
    return ok;
}

bool TFileLoad::HasProjectSection(const std::string& path) const {
    int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    TFLLineReader reader(fd);
    std::string_view line;
    bool found = false;
    while (!found && reader.Next(line))
        found = !line.empty() && line.front() == 'P' && registry_.SectionOf(line);
    ::close(fd);
    return found;
}

bool TFileLoad::LoadProject(const std::string& path, const TLoadContext* context) {
    // Cleared before the open, so a failed one does not leave the report of an earlier load.
    report_ = {};
    int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    Trace("fileopen");
    TFLLineReader reader(fd);
    Read(reader, context);
    Trace("fileclose");
    ::close(fd);
    return !reader.Failed();
}

void TFileLoad::LoadText(std::string_view text, const TLoadContext* context) {
    TFLLineReader reader(text);
    Read(reader, context);
}

bool TFileLoad::NextLine(TFLLineReader& reader, std::string_view& line) {
    if (pushedBack_) {
        // The pushed-back line keeps its number: it is the one read last.
        pushedBack_ = false;
        // The view still holds, because the reader has not moved on since the line was pushed
        // back.
        line = pushedLine_;
        return true;
    }
    if (!reader.Next(line))
        return false;
    ++lineNumber_;
    return true;
}

void TFileLoad::Skipped() {
    // With 7 skipped lines the list holds the first 5 numbers, while skipped still counts to 7.
    if (report_.firstSkipped.size() < TLoadReport::kMaxListed)
        report_.firstSkipped.push_back(lineNumber_);
    ++report_.skipped;
}

void TFileLoad::Read(TFLLineReader& reader, const TLoadContext* context) {
    TLoadingScope scope(loading_);
    // An exception from SectionLoaded can leave this set, with pushedLine_ pointing into a reader
    // that is gone.
    pushedBack_ = false;
    lineNumber_ = 0;
    report_ = {};
    std::string_view line;
    while (NextLine(reader, line)) {
        if (line.empty())
            continue;
        const TFLSet* set = line.front() == 'P' ? registry_.SectionOf(line) : nullptr;
        if (set)
            LoadSet(*set, reader, context);
        else
            Skipped();
    }
}

void TFileLoad::LoadSet(const TFLSet& set, TFLLineReader& reader, const TLoadContext* context) {
    Trace("LoadSet");
    ++report_.sections;
    TFLObject* obj = set.Create(context);
    size_t expected = 0;
    std::string_view line;
    while (NextLine(reader, line)) {
        if (line.empty())
            continue;
        // An unregistered "P" line ends the section too; Read then skips it and what follows up to
        // the next registered section.
        if (line.front() == 'P') {
            pushedLine_ = line;
            pushedBack_ = true;
            break;
        }
        // Without an object the lines are still consumed, and the null entry keeps obj from being
        // dereferenced below.
        const TFLEintrag* entry = obj ? MatchEntry(set, line, expected) : nullptr;
        if (!entry || !entry->Load(*obj, line.substr(entry->Key().size() + 1)))
            Skipped();
    }
    if (obj)
        obj->SectionLoaded();
}
