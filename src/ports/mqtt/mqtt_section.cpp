/*
 * Binds the PXMQTTPORT section of a project file to the fields of TMQTTPort. Each entry names the
 * same member twice, once for writing the file and once for reading it, so both directions stay in
 * step. The registry creates a port for a loaded section through NewLoadedPort.
 */
#include "ports/mqtt/mqtt_section.h"

#include "codec/entry_set.h"
#include "ports/common/filter_entries.h"
#include "ports/load_context.h"
#include "protocol/mqtt_port.h"

// The password is no setting: the file names only the environment variable that holds it.
TFLSet* RegisterMqttSection(TFLRegistry& registry) {
    using P = TMQTTPort;
    auto b = registry.Register<P>("PXMQTTPORT", &NewLoadedPort<P>)
                 .String("host", &P::host, &P::host)
                 .Integer("port", &P::port, &P::port)
                 .String("clientId", &P::clientId, &P::clientId)
                 .String("subscribeTopic", &P::subscribeTopic, &P::subscribeTopic)
                 .String("publishTopic", &P::publishTopic, &P::publishTopic)
                 .Integer("qos", &P::qos, &P::qos)
                 .Integer("keepAlive", &P::keepAlive, &P::keepAlive)
                 .String("user", &P::user, &P::user)
                 .Bool("tls", &P::tls, &P::tls)
                 .String("passwordVariable", &P::passwordVariable, &P::passwordVariable);
    // The set is kept in the class as well as returned, because the kind's entrySet hook reads the
    // static member and gives null until this has run.
    return P::entrySetOfClass = &FilterEntries(b).Set();
}
