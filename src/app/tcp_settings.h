#pragma once
// Settings pages of the TCP ports in the interface page's notebook: the device a client port
// connects to, the local address a server port listens on, and each port's channel filter.
#include "app/interface_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;

// Settings of a TCP client port.
class TTCPClientSettings : public QWidget {
    Q_OBJECT
public:
    explicit TTCPClientSettings(QWidget* parent = nullptr);
    void Retranslate();

    QGroupBox* group;
    QLineEdit* host;
    QLineEdit* port;
    QLabel* note; // how long a connect waits, what a closed connection does
    TFilterGroup* filter;

private:
    TKeyedTexts texts_;
};

// Settings of a TCP server port.
class TTCPServerSettings : public QWidget {
    Q_OBJECT
public:
    explicit TTCPServerSettings(QWidget* parent = nullptr);
    void Retranslate();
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
    TFilterGroup* filter;

private:
    void Relayout();
    TKeyedTexts texts_;
};
