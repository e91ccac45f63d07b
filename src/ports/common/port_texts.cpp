/*
 * Holds the German texts that the port kinds share and chooses between them and a kind's own
 * table. A caller gets a text by key and fills in %1 and %2 itself, so the order of its arguments
 * has to match the sentence: in "uportfault.stimeout" the address comes first and the seconds
 * second. A new sentence goes in at its place in the key order, and a changed placeholder needs a
 * look at the code that fills it.
 */
#include "ports/common/port_texts.h"

#include <algorithm>
#include <array>

namespace {
// Sorted by key.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"tinterfacesheet.buttonrefresh.caption", "Aktualisieren"},
    {"tinterfacesheet.checkboxfilter.caption", "aktiv"},
    {"tinterfacesheet.groupboxfilter.caption", "Kanalfilter"},
    {"tinterfacesheet.labelrange1.caption", "Bereich 1"},
    {"tinterfacesheet.labelrange2.caption", "Bereich 2"},
    {"tinterfacesheet.labelto.caption", "bis"},
    {"uportfault.saccess", "Keine Berechtigung für %1. Der Benutzer muss Mitglied der Gruppe „dialout“ sein "
                           "(sudo usermod -aG dialout $USER, danach neu anmelden)."},
    {"uportfault.saddrinuse", "Die Adresse %1 ist bereits belegt; ein anderes Programm benutzt diesen Port."},
    {"uportfault.saddrnotavail", "Die Adresse %1 gehört nicht zu diesem Rechner."},
    {"uportfault.sbind", "Die Adresse %1 kann nicht belegt werden: %2"},
    {"uportfault.sbindaccess",
     "Keine Berechtigung für die Adresse %1 (Ports unter 1024 sind dem Administrator vorbehalten)."},
    {"uportfault.sbusy",
     "%1 wird bereits von einem anderen Programm oder einer anderen Schnittstelle benutzt."},
    {"uportfault.sconfigure", "%1 nimmt die Einstellungen nicht an: %2"},
    {"uportfault.sconnect", "Die Gegenstelle %1 kann nicht eingestellt werden: %2"},
    {"uportfault.sfailed", "Verbindung fehlgeschlagen bei %1: %2"},
    {"uportfault.slost", "Verbindung zu %1 verloren (Gerät entfernt?); alle Ports wurden getrennt."},
    {"uportfault.snodevice", "Das Gerät %1 ist nicht vorhanden (nicht angeschlossen?)."},
    {"uportfault.snotserial",
     "%1 ist keine serielle Schnittstelle. Geöffnet werden ttyS, ttyUSB, ttyACM, ttyAMA, rfcomm und "
     "Pseudo-Terminals, die nicht das Terminal einer Sitzung sind."},
    {"uportfault.sopen", "%1 kann nicht geöffnet werden: %2"},
    {"uportfault.speers",
     "Zugelassene Geräte: „%1“ ist weder eine Adresse noch ein Adressbereich (etwa 192.168.1.0/24)."},
    {"uportfault.speerscount", "Zu viele zugelassene Geräte: höchstens %1 Einträge."},
    {"uportfault.sreach", "Keine Verbindung zu %1: %2"},
    {"uportfault.srefused", "%1 weist die Verbindung ab: dort wartet kein Programm auf Verbindungen."},
    {"uportfault.sresolve", "Adresse oder Port ungültig: %1"},
    {"uportfault.sterminal",
     "%1 ist das Terminal einer laufenden Sitzung (etwa einer Shell) und wird nicht als serielle "
     "Schnittstelle geöffnet."},
    {"uportfault.stimeout", "%1 antwortet nicht innerhalb von %2 s (Adresse falsch oder Gerät aus?)."},
    {"uportfault.sunreachable", "%1 ist nicht erreichbar: %2"},
});
} // namespace

// Looks in the shared table alone; a key that belongs to one kind has to go through KindText with
// that kind's table.
QString PortText(std::string_view key) {
    return LookupText(kTexts, key);
}

QString KindText(std::span<const TTextEntry> table, std::string_view key) {
    // Membership is settled by a plain scan before any lookup, so a key absent from the kind's
    // table goes to the shared one. A key in both takes the kind's text, which lets a kind reword
    // a shared sentence under the same key; an empty table leaves everything to PortText.
    const bool own =
        std::any_of(table.begin(), table.end(), [key](const TTextEntry& e) { return e.key == key; });
    return own ? LookupText(table, key) : PortText(key);
}
