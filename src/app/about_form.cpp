/*
 * Builds the modal about dialog with fixed positions and leaves its three read-only areas empty.
 * Retranslate sets the title and button texts, while FillTexts puts the long texts in. Whether
 * version_ holds text is what tells Retranslate to fill all three areas again, so a language
 * change before the first FillTexts leaves them empty.
 */
#include "app/about_form.h"

#include "app/app_texts.h"
#include "panel/plain_text.h"
#include "panelyx_version.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QPlainTextEdit* ReadOnlyArea(QWidget* parent, const QRect& r) {
    auto* t = new QPlainTextEdit(parent);
    t->setReadOnly(true);
    t->setGeometry(r);
    return t;
}
} // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setFixedSize(722, 545);
    setModal(true);
    title_ = NewPlainLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSize(16);
    title_->setFont(bold);
    title_->setGeometry(16, 10, 690, 34);
    version_ = ReadOnlyArea(this, QRect(16, 50, 690, 70));
    libs_ = ReadOnlyArea(this, QRect(16, 130, 690, 140));
    licence_ = ReadOnlyArea(this, QRect(16, 280, 690, 210));
    close_ = new QPushButton(this);
    // The right edge lines up with the text areas: 722 - 16 - 110 = 596, and 596 + 110 = 706 = 16
    // + 690.
    close_->setGeometry(722 - 16 - 110, 500, 110, 30);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // Must follow the creation of title_, version_ and close_, which it uses at once; version_ is
    // still empty, so no area is filled here.
    Retranslate();
}

QString TFormAbout::VersionLine() {
    // The pointer width names the build honestly instead of a fixed "Linux32".
    const QString platform = sizeof(void*) == 8 ? QStringLiteral(" (Linux64)") : QStringLiteral(" (Linux32)");
    return Tx("uabout.saboutversion") + QLatin1String(kPanelyxVersion) + platform;
}

void TFormAbout::FillTexts() {
    version_->setPlainText(VersionLine() + "\n" + Tx("uabout.saboutdate") +
                           QLatin1String(kPanelyxReleaseDate) + "\n" + Tx("uabout.saboutcopy"));
    libs_->setPlainText(Tx("uabout.saboutlibs"));
    licence_->setPlainText(Tx("uabout.saboutlizenz"));
}

void TFormAbout::Retranslate() {
    setWindowTitle(Tx("tformabout.caption"));
    title_->setText(Tx("tformabout.labeltitle.caption"));
    close_->setText(Tx("tformabout.buttonclose.caption"));
    // Once filled at start-up the texts follow every later language change.
    if (!version_->toPlainText().isEmpty())
        FillTexts();
}

void TFormAbout::AdjustFonts() {
    QFont f = libs_->font();
    f.setPointSize(7);
    libs_->setFont(f);
}
