#include "app/tool_pages.h"

#include <QPalette>

TToolPage::TToolPage(const QColor& background, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    hide();
}

TTerminalSheet::TTerminalSheet(QWidget* parent) : TToolPage(QColor(0xEC, 0xEA, 0xD2), parent) {}

TConsoleSheet::TConsoleSheet(QWidget* parent) : TToolPage(QColor(0xEC, 0xEA, 0xD2), parent) {}
