/*
 * Binds the PXCOMPORT section of a project file to the fields of TComPort. Most entries map
 * straight to a member, but parity is a single character in the port and a string in the file, so
 * it has its own pair of functions: 'E' is written as "E", and "Even" is read as 'E'.
 */
#include "ports/serial/serial_section.h"

#include "codec/entry_set.h"
#include "ports/common/filter_entries.h"
#include "ports/load_context.h"
#include "protocol/com_port.h"

TFLSet* RegisterSerialSection(TFLRegistry& registry) {
    auto b = registry.Register<TComPort>("PXCOMPORT", &NewLoadedPort<TComPort>)
                 .String("port", &TComPort::device, &TComPort::device)
                 .Integer("baudrate", &TComPort::baudRate, &TComPort::baudRate)
                 .Integer("databit", &TComPort::dataBits, &TComPort::dataBits)
                 .String(
                     "parity", [](TComPort& p, std::string& v) { v.assign(1, p.parity); },
                     [](TComPort& p, std::string& v) {
                         // The letter alone counts; an empty value keeps the parity.
                         if (!v.empty())
                             p.parity = v.front();
                     })
                 .Integer("stopbit", &TComPort::stopBits, &TComPort::stopBits);
    // Kept in the class for the kind's entrySet hook, and returned to the caller.
    return TComPort::entrySetOfClass = &FilterEntries(b).Set();
}
