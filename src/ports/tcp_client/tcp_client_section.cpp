/*
 * Binds the PXTCPCLIENTPORT section of a project file to the host and port of TTCPClientPort, both
 * kept as text.
 */
#include "ports/tcp_client/tcp_client_section.h"

#include "codec/entry_set.h"
#include "ports/common/filter_entries.h"
#include "ports/load_context.h"
#include "protocol/tcp_port.h"

// The device's address.
TFLSet* RegisterTcpClientSection(TFLRegistry& registry) {
    using C = TTCPClientPort;
    auto b = registry.Register<C>("PXTCPCLIENTPORT", &NewLoadedPort<C>)
                 .String("host", &C::host, &C::host)
                 .String("port", &C::port, &C::port);
    // Also kept in the class, where the kind's entrySet hook reads it.
    return C::entrySetOfClass = &FilterEntries(b).Set();
}
