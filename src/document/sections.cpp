// Sections of the sheet, the general settings and the two port classes (the instruments bring
// their own through the instrument registry), and the order in which a project is written.
#include "document/sections.h"

#include "instruments/registry.h"
#include "panel/element.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "codec/project_context.h"
#include "document/settings.h"
#include "protocol/com_port.h"
#include "protocol/trace.h"
#include "protocol/udp_port.h"

namespace {

// The file's view of one sheet: the name is the sheet's tab caption and the other keys belong to
// its background. Sections are read one after the other, so one view serves every sheet.
class TSheetSection : public TFLObject {
public:
    TSheet* sheet = nullptr;

    std::string_view FLClassTag() const override { return "TSheet"; }

    void GetName(std::string& v) const { sheet->GetName(v); }
    void SetName(std::string& v) { sheet->SetName(v); }
    TSheetBckgnd& Bg() const { return sheet->Background(); }
};

TSheetSection& SheetView() {
    static TSheetSection view;
    return view;
}

TFLSet* sheetSet = nullptr;

void RegisterSheet(TFLRegistry& registry) {
    using S = TSheetSection;
    sheetSet =
        &registry
             .Register<S>("PXSHEET",
                          []() -> S* {
                              TRunSheet* run = TProjectContext::Current().run;
                              if (!run)
                                  return nullptr;
                              SheetView().sheet = run->SheetForLoading();
                              return &SheetView();
                          })
             .String("name", &S::GetName, &S::SetName)
             .String(
                 "picFile", [](S& s, std::string& v) { s.Bg().GetPicFile(v); },
                 [](S& s, std::string& v) { s.Bg().SetPicFile(v); })
             .Enum(
                 "picMode", {"stretch", "fixWidth", "fixHeight", "orig"},
                 [](S& s, int& v) { s.Bg().GetPicMode(v); }, [](S& s, int& v) { s.Bg().SetPicMode(v); })
             .Integer(
                 "picWidth", [](S& s, int32_t& v) { s.Bg().GetPicWidth(v); },
                 [](S& s, int32_t& v) { s.Bg().SetPicWidth(v); })
             .Integer(
                 "picHeight", [](S& s, int32_t& v) { s.Bg().GetPicHeight(v); },
                 [](S& s, int32_t& v) { s.Bg().SetPicHeight(v); })
             .Color(
                 "bckColor", [](S& s, uint32_t& v) { s.Bg().GetBckColor(v); },
                 [](S& s, uint32_t& v) { s.Bg().SetBckColor(v); })
             .Color(
                 "editColor", [](S& s, uint32_t& v) { s.Bg().GetEditColor(v); },
                 [](S& s, uint32_t& v) { s.Bg().SetEditColor(v); })
             .Set();
}

void RegisterGeneral(TFLRegistry& registry) {
    TSettings::entrySetOfClass =
        &registry.Register<TSettings>("PXGENERAL", [] { return TProjectContext::Current().settings; })
             .Bool("showCompileState", &TSettings::GetShowCompileState, &TSettings::SetShowCompileState)
             .Bool("consoleActive", &TSettings::GetConsoleActive, &TSettings::SetConsoleActive)
             .Bool("consoleRecActive", &TSettings::GetConsoleRecActive, &TSettings::SetConsoleRecActive)
             .String("consoleRecFile", &TSettings::GetConsoleRecFile, &TSettings::SetConsoleRecFile)
             .Font("consoleFont", &TSettings::GetConsoleFont, &TSettings::SetConsoleFont)
             .Color("consoleBackColor", &TSettings::GetConsoleBackColor, &TSettings::SetConsoleBackColor)
             .Set();
}

// A new port with its defaults, owned by the port list; none without a decoder.
template <class TPort> TPort* NewPort() {
    TTerminal* terminal = TProjectContext::Current().terminal;
    return terminal ? new TPort(*terminal) : nullptr;
}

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

// The port's set; a port made before the sets were registered is recognised by its class.
TFLSet* PortSet(const TPXPort& port) {
    if (port.entrySet)
        return port.entrySet;
    for (TFLSet* set : {TComPort::entrySetOfClass, TUDPPort::entrySetOfClass})
        if (set && set->Accepts(port))
            return set;
    return nullptr;
}

} // namespace

void RegisterProjectSections() {
    TFLRegistry& registry = ProjectFileLoad().Registry();
    if (registry.Find("PXSHEET"))
        return;
    RegisterSheet(registry);
    RegisterGeneral(registry);
    RegisterPorts(registry);
    RegisterInstruments(registry);
}

TFLSet* SheetEntrySet() {
    return sheetSet;
}

void WriteProject(TFLWriter& writer, const TProjectContext& context) {
    if (context.settings && TSettings::entrySetOfClass) {
        Trace("Save General Settings");
        writer.WriteSet(*TSettings::entrySetOfClass, *context.settings);
    }
    for (TPXPort* port : TPXPort::Ports()) {
        Trace("Save Port");
        if (TFLSet* set = PortSet(*port))
            writer.WriteSet(*set, *port);
    }
    if (!context.run || !sheetSet)
        return;
    for (TSheet* sheet : context.run->Sheets()) {
        SheetView().sheet = sheet;
        writer.WriteSet(*sheetSet, SheetView());
        for (TPXElement* e : sheet->Instruments())
            if (!e->subElement && e->entrySet)
                writer.WriteSet(*e->entrySet, *e);
    }
}
