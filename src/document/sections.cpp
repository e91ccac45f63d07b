// Sections of the sheet, the general settings and the port classes (the instruments bring
// their own through the instrument registry), and the order in which a project is written.
#include "document/sections.h"

#include "codec/file_load.h"
#include "document/project_context.h"
#include "document/settings.h"
#include "instruments/registry.h"
#include "panel/element.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/com_port.h"
#include "protocol/mqtt_port.h"
#include "protocol/tcp_port.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include "protocol/udp_port.h"

namespace {

// The name belongs to the sheet itself, while the picture and colour entries belong to its
// background object. They therefore go through small lambdas instead of member pointers. Width,
// height and colours pass by reference, as the entry set hands its value over in a variable.
void RegisterSheet(TFLRegistry& registry) {
    using S = TSheet;
    registry
        .Register<S>("PXSHEET",
                     [](const TLoadContext* context) -> S* {
                         // No sheet is created here: the run page supplies the one to load into.
                         // Without a run page the result is null, so the caller must cope with a
                         // section that has no target.
                         TRunSheet* run = LoadRunPage(context);
                         return run ? run->SheetForLoading() : nullptr;
                     })
        .String("name", &S::GetName, &S::SetName)
        .String(
            "picFile", [](S& s, std::string& v) { s.Background().GetPicFile(v); },
            [](S& s, std::string& v) { s.Background().SetPicFile(v); })
        .Enum(
            "picMode", {"stretch", "fixWidth", "fixHeight", "orig"},
            [](S& s, int& v) { s.Background().GetPicMode(v); },
            [](S& s, int& v) { s.Background().SetPicMode(v); })
        .Integer(
            "picWidth", [](S& s, int32_t& v) { s.Background().GetPicWidth(v); },
            [](S& s, int32_t& v) { s.Background().SetPicWidth(v); })
        .Integer(
            "picHeight", [](S& s, int32_t& v) { s.Background().GetPicHeight(v); },
            [](S& s, int32_t& v) { s.Background().SetPicHeight(v); })
        .Color(
            "bckColor", [](S& s, uint32_t& v) { s.Background().GetBckColor(v); },
            [](S& s, uint32_t& v) { s.Background().SetBckColor(v); })
        .Color(
            "editColor", [](S& s, uint32_t& v) { s.Background().GetEditColor(v); },
            [](S& s, uint32_t& v) { s.Background().SetEditColor(v); })
        .Set();
}

// The cast gives null both for a null context and for a context of another type, so callers need
// only one check before they use the project.
const TProjectContext* ProjectOf(const TLoadContext* context) {
    return dynamic_cast<const TProjectContext*>(context);
}

// Unlike a port section, this one makes no object: its entries are loaded into the settings the
// project already has. Going through the setters also updates the bound check boxes and emits the
// change signals while a file is read.
void RegisterGeneral(TFLRegistry& registry) {
    TSettings::entrySetOfClass =
        &registry
             .Register<TSettings>("PXGENERAL",
                                  [](const TLoadContext* context) {
                                      const TProjectContext* project = ProjectOf(context);
                                      return project ? project->settings : nullptr;
                                  })
             .Bool("showCompileState", &TSettings::GetShowCompileState, &TSettings::SetShowCompileState)
             .Bool("consoleActive", &TSettings::GetConsoleActive, &TSettings::SetConsoleActive)
             .Bool("consoleRecActive", &TSettings::GetConsoleRecActive, &TSettings::SetConsoleRecActive)
             .String("consoleRecFile", &TSettings::GetConsoleRecFile, &TSettings::SetConsoleRecFile)
             .Font("consoleFont", &TSettings::GetConsoleFont, &TSettings::SetConsoleFont)
             .Color("consoleBackColor", &TSettings::GetConsoleBackColor, &TSettings::SetConsoleBackColor)
             .Integer("refreshPeriod", &TSettings::GetRefreshPeriod, &TSettings::SetRefreshPeriod)
             .SaveIf([](const TSettings& s) {
                 // The getter answers through its parameter, hence the local variable.
                 // ResetToDefaults sets the same constant, so a left-out key and the default
                 // period agree when the settings are reset before a load.
                 int32_t period = 0;
                 s.GetRefreshPeriod(period);
                 return period != TInstrumentPasses::kRefreshInterval; // written only when not the default
             })
             .Set();
}

// A new port with its defaults, owned by the port list; none without a decoder.
template <class TPort> TPort* NewPort(const TLoadContext* context) {
    const TProjectContext* project = ProjectOf(context);
    // A context that is no project and a project without a terminal both end as null here, so the
    // constructor below never gets a null reference.
    TTerminal* terminal = project ? project->terminal : nullptr;
    return terminal ? new TPort(*terminal) : nullptr;
}

// Most entries name the same data member twice, once for reading and once for writing, so loading
// assigns the field directly without a setter. Parity is a single character in the port but a
// string in the file: 'E' is written as "E", and reading "Even" also gives 'E'. The filter entries
// use members of the common base class, and one filterBounds entry carries the lower bound first,
// then the upper.
void RegisterPorts(TFLRegistry& registry) {
    TComPort::entrySetOfClass = &registry.Register<TComPort>("PXCOMPORT", &NewPort<TComPort>)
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
                                     .Integer("stopbit", &TComPort::stopBits, &TComPort::stopBits)
                                     .Bool("filterActive", &TPXPort::filterActive, &TPXPort::filterActive)
                                     .IntXY("filterBounds", &TPXPort::lowerBound, &TPXPort::lowerBound,
                                            &TPXPort::upperBound, &TPXPort::upperBound)
                                     .Set();
    // The keys "ip" and "port" mean the local end, "clientIp" and "clientPort" the remote one.
    // Both port numbers are string entries because the fields are strings. A renamed key would no
    // longer match the files already written.
    TUDPPort::entrySetOfClass = &registry.Register<TUDPPort>("PXUDPPORT", &NewPort<TUDPPort>)
                                     .String("ip", &TUDPPort::localAddress, &TUDPPort::localAddress)
                                     .String("port", &TUDPPort::localPort, &TUDPPort::localPort)
                                     .String("clientIp", &TUDPPort::remoteAddress, &TUDPPort::remoteAddress)
                                     .String("clientPort", &TUDPPort::remotePort, &TUDPPort::remotePort)
                                     .Bool("filterActive", &TPXPort::filterActive, &TPXPort::filterActive)
                                     .IntXY("filterBounds", &TPXPort::lowerBound, &TPXPort::lowerBound,
                                            &TPXPort::upperBound, &TPXPort::upperBound)
                                     .Set();
}

// The TCP ports: the client's device address, the server's listening address and the peers it
// lets in. Every file written holds "ip", also when it is empty (every address), so only a
// hand-made file without it gets a new port's address, this computer alone.
void RegisterTcpPorts(TFLRegistry& registry) {
    using C = TTCPClientPort;
    // The address of the finished set goes into the class's static pointer, which is where PortSet
    // looks when a port carries no set of its own.
    C::entrySetOfClass = &registry.Register<C>("PXTCPCLIENTPORT", &NewPort<C>)
                              .String("host", &C::host, &C::host)
                              .String("port", &C::port, &C::port)
                              .Bool("filterActive", &TPXPort::filterActive, &TPXPort::filterActive)
                              .IntXY("filterBounds", &TPXPort::lowerBound, &TPXPort::lowerBound,
                                     &TPXPort::upperBound, &TPXPort::upperBound)
                              .Set();
    using S = TTCPServerPort;
    // Here "ip" is the address to listen on, where the client above has "host" for the device it
    // connects to.
    S::entrySetOfClass = &registry.Register<S>("PXTCPSERVERPORT", &NewPort<S>)
                              .String("ip", &S::address, &S::address)
                              .String("port", &S::port, &S::port)
                              .Bool("filterActive", &TPXPort::filterActive, &TPXPort::filterActive)
                              .IntXY("filterBounds", &TPXPort::lowerBound, &TPXPort::lowerBound,
                                     &TPXPort::upperBound, &TPXPort::upperBound)
                              // Older programs skip it as an unknown key. No key may start with
                              // "P": loaders, older ones too, take such a line for a section.
                              .String("allowedPeers", &S::allowedPeers, &S::allowedPeers)
                              .Set();
}

// The password is no setting: the file names only the environment variable that holds it.
void RegisterMqttPorts(TFLRegistry& registry) {
    using P = TMQTTPort;
    // The port is an integer entry here, unlike the string ports of TCP and UDP, since the entry
    // type has to match the field. The rule about keys concerns the capital letter: "port" and
    // "publishTopic" are fine, "Port" would be read as the start of a section.
    P::entrySetOfClass = &registry.Register<P>("PXMQTTPORT", &NewPort<P>)
                              .String("host", &P::host, &P::host)
                              .Integer("port", &P::port, &P::port)
                              .String("clientId", &P::clientId, &P::clientId)
                              .String("subscribeTopic", &P::subscribeTopic, &P::subscribeTopic)
                              .String("publishTopic", &P::publishTopic, &P::publishTopic)
                              .Integer("qos", &P::qos, &P::qos)
                              .Integer("keepAlive", &P::keepAlive, &P::keepAlive)
                              .String("user", &P::user, &P::user)
                              .Bool("tls", &P::tls, &P::tls)
                              .String("passwordVariable", &P::passwordVariable, &P::passwordVariable)
                              .Bool("filterActive", &TPXPort::filterActive, &TPXPort::filterActive)
                              .IntXY("filterBounds", &TPXPort::lowerBound, &TPXPort::lowerBound,
                                     &TPXPort::upperBound, &TPXPort::upperBound)
                              .Set();
}

// The port's set; a port made before the sets were registered is recognised by its class.
TFLSet* PortSet(const TPXPort& port) {
    // The set a port carries wins, and the search by class below is only the fallback.
    if (port.entrySet)
        return port.entrySet;
    // The pointers are read afresh on each call, so a port made before registration is matched as
    // soon as the sets exist. Until then they are null and are skipped. A new port class must be
    // added to this list as well, or its early ports find no set.
    for (TFLSet* set : {TComPort::entrySetOfClass, TUDPPort::entrySetOfClass, TTCPClientPort::entrySetOfClass,
                        TTCPServerPort::entrySetOfClass, TMQTTPort::entrySetOfClass})
        if (set && set->Accepts(port))
            return set;
    // WriteProject leaves out a port for which this returns null.
    return nullptr;
}

} // namespace

