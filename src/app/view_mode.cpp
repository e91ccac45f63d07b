/*
 * Switches the main window between its normal and full views by exchanging the ribbon for an icon
 * bar and moving the Alive widget to whichever is shown. Entering full screen also records the
 * window's state and geometry, which leaving reads back, so the two calls work as a pair.
 */
#include "app/view_mode.h"

#include "panel/sheet.h"

#include <QScreen>
#include <QWidget>

void TViewMode::MoveAlive(QWidget* parent) {
    QWidget* alive = host_.alive;
    // Read before setParent, which hides the widget. isHidden is used because the ribbon panel may
    // already be hidden: isVisible would then be false even for an indicator that is switched on.
    const bool shown = !alive->isHidden();
    alive->setParent(parent);
    if (parent != host_.ribbonPanel) {
        alive->move(kAliveX, kAliveY);
    }
    alive->setVisible(shown);
    alive->raise();
    if (host_.relayout) {
        host_.relayout(); // places Alive in the ribbon panel by its right anchor
    }
}

void TViewMode::HideRibbon() {
    host_.ribbonPanel->hide();
    if (host_.relayout) {
        host_.relayout();
    }
}

int TViewMode::MenuLeft(int windowWidth, int menuWidth) {
    return windowWidth - TSheet::kScrollBarWidth - menuWidth;
}

void TViewMode::ShowMenu(QWidget* menu) {
    menu->move(MenuLeft(host_.window->width(), menu->width()), 0);
    menu->show();
    menu->raise();
    MoveAlive(menu);
}

void TViewMode::ShowRibbon(QWidget* menu) {
    host_.ribbonPanel->show();
    menu->hide();
    MoveAlive(host_.ribbonPanel);
}

void TViewMode::EnterFullWindow() {
    if (mode_ != kNormal) {
        return;
    }
    mode_ = kFullWindow;
    HideRibbon();
    ShowMenu(host_.fullWindowMenu);
}

void TViewMode::LeaveFullWindow() {
    if (mode_ != kFullWindow) {
        return;
    }
    mode_ = kNormal;
    ShowRibbon(host_.fullWindowMenu);
}

void TViewMode::EnterFullScreen() {
    if (mode_ != kNormal) {
        return;
    }
    mode_ = kFullScreen;
    HideRibbon();
    QWidget* w = host_.window;
    // A window that is already frameless is left as it is, both here and on leaving.
    restoreWindow_ = !(w->windowFlags() & Qt::FramelessWindowHint);
    if (restoreWindow_) {
        savedMaximized_ = w->isMaximized();
        savedGeometry_ = w->isMaximized() ? w->normalGeometry() : w->geometry();
        const QRect screen = w->screen() ? w->screen()->geometry() : w->geometry();
        // Has to be read before the flag changes, since that hides the window.
        const bool wasVisible = w->isVisible();
        w->setWindowFlag(Qt::FramelessWindowHint, true); // hides the window
        w->setGeometry(screen);
        if (wasVisible) {
            // Full-screen state as well, so that window managers keep their panels below.
            w->showFullScreen();
        }
    }
    ShowMenu(host_.fullScreenMenu);
}

void TViewMode::LeaveFullScreen() {
    if (mode_ != kFullScreen) {
        return;
    }
    mode_ = kNormal;
    QWidget* w = host_.window;
    if (restoreWindow_) {
        const bool wasVisible = w->isVisible();
        w->setWindowFlag(Qt::FramelessWindowHint, false);
        if (wasVisible) {
            if (savedMaximized_) {
                w->showMaximized();
            } else {
                // The full-screen state is dropped first, so that the saved geometry applies to
                // the normal window.
                w->showNormal();
                w->setGeometry(savedGeometry_);
            }
        } else if (!savedMaximized_) {
            w->setGeometry(savedGeometry_);
        }
    }
    ShowRibbon(host_.fullScreenMenu);
}
