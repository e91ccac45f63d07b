// Loads arbitrary bytes as a project into the real program (sheets, ports, every instrument
// class with its setters), writes what was loaded, loads that and checks it writes the very same
// text again. With PANELYX_FUZZ_SEEDS=<dir> set, it first writes one seed project per instrument
// class there (each entry of a freshly made instrument), so the corpus starts in every section.
#include "app/main_form.h"
#include "codec/file_load.h"
#include "document/file_handling.h"
#include "document/project_files.h"
#include "document/sections.h"
#include "panel/element.h"
#include "panel/instrument_class.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/port.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

TMainForm* form = nullptr;

std::string ProjectText() {
    TFLWriter writer;
    WriteProject(writer, form->ProjectFiles()->Context());
    return writer.Take();
}

void Load(std::string_view text) {
    form->ProjectFiles()->FileHandling().RestoreText(std::string(text), 0);
}

// Draws every instrument once with what was loaded. The window stays hidden (see below), but the
// painting is where loaded values meet arithmetic: a step count of ten million once hung the bar
// graph there. Once per run, into a small picture, instead of the overlay's pictures per load.
void PaintAll() {
    static QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (TSheet* sheet : form->RunPage()->Sheets())
        for (TPXElement* e : sheet->Instruments())
            e->render(&picture);
}

void WriteSeeds(const QString& dir) {
    for (const TInstrumentClass& c : TInstrumentClasses::All()) {
        Load("PXGENERAL\nPXSHEET\nname \"Seed\"\n");
        c.factory(form->RunPage()->CurrentSheet());
        QFile f(dir + "/" + QString::fromStdString(c.section) + ".pnlx");
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::fromStdString(ProjectText()));
    }
}

} // namespace

// Fontconfig keeps its caches until exit on purpose (Qt never calls FcFini); not ours to find.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Neither the application nor the window is destroyed: libFuzzer leaves through exit(), and
    // Qt's own exit-time clean-up of the OpenGL thread storage would then run after the static
    // application's destructor and crash.
    new QApplication(*argc, *argv);
    // The window stays hidden: shown, every load would show the sheet in edit mode, whose overlay
    // grabs a picture of each instrument at every load; PaintAll draws them once per run.
    form = new TMainForm;
    const QByteArray seeds = qgetenv("PANELYX_FUZZ_SEEDS");
    if (!seeds.isEmpty())
        WriteSeeds(QString::fromLocal8Bit(seeds));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Load(std::string_view(reinterpret_cast<const char*>(data), size));
    PaintAll();
    const std::string text = ProjectText();
    Load(text);
    const std::string again = ProjectText();
    if (again != text) {
        // Both texts, so that the differing lines of a finding can be read off.
        std::fprintf(stderr, "--- saved after the input\n%s--- saved after loading that\n%s---\n",
                     text.c_str(), again.c_str());
        std::abort();
    }
    // Between two loads the program's event loop delivers what a load posts (layout requests,
    // queued follow-ups); undelivered, the queue grows with every run, and every widget destroyed
    // by the next load searches all of it for its own events.
    QCoreApplication::sendPostedEvents();
    return 0;
}
