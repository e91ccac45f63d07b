// The remote label's project-file section (keys in write order) and its menu entry.
#include "instruments/common/instrument_registration.h"
#include "instruments/common/section_entries.h"
#include "instruments/remote_label/remote_label.h"
#include "panel/fl_font.h"

namespace {

// The nested calls run from the inside out, so Denom adds its entries before Source and Source
// before Geometry; rearranging them changes the order in the file.
void Entries(TFLSetBuilder<TPXRemoteLabel>& b) {
    using L = TPXRemoteLabel;
    Geometry(Source(Denom(b)))
        .Font(
            "font", [](L& e, TFLFont& v) { v = WidgetFLFont(*e.Label()); },
            [](L& e, TFLFont& v) {
                // Ends in SetFont, so a font from the file also triggers the layout.
                SetWidgetFLFont(*e.Label(), v);
                QFont f = e.Label()->font();
                e.SetFont(f);
            });
    Frame(BackColor(b));
}

} // namespace

// constinit guarantees initialisation at compile time, so the registration is ready before any
// start-up code reads it.
constinit const TInstrumentRegistration kRemoteLabelRegistration =
    InstrumentRegistration<TPXRemoteLabel, &Entries>("tmainform.menuitem_pxremotelabel.caption",
                                                     &RemoteLabelText, TInstrumentCategory::Text, 0);
