#pragma once
// Reading and writing project files.
//
// A project file is plain UTF-8 text, one item per line. A section starts with a line holding a
// registered section name (a line starting with the name counts); each following line up to the
// next line starting with "P" is an entry "key value". Unknown sections, unknown keys, empty
// lines and values that do not parse are skipped; the object keeps the value its factory gave it.
//
// Saving: the caller walks its objects in file order and writes each with its set:
//   fileLoad.SaveProject(path, [&](TFLWriter& w) { w.WriteSet(generalSet, settings); ... });
// Loading: fileLoad.LoadProject(path, &context) calls each section's factory with the context,
// then its setters, then the object's SectionLoaded().
#include "codec/entry_set.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TFLLineReader;

// Reads one section from memory into an object that already exists (a pasted instrument): the
// first non-empty line must start with the set's name; the entry lines up to the next line
// starting with "P" fill obj as LoadProject would (SectionLoaded included), and the rest of text
// is ignored. False, with
// nothing read, if text does not start with the set's section or obj is not of the set's class.
bool LoadSection(const TFLSet& set, TFLObject& obj, std::string_view text);

// Collects the text of a project file.
class TFLWriter {
public:
    // Writes the section name and every entry that obj saves (TFLEintrag::Saves), in entry order,
    // reading the values from obj. Writes nothing and returns false if obj is not of the set's
    // class.
    bool WriteSet(const TFLSet& set, TFLObject& obj);

    TFLWriter() = default;
    // Starts empty, writing into the memory of buffer.
    explicit TFLWriter(std::string buffer) : text_(std::move(buffer)) { text_.clear(); }

    const std::string& Text() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// What the last load could not use. Lines are counted from 1.
struct TLoadReport {
    static constexpr size_t kMaxListed = 5;
    size_t sections = 0;              // sections of a registered name that were read
    size_t skipped = 0;               // lines that were not empty and could not be used
    std::vector<size_t> firstSkipped; // the numbers of the first kMaxListed of them
};

// The project-file reader and writer; the File menu's commands are TFileHandling.
class TFileLoad {
public:
    // With a registry of its own.
    TFileLoad() : registry_(ownRegistry_) {}
    // With the entry sets of registry, which outlives this loader (the program's one registry of
    // class-wide sets).
    explicit TFileLoad(TFLRegistry& registry) : registry_(registry) {}
    TFileLoad(const TFileLoad&) = delete;
    TFileLoad& operator=(const TFileLoad&) = delete;

    // The entry sets, in registration order (the order in which section lines are matched).
    TFLRegistry& Registry() { return registry_; }
    const TFLRegistry& Registry() const { return registry_; }

    // Reads the project file into the (already cleared) project; the section factories get
    // context. False if the file cannot be opened as a regular file or a read error stops it
    // early; what was read stays loaded.
    bool LoadProject(const std::string& path, const TLoadContext* context = nullptr);
    // Reads a project from memory.
    void LoadText(std::string_view text, const TLoadContext* context = nullptr);
    // What the last LoadProject or LoadText skipped: lines outside a registered section, lines
    // with an unknown key, values that do not parse, entries of an object its factory refused.
    const TLoadReport& Report() const { return report_; }
    // Whether the regular file at path holds a line that starts a registered section: a file
    // without one is no project (an empty file, a picture, a text) and is not to be loaded.
    bool HasProjectSection(const std::string& path) const;

    // Builds the file text with writeProject and replaces the file with it (ReplaceFileContents).
    // False, with the old file untouched, if it cannot be written; SaveError then says why.
    bool SaveProject(const std::string& path, const std::function<void(TFLWriter&)>& writeProject);
    // The errno of the last SaveProject that failed; 0 after one that succeeded.
    int SaveError() const { return saveError_; }

    // True while a project is read; objects may consult it in their setters.
    bool Loading() const { return loading_; }

    // The busy panel shown over the main window while a project is loaded; the GUI installs it.
    void SetBusyHook(std::function<void(bool visible)> hook) { busyHook_ = std::move(hook); }
    void ShowBusy(bool visible) const {
        if (busyHook_)
            busyHook_(visible);
    }

    // The current project file and its directory (ending with a separator, or empty); kept here
    // for the file commands, which set them.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string name) { fileName_ = std::move(name); }
    const std::string& ProjectDirectory() const { return projectDirectory_; }
    void SetProjectDirectory(std::string dir) { projectDirectory_ = std::move(dir); }

private:
    void Read(TFLLineReader& reader, const TLoadContext* context);
    void LoadSet(const TFLSet& set, TFLLineReader& reader, const TLoadContext* context);
    bool NextLine(TFLLineReader& reader, std::string_view& line);
    void Skipped();

    TFLRegistry ownRegistry_;
    TFLRegistry& registry_;
    int saveError_ = 0;
    std::string saveBuffer_; // kept between saves: growing a fresh buffer costs more than writing
    std::string fileName_;
    std::string projectDirectory_;
    std::function<void(bool)> busyHook_;
    bool loading_ = false;
    bool pushedBack_ = false;
    std::string_view pushedLine_;
    size_t lineNumber_ = 0; // of the line NextLine gave last
    TLoadReport report_;
};
