/*
 * Holds the German texts of the MQTT port kind under their keys: captions of the settings page,
 * the password prompt and the messages for failed or lost connections. MqttText is the one way in
 * and hands the table to the lookup the kinds share. The table must stay sorted by key, so a new
 * entry goes to its alphabetical place, not to the end. %1 and %2 are places for QString::arg, and
 * a translation has to keep them; where %1 stands twice in a text, one arg call fills both. The
 * note about the password spells out the prefix of the variable's name, while the hint and the
 * fault message take it as %1, so a changed prefix must also be changed in the note.
 */
#include "ports/mqtt/mqtt_texts.h"

#include "ports/common/port_texts.h"

#include <array>

namespace {
// Sorted by key.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"tinterfacesheet.checkboxmqtttls.caption", "TLS mit den Zertifikaten des Systems"},
    {"tinterfacesheet.groupboxmqtt.caption", "MQTT-Broker"},
    {"tinterfacesheet.labelmqttclientid.caption", "Client-ID"},
    {"tinterfacesheet.labelmqtthost.caption", "Broker und Port"},
    {"tinterfacesheet.labelmqttkeepalive.caption", "Keep-Alive (s)"},
    {"tinterfacesheet.labelmqttpasswordnote.caption",
     "Das Passwort wird nie gespeichert: es kommt aus der genannten Umgebungsvariablen (ihr Name beginnt "
     "mit PANELYX_) oder wird beim Verbinden abgefragt."},
    {"tinterfacesheet.labelmqttpasswordvariable.caption", "Passwort-Variable"},
    {"tinterfacesheet.labelmqttpublish.caption", "Senden an Topic"},
    {"tinterfacesheet.labelmqttqos.caption", "QoS"},
    {"tinterfacesheet.labelmqttsubscribe.caption", "Empfangen von Topic"},
    {"tinterfacesheet.labelmqttuser.caption", "Benutzername"},
    {"ulangstrings.sbitbtnmqtt", "MQTT-Verbindung"},
    {"umqttpassword.caption", "MQTT-Passwort"},
    {"umqttpassword.sprompt", "Passwort für den Benutzer %1 bei %2:"},
    {"umqttpassword.svariablehint", "Wird nicht gelesen: der Name muss mit %1 beginnen, etwa %1MQTT_PW."},
    {"uportbox.smqttdropped", "%1 zu große Nachrichten verworfen (über %2 MiB)"},
    {"uportfault.sbrokerclientid", "Der Broker %1 weist die Client-ID zurück; bitte eine andere wählen."},
    {"uportfault.sbrokerclosed", "der Broker hat die Verbindung beendet"},
    {"uportfault.sbrokerlogin", "Der Broker %1 lehnt Benutzername oder Passwort ab."},
    {"uportfault.sbrokerlost",
     "Die Verbindung zum MQTT-Broker %1 ist abgebrochen: der Broker hat sie beendet oder ist nicht mehr "
     "erreichbar. Alle Ports wurden getrennt."},
    {"uportfault.sbrokerrefused", "Der Broker %1 lehnt die Verbindung ab (Grund %2)."},
    {"uportfault.sbrokerunreachable", "Keine Verbindung zum Broker %1: %2"},
    {"uportfault.snoanswer", "Keine Antwort von %1 innerhalb von %2 s (kein MQTT-Broker?)."},
    {"uportfault.snopassword",
     "Kein Passwort für den Benutzer %1: weder in der Umgebungsvariablen noch eingegeben."},
    {"uportfault.spasswordvariable",
     "Die Passwort-Variable wird nicht gelesen: ein Passwort kommt nur aus einer Umgebungsvariablen, deren "
     "Name mit %1 beginnt, damit eine Projektdatei keine anderen Geheimnisse an einen Broker schicken kann. "
     "Bitte die Variable umbenennen, etwa in %1MQTT_PW."},
    {"uportfault.ssubscribe", "Der Broker verweigert das Abonnement des Topics %1."},
    {"uportfault.stls", "Die TLS-Verbindung zu %1 kam nicht zustande."},
});
} // namespace

// Other modules reach the table through this function, which is also the text hook given to
// TPortSettings.
QString MqttText(std::string_view key) {
    return KindText(kTexts, key);
}
