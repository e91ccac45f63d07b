/*
 * Creates labels, tooltips and message boxes whose text Qt shows literally. The message helpers
 * build a box with an empty text, switch it to plain text, set the real text and hand the box to
 * Run, which treats the labels inside the same way and blocks until the user answers.
 */
#include "panel/plain_text.h"

#include <QLabel>
#include <QTextDocument>

QLabel* NewPlainLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

QString PlainTip(const QString& text) {
    if (!Qt::mightBeRichText(text))
        return text;
    // Whole lines, no wrapping at blanks: a tooltip of a formula or a path keeps its shape.
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

void MakeLabelsPlain(QWidget* root) {
    for (QLabel* l : root->findChildren<QLabel*>())
        l->setTextFormat(Qt::PlainText);
}

namespace {
QMessageBox::StandardButton Run(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    MakeLabelsPlain(&box);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

QMessageBox::StandardButton PlainQuestion(QWidget* parent, const QString& title, const QString& text,
                                          QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton) {
    // The constructor gets an empty text because the format is still Qt's automatic one at that
    // point; the real text follows once plain text is set.
    QMessageBox box(QMessageBox::Question, title, QString(), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setDefaultButton(defaultButton);
    return Run(box);
}

void PlainMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    Run(box);
}
