#pragma once
// The peers a listening port lets in: addresses and address ranges as the user types them
// ("127.0.0.1, 192.168.1.0/24, fd00::/8"). An empty list lets every peer in.
#include <array>
#include <cstdint>
#include <string>
#include <sys/socket.h>
#include <vector>

class TPeerList {
public:
    // The text may come from a project file: a longer list is refused, not cut.
    static constexpr size_t kMaxEntries = 64;

    // Reads entries separated by commas, semicolons or blanks, each an IPv4 or IPv6 address
    // with an optional "/bits". Only numeric addresses: a name would make every connection wait
    // for a lookup. Returns false with the first entry that is none of these in bad, or with an
    // empty bad when there are more than kMaxEntries; the list is then empty.
    bool Parse(const std::string& text, std::string& bad);
    bool Empty() const { return prefixes_.empty(); }
    // Whether a peer with this address may connect. An IPv4 peer that an IPv6 socket shows as
    // ::ffff:a.b.c.d counts as the IPv4 address.
    bool Admits(const sockaddr_storage& peer) const;

private:
    struct TPrefix {
        bool v4 = false;
        std::array<uint8_t, 16> bytes{};
        int bits = 0;
    };
    std::vector<TPrefix> prefixes_;
};

// Whether a listening address text means every address of this computer: empty, or an
// unspecified address such as 0.0.0.0 or ::.
bool IsEveryAddress(const std::string& text);

// A peer's address as text ("192.168.1.7", "::1"); IPv4 peers of an IPv6 socket as IPv4.
std::string PeerAddressText(const sockaddr_storage& peer);
