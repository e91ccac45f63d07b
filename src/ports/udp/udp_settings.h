#pragma once
#include "ports/common/port_settings.h"

// Settings of a UDP port, and the machine's own addresses.
class TUDPSettings : public TPortSettings {
    Q_OBJECT
public:
    explicit TUDPSettings(QWidget* parent = nullptr);
    void ApplyTo(TPXPort& port) override;
    // Lists the machine's own addresses, also in the local address field (what it shows stays).
    void RefreshAddresses();

    QGroupBox* group;
    QComboBox* localIP; // editable
    QLineEdit* localPort;
    QComboBox* clientIP; // editable
    QLineEdit* clientPort;
    QGroupBox* addressesGroup;
    QListWidget* addresses; // the machine's own addresses
    QPushButton* refresh;

protected:
    void ShowFields(const TPXPort& port) override;
};
