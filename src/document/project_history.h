#pragma once
// What happened to the project since it was opened or saved: the modified flag and the undo
// history.
//
// Both compare project texts, the same text a save would write. After every edit (the editors
// call Poke, which coalesces the edits of one event into one step) the project is written into
// memory; a text that differs from the last one becomes an undo step holding the texts before
// and after. Undo and redo load the other text back. The project counts as modified while its
// text differs from the text last opened or saved, so changing a value and changing it back
// leaves it unmodified, and nothing that a save would write escapes the flag.
#include <QObject>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <string>

class QTimer;
struct TProjectContext;

class TProjectHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kUndoLimit = 200;

    // Writes the project as a save would.
    using TWriter = std::function<std::string()>;
    // Replaces the shown project with the one in text and shows sheet (0-based).
    using TRestorer = std::function<void(const std::string& text, int sheet)>;
    // The index of the shown sheet.
    using TSheetIndex = std::function<int()>;

    TProjectHistory(TWriter write, TRestorer restore, TSheetIndex sheetIndex, QObject* parent = nullptr);
    ~TProjectHistory() override;

    QUndoStack& Stack() { return stack_; }

    // Records the changes since the last capture as one undo step (nothing when there are
    // none) and updates the modified flag.
    void Capture();
    // Asks for a capture once the current event is done.
    void Poke();
    // Ports, general settings and backgrounds change in many places: a look every second pokes
    // while active() (the window: while disconnected) and catches them; an unchanged project
    // costs one write into memory.
    static constexpr int kLookInterval = 1000; // ms
    void LookRegularly(std::function<bool()> active);

    // Paused while the project is replaced by a load: captures and pokes do nothing.
    void SetPaused(bool paused) { paused_ = paused; }

    // A project was opened or made: its text is the unmodified state and the history starts
    // empty. damaged: what was loaded differs from the file (lines were skipped), so the project
    // counts as modified until it is saved.
    void Restart(bool damaged = false);
    // The project was saved: its current text is the unmodified state; the history stays.
    void Saved();
    // The project's text changed by no edit of the user (names nobody gave followed a language
    // switch): the new text is taken without an undo step, and an unmodified project stays so.
    void Rebase();

    // Captures first, so an edit of the current event counts.
    bool Modified();
    // The flag as of the last capture, without writing the project.
    bool ModifiedNow() const { return modified_; }

    void Undo();
    void Redo();

signals:
    void ModifiedChanged(bool modified);

private:
    class TSnapshotCommand;
    using TText = std::shared_ptr<const std::string>;

    void Restore(const TText& text, int sheet);
    void SetModified(bool on);

    TWriter write_;
    TRestorer restore_;
    TSheetIndex sheetIndex_;
    QUndoStack stack_;
    TText last_;        // the text of the last capture
    std::string saved_; // the unmodified state
    bool damaged_ = false;
    bool modified_ = false;
    bool paused_ = false;
    bool pokePending_ = false;
    int pokeSheet_ = 0; // the sheet shown at the first poke of the pending capture
    bool restoring_ = false;
    QTimer* look_ = nullptr;
};
