// Every port kind of the program, one line each, in the order of their buttons on the ribbon
// and of their sections in a project file.
#include "ports/mqtt/mqtt_kind.h"
#include "ports/serial/serial_kind.h"
#include "ports/tcp_client/tcp_client_kind.h"
#include "ports/tcp_server/tcp_server_kind.h"
#include "ports/udp/udp_kind.h"

void RegisterPortKinds(std::vector<const TPortKind*>& kinds) {
    kinds.push_back(&SerialPortKind());
    kinds.push_back(&UdpPortKind());
    kinds.push_back(&TcpClientPortKind());
    kinds.push_back(&TcpServerPortKind());
    kinds.push_back(&MqttPortKind());
}
