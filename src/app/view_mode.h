#pragma once
// The three view modes of the main window: normal, full window (ribbon hidden) and full screen
// (ribbon hidden, borderless over the whole monitor), each full view with its small icon bar.
#include <QRect>
#include <functional>

class QWidget;

class TViewMode {
public:
    enum : int { kNormal = 0, kFullWindow = 1, kFullScreen = 2 };

    struct THost {
        QWidget* window;         // the main window
        QWidget* ribbonPanel;    // hidden in the full views
        QWidget* fullWindowMenu; // icon bars at the top right
        QWidget* fullScreenMenu;
        QWidget* alive;                 // moves into the shown icon bar
        std::function<void()> relayout; // places the page area after the ribbon changed
    };

    explicit TViewMode(THost host) : host_(std::move(host)) {}

    int Mode() const { return mode_; }
    // Each acts only from the view it leaves: entering only from normal, leaving only from the
    // view itself.
    void EnterFullWindow();
    void LeaveFullWindow();
    void EnterFullScreen();
    void LeaveFullScreen();

    // Left edge of an icon bar at the top right: it leaves the sheet's vertical scroll bar free.
    static int MenuLeft(int windowWidth, int menuWidth);

    // Position of the Alive indicator inside an icon bar.
    static constexpr int kAliveX = 22;
    static constexpr int kAliveY = 2;

private:
    void HideRibbon();
    void ShowRibbon(QWidget* menu);
    void ShowMenu(QWidget* menu);
    void MoveAlive(QWidget* parent);

    THost host_;
    int mode_ = kNormal;
    bool savedMaximized_ = false;
    bool restoreWindow_ = false; // the border was removed on entering
    QRect savedGeometry_;
};
