#include "document/project_history.h"

#include <QTimer>
#include <QUndoCommand>

// One step: the project texts before and after it, and the sheet shown at each time.
class TProjectHistory::TSnapshotCommand : public QUndoCommand {
public:
    TSnapshotCommand(TProjectHistory& history, TText before, int sheetBefore, TText after, int sheetAfter)
        : history_(history), before_(std::move(before)), after_(std::move(after)), sheetBefore_(sheetBefore),
          sheetAfter_(sheetAfter) {}

    void undo() override { history_.Restore(before_, sheetBefore_); }
    void redo() override {
        // Pushing calls redo, but the project already is in the state after the step.
        if (first_) {
            first_ = false;
            return;
        }
        history_.Restore(after_, sheetAfter_);
    }

private:
    TProjectHistory& history_;
    TText before_;
    TText after_;
    int sheetBefore_;
    int sheetAfter_;
    bool first_ = true;
};

TProjectHistory::TProjectHistory(TWriter write, TRestorer restore, TSheetIndex sheetIndex, QObject* parent)
    : QObject(parent), write_(std::move(write)), restore_(std::move(restore)),
      sheetIndex_(std::move(sheetIndex)) {
    stack_.setUndoLimit(kUndoLimit);
}

TProjectHistory::~TProjectHistory() {
    // The commands refer to this object: they go first.
    stack_.clear();
}

void TProjectHistory::Capture() {
    // The sheet shown when the edit was made, which the step shows again when undone or redone.
    const int sheet = pokePending_ ? pokeSheet_ : (sheetIndex_ ? sheetIndex_() : 0);
    pokePending_ = false;
    if (paused_ || restoring_)
        return;
    auto now = std::make_shared<const std::string>(write_());
    if (last_ && *now == *last_)
        return;
    if (last_)
        stack_.push(new TSnapshotCommand(*this, last_, sheet, now, sheet));
    last_ = std::move(now);
    SetModified(damaged_ || *last_ != saved_);
}

void TProjectHistory::LookRegularly(std::function<bool()> active) {
    if (!look_) {
        look_ = new QTimer(this);
        look_->setInterval(kLookInterval);
        look_->start();
    }
    look_->disconnect(this);
    connect(look_, &QTimer::timeout, this, [this, active = std::move(active)] {
        if (!active || active())
            Poke();
    });
}

void TProjectHistory::Poke() {
    if (paused_ || restoring_ || pokePending_)
        return;
    pokePending_ = true;
    pokeSheet_ = sheetIndex_ ? sheetIndex_() : 0;
    QTimer::singleShot(0, this, [this] {
        if (pokePending_)
            Capture();
    });
}

void TProjectHistory::Restart(bool damaged) {
    pokePending_ = false;
    stack_.clear();
    last_ = std::make_shared<const std::string>(write_());
    saved_ = *last_;
    damaged_ = damaged;
    SetModified(damaged_);
}

void TProjectHistory::Saved() {
    Capture();
    if (!last_)
        last_ = std::make_shared<const std::string>(write_());
    saved_ = *last_;
    damaged_ = false;
    SetModified(false);
}

void TProjectHistory::Rebase() {
    if (paused_ || restoring_)
        return;
    const bool unmodified = last_ && !damaged_ && *last_ == saved_;
    last_ = std::make_shared<const std::string>(write_());
    if (unmodified)
        saved_ = *last_;
    SetModified(damaged_ || *last_ != saved_);
}

bool TProjectHistory::Modified() {
    Capture();
    return modified_;
}

void TProjectHistory::Undo() {
    // An edit of this event becomes a step of its own first, so undo takes back that one.
    Capture();
    stack_.undo();
}

void TProjectHistory::Redo() {
    Capture();
    stack_.redo();
}

void TProjectHistory::Restore(const TText& text, int sheet) {
    restoring_ = true;
    restore_(*text, sheet);
    restoring_ = false;
    pokePending_ = false;
    last_ = text;
    SetModified(damaged_ || *last_ != saved_);
}

void TProjectHistory::SetModified(bool on) {
    if (on == modified_)
        return;
    modified_ = on;
    emit ModifiedChanged(on);
}
