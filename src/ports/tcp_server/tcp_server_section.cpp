#include "ports/tcp_server/tcp_server_section.h"

#include "codec/entry_set.h"
#include "ports/common/filter_entries.h"
#include "ports/load_context.h"
#include "protocol/tcp_port.h"

// The listening address and the peers it lets in. Every file written holds "ip", also when it is
// empty (every address), so only a hand-made file without it gets a new port's address, this
// computer alone.
TFLSet* RegisterTcpServerSection(TFLRegistry& registry) {
    using S = TTCPServerPort;
    auto b = registry.Register<S>("PXTCPSERVERPORT", &NewLoadedPort<S>)
                 .String("ip", &S::address, &S::address)
                 .String("port", &S::port, &S::port);
    return S::entrySetOfClass = &FilterEntries(b)
                                     // Older programs skip it as an unknown key. No key may start
                                     // with "P": loaders, older ones too, take such a line for a
                                     // section.
                                     .String("allowedPeers", &S::allowedPeers, &S::allowedPeers)
                                     .Set();
}
