#pragma once
// The tool pages of the page area share this base: the interface page (interface_sheet.h), the
// terminal page (terminal_page.h) and the console page (console_page.h).
#include <QColor>
#include <QWidget>

class TToolPage : public QWidget {
    Q_OBJECT
public:
    explicit TToolPage(const QColor& background, QWidget* parent = nullptr);
};

// The status frame behind an option's check box on the console and terminal ribbon pages:
// yellow while the option is on but the ports are not connected, green while on and connected,
// grey while off.
QColor OptionFrameColor(bool on, bool connected);
