#pragma once
// Turns SIGTERM and SIGINT into a Qt signal on the GUI thread (self-pipe), so that the program
// can close as if the user closed its window.
#include <QObject>

class QSocketNotifier;

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance per process. Returns false if the pipe or a handler
    // could not be set up (the program then keeps the default signal behaviour).
    explicit TQuitSignals(QObject* parent = nullptr);
    ~TQuitSignals() override;
    bool Installed() const { return notifier_ != nullptr; }

signals:
    void quitRequested(int signalNumber);

private:
    void ReadPipe();
    QSocketNotifier* notifier_ = nullptr;
    bool ownsPipe_ = false;
};
