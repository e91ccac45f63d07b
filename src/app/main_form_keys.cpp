// The main window's keys: connect and disconnect, the pages, the sheets, leaving a full view.
// They work wherever the focus is in the window and are named in the tooltips of what they do.
#include "app/main_form.h"
#include "app/main_form_parts.h"

#include "app/app_texts.h"
#include "app/connection.h"
#include "app/ribbon.h"
#include "app/ribbon_widgets.h"
#include "app/sheet_select.h"
#include "app/tab_bar.h"
#include "app/view_mode.h"
#include "panel/run_sheet.h"
#include <QAction>
#include <array>
#include <string_view>

namespace {
// Gives the window its keyboard shortcuts and names them in the tooltips. WireKeys makes one
// window action per command, while KeyedTip looks up the key that belongs to a text and
// RetranslateKeys writes the tooltips with it. Both sides use the constants below, so changing a
// key here changes what it does and what the tooltip says together. The page bar, the ribbon and
// the connection have to exist before either method of the window runs.
const QKeySequence kConnectKey(Qt::Key_F5);
const QKeySequence kDisconnectKey(Qt::SHIFT | Qt::Key_F5);
const QKeySequence kLeaveKey(Qt::Key_Escape);
const QKeySequence kMenuKey(Qt::Key_F10);

// The texts whose tooltip names a key, and the key.
const struct {
    std::string_view textKey;
    // A reference, not a copy: the constants are defined above in the same file and so are
    // initialized before this table.
    const QKeySequence& key;
} kKeyedTexts[] = {
    {"tmainform.iconbuttonconnect.hint", kConnectKey},
    {"ulangstrings.sbuttonconnect", kConnectKey},
    {"tmainform.iconbuttondisconnect.hint", kDisconnectKey},
    {"ulangstrings.sbuttondisconnect", kDisconnectKey},
    {"tmainform.iconbuttonleavefullwindow.hint", kLeaveKey},
    {"tmainform.iconbuttonleavefullscreen.hint", kLeaveKey},
    {"tmainform.iconbuttonextras.hint", kMenuKey},
};
} // namespace

// Portable text spells the key the same way on each platform and in each language: a text with
// Shift and F5 ends in " (Shift+F5)".
QString main_form::WithKey(const QString& text, const QKeySequence& key) {
    return text + " (" + key.toString(QKeySequence::PortableText) + ")";
}

// Searches the table from the top; a text without an entry comes back without brackets.
QString main_form::KeyedTip(std::string_view textKey) {
    for (const auto& k : kKeyedTexts)
        if (k.textKey == textKey)
            return WithKey(Tx(textKey), k.key);
    return Tx(textKey);
}

void TMainForm::WireKeys() {
    // Makes an action owned by the window and adds it there, which is what makes its keys work. A
    // list of keys lets several combinations run the same command.
    const auto add = [this](const QList<QKeySequence>& keys, auto run) {
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    // Connecting from edit mode or the interface page runs the panel, as the run page would.
    add({kConnectKey}, [this] {
        // The page changes before the connect starts. From the run, console and terminal pages the
        // user stays where they are.
        const int page = pageBar_->Index();
        if (page == TSheetSelect::kEdit || page == TSheetSelect::kInterface)
            pageBar_->SetIndex(TSheetSelect::kRun);
        connection_->Connect();
    });
    add({kDisconnectKey}, [this] { connection_->Disconnect(); });
    // With five tabs this gives Ctrl+1 to Ctrl+5. It stops at nine because the key codes after
    // Key_9 are no digits.
    for (int i = 0; i < pageBar_->Count() && i < 9; ++i)
        add({QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i))}, [this, i] { pageBar_->SetIndex(i); });
    const auto stepPage = [this](int step) {
        const int n = pageBar_->Count();
        // Adding n keeps the left side from going negative, where % would give a negative index:
        // from page 0 of 5 one step back is (0 - 1 + 5) % 5 = 4.
        pageBar_->SetIndex((pageBar_->Index() + step + n) % n);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab)}, [stepPage] { stepPage(1); });
    // Qt reports Tab with Shift held as Backtab, so the combination is registered in both
    // spellings.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
        [stepPage] { stepPage(-1); });
    const auto stepSheet = [this](int step) {
        // Without a sheet the remainder would divide by zero. With three sheets, a step on from
        // the last is (2 + 1 + 3) % 3 = 0, the first.
        const int n = run_->SheetCount();
        if (n > 0)
            run_->SelectSheet((run_->CurrentIndex() + step + n) % n);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, [stepSheet] { stepSheet(1); });
    add({QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, [stepSheet] { stepSheet(-1); });
    add({kMenuKey}, [this] { PopupBelow(extrasMenu_, extras_); });
    // Leaves whichever full view is shown.
    add({kLeaveKey}, [this] {
        // In the normal view neither branch applies and the key does nothing.
        if (viewMode_->Mode() == TViewMode::kFullWindow)
            viewMode_->LeaveFullWindow();
        else if (viewMode_->Mode() == TViewMode::kFullScreen)
            viewMode_->LeaveFullScreen();
    });
}

void TMainForm::RetranslateKeys() {
    TRibbon& r = *ribbon_;
    for (TRibbonButton* b : {r.run.connect, r.console.connect, r.terminal.connect})
        b->setToolTip(main_form::KeyedTip("ulangstrings.sbuttonconnect"));
    for (TRibbonButton* b : {r.run.disconnect, r.console.disconnect, r.terminal.disconnect})
        b->setToolTip(main_form::KeyedTip("ulangstrings.sbuttondisconnect"));
    // The same limit as in WireKeys, so a tab past the ninth gets no hint for a key that does not
    // exist.
    for (int i = 0; i < pageBar_->Count() && i < 9; ++i)
        pageBar_->Tab(i)->SetKeyHint(
            QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)).toString(QKeySequence::PortableText));
}
