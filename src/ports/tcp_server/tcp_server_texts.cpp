/*
 * Supplies the German texts of the TCP server port, for its settings page and its box, each found
 * by key through KindText. Some hold markers that the caller must fill with arg in order: 2 and
 * then 8 turn "%1 von %2 Geräten" into "2 von 8 Geräten". A new entry belongs at its sorted place.
 */
#include "ports/tcp_server/tcp_server_texts.h"

#include "ports/common/port_texts.h"

#include <array>

namespace {
// Sorted by key.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"tinterfacesheet.groupboxtcpserver.caption", "TCP-Server"},
    {"tinterfacesheet.labeltcpeverywhere.caption",
     "Offen für das ganze Netz: jeder Rechner kann sich verbinden. Zugelassene Geräte eintragen oder "
     "127.0.0.1 wählen."},
    {"tinterfacesheet.labeltcplisten.caption", "Lokale Adresse (leer = alle), Port"},
    {"tinterfacesheet.labeltcppeers.caption", "Zugelassene Geräte (leer = alle)"},
    {"tinterfacesheet.labeltcpservernote.caption",
     "Bis zu %1 Geräte gleichzeitig. Sind alle Plätze belegt, ersetzt ein neues Gerät jenes, das am längsten "
     "(mindestens %2 s) nichts gesendet hat; sonst wird es abgewiesen. Gesendetes geht an alle Geräte."},
    {"ulangstrings.sbitbtntcpserver", "TCP-Server"},
    {"ulangstrings.stcpclients", "%1 von %2 Geräten"},
    {"ulangstrings.stcpeverywhere", "alle Adressen"},
    {"ulangstrings.stcprefused", "%1 abgewiesen"},
});
} // namespace

QString TcpServerText(std::string_view key) {
    return KindText(kTexts, key);
}
