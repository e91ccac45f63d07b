/*
 * Slides a coloured bar along the top of a host widget, driven by its own timer, and deletes it
 * after the last step.
 */
#include "panel/anim.h"

#include <QPainter>

namespace {
TColor KindColor(int kind) {
    switch (kind) {
    case kAnimSent:
        return px_color::kAnimSent;
    case kAnimNotSent:
        return px_color::kAnimNotSent;
    case kAnimInvalid:
        return px_color::kAnimInvalid;
    default:
        return px_color::kWhite; // a shape's default fill
    }
}
} // namespace

TAnim* TAnim::Start(QWidget* host, int kind, int height) {
    return new TAnim(host, kind, height);
}

TAnim::TAnim(QWidget* host, int kind, int height)
    : QWidget(host), fill_(KindColor(kind)), kind_(kind), step_(kBarWidth / 3) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // On a host 300 wide the bar starts at 220 and, after six steps of 40 / 3 = 13, ends at 298.
    setGeometry(host->width() - 2 * kBarWidth, 0, kBarWidth, height);
    show();
    raise();
    timer_.setInterval(kInterval);
    connect(&timer_, &QTimer::timeout, this, &TAnim::Tick);
    timer_.start();
}

void TAnim::Tick() {
    // Deletion is deferred, so a further call can still arrive after the end.
    if (ticks_ >= kTicks)
        return;
    move(x() + step_, y());
    if (++ticks_ >= kTicks) {
        timer_.stop();
        hide();
        deleteLater();
    }
}

void TAnim::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(fill_));
}
