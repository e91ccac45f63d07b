/*
 * Filters ShortcutOverride events, with which Qt asks the focused widget whether it wants a key
 * before a shortcut runs, and answers for text fields that have nothing to undo or redo.
 */
#include "app/undo_passthrough.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

TUndoPassThrough::TUndoPassThrough(QWidget* area) : QObject(area), area_(area) {
    qApp->installEventFilter(this);
}

bool TUndoPassThrough::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field || !area_->isAncestorOf(field))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool undo = key->matches(QKeySequence::Undo);
    const bool redo =
        key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y);
    if ((undo && !field->isUndoAvailable()) || (redo && !field->isRedoAvailable())) {
        // Not taken by the field: the window's shortcut runs.
        event->ignore();
        // Returning true keeps the event from the field, which would accept it and so suppress the
        // shortcut.
        return true;
    }
    return false;
}
