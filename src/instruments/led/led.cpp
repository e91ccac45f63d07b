/*
 * Turns a number into a fill colour by way of a table whose entry 0 is the dark colour and whose
 * other entries are the light ones. A display update takes the current value, has ColorIndex pick
 * an entry no higher than the colour count, and fills the lamp with it. Colour changes come
 * together in StoreColor, which also refreshes the display. Entries above the count stay in the
 * table, so lowering the count loses no colour.
 */
#include "instruments/led/led.h"

#include "panel/fl_font.h"
#include "panel/instrument_class.h"
#include "panel/sheet.h"
#include "panel/texts.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"
#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr TTextEntry kTexts[] = {
    {"upxled.sledtitel", "LED-Anzeige"},
    {"upxled.sledcolqty", "Anzahl Farben"},
    {"upxled.slednachtcol", "Nachtfarbe"},
    {"upxled.sledleuchtcol", "LeuchtFarbe"},
    {"upxled.sleddescr",
     "Die LED-Anzeige hat bis zu 10 Leuchtfarben. Jede Farbe hat einen Index 0, 1, 2 ... und wird über "
     "den Eingang gewählt; 0 zeigt die Nachtfarbe. Zwischenwerte werden auf den nächsten Index "
     "aufgerundet."},
    {"tmainform.menuitem_pxled.caption", "LED-Anzeige"},
};

constexpr TColor kDefaultColors[TPXled::kColors + 1] = {0x001122, 0x07F113, 0x0000FF, 0x00FFFF,
                                                        0x0080FF, 0xFF5413, 0x8000FF, 0xFFFF00,
                                                        0x008080, 0x008000, 0xF5F5F5};
} // namespace

QString LedText(std::string_view key) {
    return LookupText(kTexts, key);
}

// ---- LED ----

TPXled::TPXled(QWidget* owner) : TPXLampBase(owner) {
    std::copy(std::begin(kDefaultColors), std::end(kDefaultColors), colors_.begin());
    SetClassTag("PXLed");
    entrySet = entrySetOfClass;
    binding.ioKind = kIONumericIn;
    receiver = true;
    Fill(colors_[0]);
    UpdateDisplay();
}

TPXElement* TPXled::Factory(TSheet* sheet) {
    auto* e = new TPXled(sheet);
    e->show();
    return e;
}

int TPXled::ColorIndex(double value, int colorQty) {
    // The tolerance lets a whole number land on its own index, as the test is "less than". With
    // three colours, 1.5 gives 2, 2 gives 2, and 7 gives 3; negative values give 0.
    const double x = value - kTolerance;
    for (int i = 0; i < colorQty; ++i)
        if (x < i)
            return i;
    return colorQty; // also for NaN, which compares false with every index
}

void TPXled::UpdateDisplay() {
    // The index lies between 0 and colorQty_, and the setter keeps that at kColors or less, so it
    // stays inside the table.
    Fill(colors_[size_t(ColorIndex(binding.currentValue, colorQty_))]);
}

void TPXled::GetColorQty(int& v) const {
    v = colorQty_;
    // The writer reads the count before the colours, so each LED writes exactly its own.
}

void TPXled::SetColorQty(int& v) {
    Trace("SetColorQty:", std::to_string(v));
    // The clamped count is written back to the caller's variable: 0 becomes 1 and 15 becomes 10.
    v = std::clamp(v, 1, kColors);
    if (v == colorQty_)
        return;
    colorQty_ = v;
}

void TPXled::GetLightColor(int index, uint32_t& v) const {
    // An index outside 1 to 10 leaves v as the caller set it.
    if (index >= 1 && index <= kColors)
        v = colors_[size_t(index)];
}

void TPXled::SetLightColor(int index, uint32_t& v) {
    if (index >= 1 && index <= kColors)
        StoreColor(index, v);
}

void TPXled::StoreColor(int index, TColor color) {
    // Only the lower 24 bits are kept. The index is not checked here; callers pass 0 or one they
    // have tested.
    colors_[size_t(index)] = color & 0xFFFFFF;
    SetValue(binding.currentValue);
    // While a delivery is in progress the display is not updated from here.
    if (!Delivering(*this))
        UpdateDisplay();
    emit SelectionFrameFollow();
}
