/*
 * Gives the tool pages their background colour, starts them hidden, and picks the frame colour for
 * an option's state.
 */
#include "app/tool_pages.h"

#include "panel/chrome.h"

#include <QPalette>

TToolPage::TToolPage(const QColor& background, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    chrome::SetColors(this, {{QPalette::Window, background}});
    hide();
}

QColor OptionFrameColor(bool on, bool connected) {
    if (!on) {
        return QColor(0xB4, 0xB4, 0xB4);
    }
    return connected ? QColor(0x00, 0xFF, 0x00) : QColor(0xFF, 0xFF, 0x00);
}
