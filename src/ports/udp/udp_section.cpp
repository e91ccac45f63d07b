/*
 * Ties the keys of a UDP section to the port's two endpoints and adds the shared filter entries.
 */
#include "ports/udp/udp_section.h"

#include "codec/entry_set.h"
#include "ports/common/filter_entries.h"
#include "ports/load_context.h"
#include "protocol/udp_port.h"

TFLSet* RegisterUdpSection(TFLRegistry& registry) {
    using P = TUDPPort;
    auto b = registry.Register<P>("PXUDPPORT", &NewLoadedPort<P>)
                 .String("ip", &P::localAddress, &P::localAddress)
                 .String("port", &P::localPort, &P::localPort)
                 .String("clientIp", &P::remoteAddress, &P::remoteAddress)
                 .String("clientPort", &P::remotePort, &P::remotePort);
    // The set is also stored in the class, where the port kind's entrySet finds it, so
    // registration has to come before that lookup.
    return P::entrySetOfClass = &FilterEntries(b).Set();
}
