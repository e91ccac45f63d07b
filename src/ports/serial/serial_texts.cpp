/*
 * Holds the German texts of the serial port kind under their keys, for the settings page and the
 * button that adds a port. Entries must stay sorted by key; the five parity names are fetched one
 * by one when the settings page is retranslated.
 */
#include "ports/serial/serial_texts.h"

#include "ports/common/port_texts.h"

#include <array>

namespace {
// Sorted by key.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"tinterfacesheet.comboboxparity.even", "Gerade"},
    {"tinterfacesheet.comboboxparity.mark", "Markierung"},
    {"tinterfacesheet.comboboxparity.none", "Keine"},
    {"tinterfacesheet.comboboxparity.odd", "Ungerade"},
    {"tinterfacesheet.comboboxparity.space", "Leerzeichen"},
    {"tinterfacesheet.groupboxcom.caption", "Serielle Schnittstelle"},
    {"tinterfacesheet.labelbaudrate.caption", "Baudrate"},
    {"tinterfacesheet.labeldatabits.caption", "Datenbits"},
    {"tinterfacesheet.labelparity.caption", "Parität"},
    {"tinterfacesheet.labelport.caption", "Port"},
    {"tinterfacesheet.labelports.caption", "Verfügbare Schnittstellen"},
    {"tinterfacesheet.labelstopbits.caption", "Stoppbits"},
    {"ulangstrings.sbitbtncom", "Serielle"},
});
} // namespace

// Keys missing from this table are looked for among the texts all kinds share.
QString SerialText(std::string_view key) {
    return KindText(kTexts, key);
}
