/*
 * Turns host and port texts into a socket address through the system resolver and reads the port
 * number back out of such an address. Failures come back as false with a text, and no state is
 * kept between calls.
 */
#include "protocol/net_address.h"

#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <system_error>

std::string TrimmedText(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string SystemErrorText(int err) {
    return std::system_category().message(err);
}

bool ResolveAddress(const std::string& hostText, const std::string& portText, int family, int socketType,
                    bool passive, TNetAddress& out, std::string& error) {
    const std::string host = TrimmedText(hostText);
    const std::string port = TrimmedText(portText);
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = socketType;
    hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
    addrinfo* found = nullptr;
    // An empty host has to go in as a null pointer, not as "": null selects the wildcard address
    // with AI_PASSIVE and the loopback address without it.
    const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found);
    if (rc != 0) {
        error = rc == EAI_SYSTEM ? SystemErrorText(errno) : gai_strerror(rc);
        return false;
    }
    // Takes the first result only, copied because freeaddrinfo releases the whole chain.
    std::copy_n(reinterpret_cast<const char*>(found->ai_addr), found->ai_addrlen,
                reinterpret_cast<char*>(&out.addr));
    out.len = found->ai_addrlen;
    out.family = found->ai_family;
    freeaddrinfo(found);
    return true;
}

int PortOfAddress(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return 0;
}
