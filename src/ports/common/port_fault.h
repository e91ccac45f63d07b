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
// The status line after port was lost while connected (every port was disconnected then): which
// port, and what probably happened.
QString PortLostText(const TPXPort& port);
// The system's words for an errno value.
QString ErrnoText(int error);
