#pragma once
// A port that could not be opened, said in words: the reason (no such device, no permission,
// in use, address taken, ...) and which port it was.
#include <QString>

class TPXPort;
class TPortList;

// Why port's last connect failed; empty when it did not fail.
QString PortFaultText(const TPXPort& port);
// The status line after a failed connect: the first port that stopped it and why; empty when
// no port failed.
QString ConnectFailedText(const TPortList& ports);
// Under an MQTT port's password variable whose name a port will not read: what the name must
// look like.
QString PasswordVariableHint();
