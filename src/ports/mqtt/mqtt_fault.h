#pragma once
#include <QString>

class TPXPort;

// Why a connect through the broker failed; empty for the steps the kinds share.
QString MqttFaultText(const TPXPort& port);
// Why the connection through the broker was lost while connected, naming the broker.
QString MqttLostText(const TPXPort& port);
// Under a password variable whose name a port will not read: what the name must look like.
QString PasswordVariableHint();
