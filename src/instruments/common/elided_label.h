#pragma once
// A label whose text, when it does not fit, ends in "…" instead of being cut off at its edges
// (a centred text would lose both ends). A single-line label may first be drawn in a smaller
// font. text() and font() stay what was set; the tooltip shows the whole text when it is cut.
#include <QLabel>

class TElidedLabel : public QLabel {
    Q_OBJECT
public:
    // Plain text only: the label shows names and received texts, never markup.
    explicit TElidedLabel(QWidget* parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    TElidedLabel(const QString& text, QWidget* parent) : TElidedLabel(parent) { setText(text); }
    // Lets a single line that is too wide be drawn smaller, down to minPoints (0: never).
    void SetShrinkToFit(qreal minPoints) {
        shrinkMin_ = minPoints;
        update();
    }
    // The font the text is drawn in now: font(), or smaller so that the line fits.
    QFont ShownFont() const;
    // Whether the last paint had to shorten the text.
    bool Elided() const { return elided_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    qreal shrinkMin_ = 0;
    bool elided_ = false;
};
