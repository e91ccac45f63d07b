#pragma once
// Address texts of the network ports (UDP, TCP): trimming, resolving to a socket address, and
// the system's words for an errno value.
#include <string>
#include <sys/socket.h>

struct TNetAddress {
    sockaddr_storage addr{};
    socklen_t len = 0;
    int family = AF_UNSPEC;
};

// The text without blanks and tabs at either end.
std::string TrimmedText(const std::string& s);
// The system's text for an errno value.
std::string SystemErrorText(int err);

// Resolves an address and port text for sockets of socketType. An empty host with passive gives
// the wildcard address of family. Returns false with an error text.
bool ResolveAddress(const std::string& hostText, const std::string& portText, int family, int socketType,
                    bool passive, TNetAddress& out, std::string& error);

// The port number of an IPv4 or IPv6 address, 0 for others.
int PortOfAddress(const sockaddr_storage& a);
