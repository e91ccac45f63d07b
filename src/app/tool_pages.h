#pragma once
// The three tool pages of the page area (interface, terminal, console). Each is a plain page
// for now; the pages' own content is built with the port settings and the terminal and
// console logic.
#include <QWidget>

class TToolPage : public QWidget {
    Q_OBJECT
public:
    explicit TToolPage(const QColor& background, QWidget* parent = nullptr);
};

class TInterfaceSheet : public TToolPage {
    Q_OBJECT
public:
    explicit TInterfaceSheet(QWidget* parent = nullptr);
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
