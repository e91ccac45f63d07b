/*
 * Supplies the German texts of the TCP client port, each found by its key through KindText. The
 * table is a compile-time constant in key order, so a new entry belongs at its sorted place.
 */
#include "ports/tcp_client/tcp_client_texts.h"

#include "ports/common/port_texts.h"

#include <array>

namespace {
// Sorted by key.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"tinterfacesheet.groupboxtcpclient.caption", "TCP-Client"},
    {"tinterfacesheet.labeltcpclientnote.caption",
     "Der Verbindungsaufbau wartet höchstens %1 s auf das Gerät. Beendet das Gerät die Verbindung, werden "
     "alle Ports getrennt."},
    {"tinterfacesheet.labeltcphost.caption", "Gerät: Adresse oder Name, Port"},
    {"ulangstrings.sbitbtntcpclient", "TCP-Client"},
});
} // namespace

QString TcpClientText(std::string_view key) {
    return KindText(kTexts, key);
}
