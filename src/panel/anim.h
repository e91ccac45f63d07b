#pragma once
// The send animation: a 40 x 6 bar that appears near the right end of a widget (an
// instrument, or the thin strips above the manual command fields), travels right in six
// 25 ms steps of 13 pixels and disappears. Green: sent; yellow: not sent; red: invalid output.
#include "panel/colors.h"
#include <QTimer>
#include <QWidget>

enum : int { kAnimSent = 1, kAnimNotSent = 2, kAnimInvalid = 3 };

// The send animation bar of one send; not a general animation.
class TAnim : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 40;
    static constexpr int kTicks = 6;
    static constexpr int kInterval = 25; // ms

    // Starts an animation on host (which owns it); it frees itself after the sixth step.
    // All callers pass height 6. Returns the bar, e.g. for tests.
    static TAnim* Start(QWidget* host, int kind, int height = 6);

    TColor Fill() const { return fill_; }
    int Kind() const { return kind_; }
    int Step() const { return step_; }
    int TickCount() const { return ticks_; }

    // One timer step: moves the bar right; the sixth step ends the animation.
    void Tick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TAnim(QWidget* host, int kind, int height);
    QTimer timer_;
    TColor fill_;
    int kind_;
    int step_;
    int ticks_ = 0;
};
