#pragma once
#include "ports/common/port_settings.h"

class QLabel;

// Settings of a TCP server port: the local address it listens on and the peers it lets in.
class TTCPServerSettings : public TPortSettings {
    Q_OBJECT
public:
    explicit TTCPServerSettings(QWidget* parent = nullptr);
    void Retranslate() override;
    void ApplyTo(TPXPort& port) override;
    // The machine's own addresses offered in the address field; what it shows stays.
    void OfferAddresses(const QStringList& addresses);
    // Shows or hides the warning that every computer on the network can connect.
    void ShowEverywhere(bool on);

    QGroupBox* group;
    QComboBox* address; // editable; empty listens on all
    QLineEdit* port;
    QLineEdit* peers;   // the addresses and ranges allowed to connect; empty lets any in
    QLabel* everywhere; // shown while the address is every address
    QLabel* note;       // how many devices, what happens to more

protected:
    void ShowFields(const TPXPort& port) override;

private:
    void Relayout();
};
