#pragma once
// The boxes of the interface page: one per port, showing the kind's icon, the status mark of
// the last connect attempt and two lines (the port's settings and its filter range). A box
// and its port are linked both ways: the port reports connect results through the box's
// status mark, the box reads the port for its texts.
#include "protocol/port.h"
#include <QFrame>

class QLabel;

// The small round status mark: hidden until a connect attempt, then green or red.
class TStatusShape : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 12;
    explicit TStatusShape(QWidget* parent = nullptr);
    void SetColor(const QColor& c);
    QColor Color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_;
};

class TPortBox : public QFrame, public TPXPort::TStatusMark {
    Q_OBJECT
public:
    static constexpr int kHeight = 54;
    static constexpr QColor kNormalColor{0xFF, 0xFF, 0xFF};
    static constexpr QColor kSelectedColor{0xC2, 0xE7, 0xFA}; // $FAE7C2, as pressed buttons
    static constexpr int kIconSize = 32;

    // A box of the port's kind (its folder's box class), or a plain box for a port of no kind.
    static TPortBox* Create(TPXPort& port, QWidget* parent);
    ~TPortBox() override;

    TPXPort* Port() const { return port_; }
    // The port is being destroyed: the box must not touch it any more.
    void Detach() { port_ = nullptr; }

    // Re-reads both lines from the port.
    void ShowTexts();
    // Re-reads them when a count the box shows has changed (the connection loop asks).
    virtual void RefreshCounts() {}
    QString FirstLine() const;
    QString SecondLine() const;

    void SetSelected(bool on);
    bool Selected() const { return selected_; }

    void ShowStatus(uint32_t colorBGR) override;
    void HideStatus() override;
    TStatusShape* StatusShape() const { return status_; }
    // Why the last connect of the port failed; empty after a success.
    QString FaultText() const { return fault_; }
    QLabel* Icon() const { return icon_; }
    QLabel* Line(int i) const { return i == 0 ? line1_ : line2_; }

signals:
    void clicked(TPortBox* box);

protected:
    TPortBox(TPXPort& port, const QPixmap& icon, QWidget* parent);
    // The first line of the kind; the plain box shows the port's description.
    virtual QString KindLine() const;
    // What the second line shows after the filter range: a count of input the port dropped.
    virtual QString CountText() const { return {}; }
    void mousePressEvent(QMouseEvent* e) override;
    // The kind's picture is drawn anew for another colour scheme.
    bool event(QEvent* e) override;

private:
    TPXPort* port_;
    QLabel* icon_;
    TStatusShape* status_;
    QLabel* line1_;
    QLabel* line2_;
    QString fault_;
    bool selected_ = false;
};
