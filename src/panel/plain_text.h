#pragma once
// Texts that come from a device, a broker, a project file or the user are shown as they are.
// Qt's labels, tooltips, message boxes and input dialogs guess "rich text" when a text looks like
// markup, and rich text loads what an <img> names (a device could make the GUI read /dev/zero or
// block on a pipe). Every label is made through NewPlainLabel (or set to Qt::PlainText), every
// tooltip through PlainTip, every message box through the helpers below.
#include <QMessageBox>
#include <QString>

class QLabel;
class QWidget;

// A label that never interprets its text as markup.
QLabel* NewPlainLabel(QWidget* parent, const QString& text = QString());

// The tooltip form of a text that shows it literally: unchanged when Qt would not take it for
// markup, otherwise escaped and wrapped so that Qt shows the characters as typed.
QString PlainTip(const QString& text);

// Sets every label inside a dialog or widget (QInputDialog, QProgressDialog, …) to plain text.
void MakeLabelsPlain(QWidget* root);

// QMessageBox::question and a plain information box, with the text shown as plain text.
QMessageBox::StandardButton PlainQuestion(QWidget* parent, const QString& title, const QString& text,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton);
void PlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