TFLRegistry& ProjectSections() {
    // The entry sets are class-wide (each class keeps a pointer to its own), so the program has
    // exactly one registry of them, filled on first use.
    static TFLRegistry registry;
    // The sheet's section serves as the mark that the registry is filled. It is registered first,
    // so a nested call made during the later registrations finds it and returns the registry
    // instead of starting over. Keep the sheet in front when adding a group.
    if (!registry.Find("PXSHEET")) {
        RegisterSheet(registry);
        RegisterGeneral(registry);
        RegisterPorts(registry);
        RegisterTcpPorts(registry);
        RegisterMqttPorts(registry);
        RegisterInstruments(registry);
    }
    return registry;
}

// Only the side effect is wanted, and repeated calls cost one lookup. A port made too early is
// still recognised by PortSet, but an instrument without a set has no such fallback and is not
// written.
void RegisterProjectSections() {
    ProjectSections();
}

// This goes through ProjectSections, so asking for the set registers everything first if that has
// not happened yet.
TFLSet* SheetEntrySet() {
    return ProjectSections().Find("PXSHEET");
}

// Each part of the context may be null, and its sections are then left out. The sets should be
// registered before the call: the settings and ports are handled first, and the registration that
// SheetEntrySet can trigger further down comes too late for them.
void WriteProject(TFLWriter& writer, const TProjectContext& context) {
    if (context.settings && TSettings::entrySetOfClass) {
        Trace("Save General Settings");
        writer.WriteSet(*TSettings::entrySetOfClass, *context.settings);
    }
    // Without a terminal the loop runs over an empty vector. The conditional yields a temporary
    // list of pointers that lives until the loop ends; the ports themselves are not copied.
    for (TPXPort* port : context.terminal ? context.terminal->Ports().Ports() : std::vector<TPXPort*>{}) {
        Trace("Save Port");
        if (TFLSet* set = PortSet(*port))
            writer.WriteSet(*set, *port);
    }
    TFLSet* sheetSet = SheetEntrySet();
    if (!context.run || !sheetSet)
        return;
    // The order groups instruments by sheet: two sheets with one LED each give sheet, LED, sheet,
    // LED.
    for (TSheet* sheet : context.run->Sheets()) {
        writer.WriteSet(*sheetSet, *sheet);
        // A sub-element is skipped because its owner writes it, and it would otherwise appear
        // twice. Elements without a set are passed over too.
        for (TPXElement* e : sheet->Instruments())
            if (!e->subElement && e->entrySet)
                writer.WriteSet(*e->entrySet, *e);
    }
}
