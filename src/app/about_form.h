#pragma once
// The about box: version, libraries used and licence terms.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    // Fills the three text areas; run once the event loop is up (second start-up step).
    void FillTexts();
    void Retranslate();
    // The enlarged-for-the-desktop fonts of the second start-up step.
    void AdjustFonts();

    // "Version: 0.1.0 (Linux64)" etc.; exposed for the test.
    static QString VersionLine();

    QPlainTextEdit* VersionText() const { return version_; }
    QPlainTextEdit* LibsText() const { return libs_; }
    QPlainTextEdit* LicenceText() const { return licence_; }

private:
    QLabel* title_;
    QPlainTextEdit* version_;
    QPlainTextEdit* libs_;
    QPlainTextEdit* licence_;
    QPushButton* close_;
};
