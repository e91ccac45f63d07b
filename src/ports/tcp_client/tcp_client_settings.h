#pragma once
#include "ports/common/port_settings.h"

class QLabel;

// Settings of a TCP client port: the device it connects to.
class TTCPClientSettings : public TPortSettings {
    Q_OBJECT
public:
    explicit TTCPClientSettings(QWidget* parent = nullptr);
    void Retranslate() override;
    void ApplyTo(TPXPort& port) override;

    QGroupBox* group;
    QLineEdit* host;
    QLineEdit* port;
    QLabel* note; // how long a connect waits, what a closed connection does

protected:
    void ShowFields(const TPXPort& port) override;
};
