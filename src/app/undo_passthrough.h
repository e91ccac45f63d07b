#pragma once
// Ctrl+Z / Ctrl+Y in a field of the property editor: a field with typing of its own to undo
// undoes that; otherwise the key goes to the window's undo, as everywhere else.
#include <QObject>

class TUndoPassThrough : public QObject {
public:
    // Watches the text fields below area (created later too: the filter sits on the
    // application and looks only at fields inside area).
    explicit TUndoPassThrough(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* area_;
};
