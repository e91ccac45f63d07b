#pragma once
// The status line: a slim bar along the bottom of the page area that says why something the
// user asked for did not happen (a port that cannot be opened, sending while disconnected).
// It stays until it is clicked, replaced or a while has passed.
#include <QLabel>
#include <QTimer>

class TMessageLine : public QLabel {
    Q_OBJECT
public:
    static constexpr int kShowMs = 12000;

    explicit TMessageLine(QWidget* parent);

    // Shows text along the bottom of the parent; an empty text hides the line.
    void ShowMessage(const QString& text);
    // Keeps to the parent's bottom edge after the parent was resized.
    void Place();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QTimer hideTimer_;
};
