#pragma once
// The MQTT page of the interface page's settings notebook: broker, client id, topics, QoS,
// keep-alive, login and TLS, and the channel filter. It moves values to and from a port; the
// interface page decides when (only while disconnected).
#include "ports/common/port_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TMQTTPort;

class TMQTTSettings : public TPortSettings {
    Q_OBJECT
public:
    explicit TMQTTSettings(QWidget* parent = nullptr);
    void Retranslate() override;
    // Takes the fields into the port. A port or keep-alive that is no number keeps the port's
    // value; numbers out of range are brought into it; the fields then show what was taken.
    void ApplyTo(TPXPort& port) override;

    QGroupBox* group;
    QLineEdit* host;
    QLineEdit* port;
    QLineEdit* clientId;
    QLineEdit* subscribeTopic;
    QLineEdit* publishTopic;
    QComboBox* qos;
    QLineEdit* keepAlive;
    QLineEdit* user;
    QLineEdit* passwordVariable;
    // Under the password variable's field while its name is one a port will not read.
    QLabel* passwordVariableHint;
    QCheckBox* tls;
    QLabel* passwordNote;

protected:
    void ShowFields(const TPXPort& port) override;

private:
    // Shows or hides the hint under the password variable and moves the rows below it.
    void CheckPasswordVariable();
    void Place();

    int belowPasswordVariable_ = 0; // where the row after the password variable's field starts
};
