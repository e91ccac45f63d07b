/*
 * Supplies the German texts of the UDP port, each found by key through KindText. The table is in
 * key order, and new entries have to keep it.
 */
#include "ports/udp/udp_texts.h"

#include "ports/common/port_texts.h"

#include <array>

namespace {
// Sorted by key.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"tinterfacesheet.groupboxudp.caption", "UDP Socket"},
    {"tinterfacesheet.labelips.caption", "Eigene Adressen"},
    {"tinterfacesheet.labellocal.caption", "Eigene Adresse"},
    {"tinterfacesheet.labelremote.caption", "Gegenstelle"},
    {"ulangstrings.sbitbtnudp", "UDP-Verbindung"},
});
} // namespace

QString UdpText(std::string_view key) {
    return KindText(kTexts, key);
}
