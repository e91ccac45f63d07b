// Sections of the sheet and the general settings (the port kinds and the instruments bring their
// own through their registries), and the order in which a project is written.
#include "document/sections.h"

#include "codec/file_load.h"
#include "document/project_context.h"
#include "document/settings.h"
#include "instruments/registry.h"
#include "panel/element.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "ports/port_kind.h"
#include "protocol/port.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

namespace {

void RegisterSheet(TFLRegistry& registry) {
    using S = TSheet;
    registry
        .Register<S>("PXSHEET",
                     [](const TLoadContext* context) -> S* {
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

const TProjectContext* ProjectOf(const TLoadContext* context) {
    return dynamic_cast<const TProjectContext*>(context);
}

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
                 int32_t period = 0;
                 s.GetRefreshPeriod(period);
                 return period != TInstrumentPasses::kRefreshInterval; // written only when not the default
             })
             .Set();
}

void RegisterPorts(TFLRegistry& registry) {
    for (const TPortKind* kind : TPortKinds::All())
        kind->registerSection(registry);
}

} // namespace

TFLRegistry& ProjectSections() {
    // The entry sets are class-wide (each class keeps a pointer to its own), so the program has
    // exactly one registry of them, filled on first use.
    static TFLRegistry registry;
    if (!registry.Find("PXSHEET")) {
        RegisterSheet(registry);
        RegisterGeneral(registry);
        RegisterPorts(registry);
        RegisterInstruments(registry);
    }
    return registry;
}

void RegisterProjectSections() {
    ProjectSections();
}

TFLSet* SheetEntrySet() {
    return ProjectSections().Find("PXSHEET");
}

void WriteProject(TFLWriter& writer, const TProjectContext& context) {
    if (context.settings && TSettings::entrySetOfClass) {
        Trace("Save General Settings");
        writer.WriteSet(*TSettings::entrySetOfClass, *context.settings);
    }
    if (context.terminal) {
        for (TPXPort* port : context.terminal->Ports().Ports()) {
            Trace("Save Port");
            const TPortKind* kind = TPortKinds::Of(*port);
            if (TFLSet* set = kind ? kind->entrySet() : nullptr)
                writer.WriteSet(*set, *port);
        }
    }
    TFLSet* sheetSet = SheetEntrySet();
    if (!context.run || !sheetSet)
        return;
    for (TSheet* sheet : context.run->Sheets()) {
        writer.WriteSet(*sheetSet, *sheet);
        for (TPXElement* e : sheet->Instruments())
            if (!e->subElement && e->entrySet)
                writer.WriteSet(*e->entrySet, *e);
    }
}
