#pragma once
// The instrument clipboard. A copied instrument travels as its project-file section (the same
// text a project file holds for it) under the private format "CF_PXELEMENT" on the system
// clipboard, so copy and paste also work between two running instances of the program.
#include <QString>
#include <string>
#include <vector>

class TPXElement;
class TSheet;

class TCopyPaste {
public:
    static constexpr const char* kFormatName = "CF_PXELEMENT";
    // The clipboard carries the section under this MIME type: the format name in a private
    // ("x-") application type, since desktop clipboards transport MIME types.
    static QString MimeType();
    // Several instruments copied together: their sections one after the other. The single
    // format then holds the first of them.
    static QString GroupMimeType();
    // Larger clipboard data is not taken: a section is a few kilobytes, and the data comes from
    // whichever program owns the clipboard.
    static constexpr qsizetype kMaxData = qsizetype{16} << 20;

    // Puts the instrument's section on the clipboard. False (clipboard untouched) if its class
    // has no section.
    bool Copy(TPXElement& element);
    // Puts the sections of several instruments on the clipboard, one after the other. False
    // (clipboard untouched) if none of them has a section.
    bool Copy(const std::vector<TPXElement*>& elements);
    // Creates a copy of the instrument on the clipboard on sheet at 0,0: an instance of the
    // stored class that takes every value of the stored section through its class's entry set.
    // nullptr, creating nothing, when the clipboard holds no instrument of a known class.
    TPXElement* Paste(TSheet& sheet);
    // Creates a copy of every instrument on the clipboard, in clipboard order; the group keeps
    // the places of its members to each other and its top-left corner lands at 0,0. Sections
    // of unknown classes are passed over.
    std::vector<TPXElement*> PasteAll(TSheet& sheet);

private:
    TPXElement* PasteSection(TSheet& sheet, std::string_view section);

    std::string stream_; // the section text of the last copy or paste
};
