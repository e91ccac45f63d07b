#pragma once
// The tool pages of the page area. The interface page (interface_sheet.h) builds on TToolPage;
// the terminal and console pages are plain pages until their logic is built.
#include <QWidget>

class TToolPage : public QWidget {
    Q_OBJECT
public:
    explicit TToolPage(const QColor& background, QWidget* parent = nullptr);
};

class TTerminalSheet : public TToolPage {
    Q_OBJECT
public:
    explicit TTerminalSheet(QWidget* parent = nullptr);
};

class TConsoleSheet : public TToolPage {
    Q_OBJECT
public:
    explicit TConsoleSheet(QWidget* parent = nullptr);
};
