#pragma once
// A kind of port (serial, UDP, TCP client, TCP server, MQTT, ...) as the program around the port
// class sees it: its file section, the button that adds one, its box and settings page on the
// interface page, its icon and its texts. Each kind lives in a folder of its own under src/ports;
// registry.cpp lists them, and nothing else names a kind.
#include <QPixmap>
#include <QString>
#include <string_view>
#include <vector>

class QPainter;
class QWidget;
class TFLRegistry;
class TFLSet;
class TPortBox;
class TPortList;
class TPortSettings;
class TPXPort;
class TTerminal;

struct TPortKind {
    std::string_view section;    // the file section, such as "PXCOMPORT"
    std::string_view captionKey; // the text of the button that adds a port of the kind
    int ribbonWidth = 100;       // that button's width

    // The kind's texts by key (its own table, translated).
    QString (*text)(std::string_view key) = nullptr;
    // Draws the kind's picture on the 32 x 32 design grid.
    void (*drawIcon)(QPainter& painter) = nullptr;
    // A new port with its defaults, entering the decoder's port list.
    TPXPort* (*create)(TTerminal& terminal) = nullptr;
    // Declares the kind's file section (once, in the fixed section order) and hands the port class
    // its set.
    TFLSet* (*registerSection)(TFLRegistry& registry) = nullptr;
    // The class's set; null before registration.
    TFLSet* (*entrySet)() = nullptr;
    // Whether port is of the kind's class (also before registration).
    bool (*owns)(const TPXPort& port) = nullptr;
    TPortBox* (*makeBox)(TPXPort& port, QWidget* parent) = nullptr;
    TPortSettings* (*makeSettings)(QWidget* parent) = nullptr;
    // Words of a failed connect that only this kind has; empty leaves them to the common ones.
    QString (*faultText)(const TPXPort& port) = nullptr;
    // Words for a port of this kind lost while connected; null leaves them to the common ones.
    QString (*lostText)(const TPXPort& port) = nullptr;
    // Hooks of the window that the kind's ports call (such as a password prompt); may be null.
    void (*installPrompts)(TPortList& ports, QWidget* window) = nullptr;

    QString Caption() const { return text(captionKey); }
    // The picture at size pixels square, drawn once per size.
    QPixmap Icon(int size) const;
};

// The program's port kinds, in registry order (the order of their buttons and file sections).
class TPortKinds {
public:
    static const std::vector<const TPortKind*>& All();
    static const TPortKind* Find(std::string_view section);
    // The kind of port; null for a port of no registered kind.
    static const TPortKind* Of(const TPXPort& port);
    // Lets every kind install its prompts for the window's ports.
    static void InstallPrompts(TPortList& ports, QWidget* window);
};

// Fills kinds with every kind of the program, one line each (registry.cpp).
void RegisterPortKinds(std::vector<const TPortKind*>& kinds);
