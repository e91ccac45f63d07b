/*
 * Decides which peers a listening port admits, by comparing address prefixes. Parse turns the
 * user's text into prefixes and Admits tests a peer's bytes against them. Both sides reduce
 * IPv4-mapped IPv6 addresses to four bytes plus a v4 flag, so an IPv4 entry matches whichever kind
 * of socket took the connection. Since a failed Parse leaves the list empty, and an empty list
 * admits everyone, callers must heed its result before relying on Admits.
 */
#include "protocol/peer_list.h"

#include "protocol/net_address.h"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <netinet/in.h>
#include <string_view>

namespace {

constexpr std::string_view kSeparators = ",; \t";

// An IPv4 address seen through an IPv6 socket: ::ffff:a.b.c.d.
bool IsMappedV4(const uint8_t* b) {
    static constexpr uint8_t kPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(b, kPrefix, sizeof kPrefix) == 0;
}

// The bytes of a socket address, IPv4 (4 bytes) or IPv6 (16); false for other families.
bool AddressBytes(const sockaddr_storage& a, bool& v4, std::array<uint8_t, 16>& bytes) {
    if (a.ss_family == AF_INET) {
        v4 = true;
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in&>(a).sin_addr, 4);
        return true;
    }
    if (a.ss_family != AF_INET6)
        return false;
    const auto* b = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr.s6_addr;
    v4 = IsMappedV4(b);
    std::memcpy(bytes.data(), v4 ? b + 12 : b, v4 ? 4 : 16);
    return true;
}

bool PrefixMatches(const std::array<uint8_t, 16>& a, const std::array<uint8_t, 16>& b, int bits) {
    const int whole = bits / 8;
    if (std::memcmp(a.data(), b.data(), static_cast<size_t>(whole)) != 0)
        return false;
    const int rest = bits % 8;
    // Whole bytes have settled it. Going on would also read past the array for a 128-bit prefix,
    // where whole is 16.
    if (rest == 0)
        return true;
    const auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
    return (a[static_cast<size_t>(whole)] & mask) == (b[static_cast<size_t>(whole)] & mask);
}

} // namespace

bool TPeerList::Parse(const std::string& text, std::string& bad) {
    prefixes_.clear();
    std::string_view rest = text;
    while (!rest.empty()) {
        if (kSeparators.find(rest.front()) != std::string_view::npos) {
            rest.remove_prefix(1);
            continue;
        }
        // For the last entry the search gives npos, which min turns into the remaining length.
        const size_t end = std::min(rest.size(), rest.find_first_of(kSeparators));
        const std::string entry(rest.substr(0, end));
        rest.remove_prefix(end);
        // Tested before the entry is read, so a 65th entry fails with an empty bad even if it is
        // malformed itself. Separators after the 64th do no harm.
        if (prefixes_.size() == kMaxEntries) {
            prefixes_.clear();
            bad.clear();
            return false;
        }
        const size_t slash = entry.find('/');
        const std::string address = entry.substr(0, slash);
        TPrefix p;
        in6_addr v6{};
        if (inet_pton(AF_INET, address.c_str(), p.bytes.data()) == 1) {
            p.v4 = true;
        } else if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
            p.v4 = IsMappedV4(v6.s6_addr);
            std::memcpy(p.bytes.data(), p.v4 ? v6.s6_addr + 12 : v6.s6_addr, p.v4 ? 4 : 16);
        } else {
            prefixes_.clear();
            bad = entry;
            return false;
        }
        const int width = p.v4 ? 32 : 128;
        p.bits = width;
        if (slash != std::string::npos) {
            const char* first = entry.data() + slash + 1;
            const char* last = entry.data() + entry.size();
            int bits = -1;
            const auto [stop, ec] = std::from_chars(first, last, bits);
            // A mapped IPv4 entry counts its bits from the start of the IPv6 address.
            if (p.v4 && address.find(':') != std::string::npos)
                bits -= 96;
            if (ec != std::errc() || stop != last || first == last || bits < 0 || bits > width) {
                prefixes_.clear();
                bad = entry;
                return false;
            }
            p.bits = bits;
        }
        prefixes_.push_back(p);
    }
    return true;
}

bool TPeerList::Admits(const sockaddr_storage& peer) const {
    if (prefixes_.empty())
        return true;
    bool v4 = false;
    std::array<uint8_t, 16> bytes{};
    if (!AddressBytes(peer, v4, bytes))
        return false;
    return std::any_of(prefixes_.begin(), prefixes_.end(),
                       [&](const TPrefix& p) { return p.v4 == v4 && PrefixMatches(p.bytes, bytes, p.bits); });
}

bool IsEveryAddress(const std::string& text) {
    const std::string t = TrimmedText(text);
    if (t.empty())
        return true;
    in_addr v4{};
    in6_addr v6{};
    if (inet_pton(AF_INET, t.c_str(), &v4) == 1)
        return v4.s_addr == htonl(INADDR_ANY);
    // "0" and other short forms that the resolver takes for 0.0.0.0 as well.
    if (inet_aton(t.c_str(), &v4) == 1)
        return v4.s_addr == htonl(INADDR_ANY);
    // A host name fails all three conversions and so counts as a specific address; nothing is
    // looked up here.
    return inet_pton(AF_INET6, t.c_str(), &v6) == 1 && IN6_IS_ADDR_UNSPECIFIED(&v6);
}

std::string PeerAddressText(const sockaddr_storage& peer) {
    bool v4 = false;
    std::array<uint8_t, 16> bytes{};
    if (!AddressBytes(peer, v4, bytes))
        return "?";
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(v4 ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
    return text;
}
