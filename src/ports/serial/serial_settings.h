#pragma once
#include "ports/common/port_settings.h"

// Settings of a serial port, and the serial devices present.
class TComSettings : public TPortSettings {
    Q_OBJECT
public:
    explicit TComSettings(QWidget* parent = nullptr);
    void Retranslate() override;
    void ApplyTo(TPXPort& port) override;
    // Lists the serial devices present.
    void RefreshDevices();

    QGroupBox* group;
    QComboBox* port;     // editable; a Linux device name is typed here
    QComboBox* baudrate; // editable
    QComboBox* databits;
    QComboBox* parity;
    QComboBox* stopbits;
    QGroupBox* devicesGroup;
    QListWidget* devices; // the serial devices present
    QPushButton* refresh;

protected:
    void ShowFields(const TPXPort& port) override;
};
