// The project-file sections of the output and processing instruments, keys in write order.
#include "instruments/instrument_section.h"
#include "instruments/output/button.h"
#include "instruments/output/clock.h"
#include "instruments/output/edit_send.h"
#include "instruments/output/file_recorder.h"
#include "instruments/output/in_out.h"
#include "instruments/output/register.h"
#include "instruments/output/switch_bar.h"
#include "panel/run_sheet.h"

namespace {
// The string is the key under which the name stands in the project file, so changing it would cut
// off files already saved. The same goes for the other keys here.
template <class T> void Denom(TFLSetBuilder<T>& b) {
    b.String("denom", &TPXElement::GetName, &TPXElement::SetName);
}
// The key is a parameter because the inherited source has a different role in some classes: the
// in-out stores it as "inSource", the clock as "outSource".
template <class T> void Source(TFLSetBuilder<T>& b, const char* key = "source") {
    b.String(key, &TPXElement::GetSource, &TPXElement::SetSource);
}
template <class T> void Position(TFLSetBuilder<T>& b) {
    b.IntXY("position", &TPXElement::GetLeft, &TPXElement::SetLeft, &TPXElement::GetTop, &TPXElement::SetTop);
}
template <class T> void Size(TFLSetBuilder<T>& b) {
    b.IntXY("size", &TPXElement::GetWidth, &TPXElement::SetWidth, &TPXElement::GetHeight,
            &TPXElement::SetHeight);
}
template <class T> void BackColor(TFLSetBuilder<T>& b) {
    b.Color("bckGndColor", &TPXElement::GetBackColor, &TPXElement::SetBackColor);
}
template <class T> void Frame(TFLSetBuilder<T>& b) {
    b.Color("frameColor", &TPXElement::GetFrameColor, &TPXElement::SetFrameColor);
    b.Integer("framewidth", &TPXElement::GetFrameWidth, &TPXElement::SetFrameWidth);
}
template <class T> void HideInRun(TFLSetBuilder<T>& b) {
    b.Bool("hideInRun", &TPXElement::GetHideInRun, &TPXElement::SetHideInRun);
}

// Entries are added in the order in which they are written, so moving a line changes the file. The
// other section functions follow the same pattern: open the section, add the entries, then publish
// the set in the class's static.
void ButtonSection(TFLRegistry& registry) {
    auto b = InstrumentSection<TPXButton>(registry);
    Denom(b);
    Source(b);
    b.Bool("showDenom", &TPXButton::GetShowDenom, &TPXButton::SetShowDenom);
    b.Bool("showSource", &TPXButton::GetShowSource, &TPXButton::SetShowSource);
    Position(b);
    Size(b);
    // The mode getter switches the two entries after it to the mode.
    b.Enum("mode", {"standard", "doubleNotify", "freeText", "freeNumber"}, &TPXButton::GetMode,
           &TPXButton::SetMode);
    b.String("freeText", &TPXButton::GetFreeText, &TPXButton::SetFreeText);
    // Last() gives the entry just added, so its address has to be taken before the next one is
    // added. The static lets TPXButton reach this entry later, which relies on the entry staying
    // where it is while more are added.
    TPXButton::freeTextEntry = &b.Last();
    b.Real("freeNumber", &TPXButton::GetFreeNumber, &TPXButton::SetFreeNumber);
    TPXButton::freeNumberEntry = &b.Last();
    b.Font("font", &TPXButton::GetFont, &TPXButton::SetFont);
    Frame(b);
    TPXButton::entrySetOfClass = &b.Set();
}

void SwitchSection(TFLRegistry& registry) {
    auto b = InstrumentSection<TPXSwitch>(registry);
    Denom(b);
    Source(b);
    // Stored files carry these two keys swapped: "showDenom" is whether the formula is shown.
    b.Bool("showDenom", &TPXSwitch::GetShowSource, &TPXSwitch::SetShowSource);
    // Counterpart of the line above. The accessors are crossed over here, at the file's edge, so
    // the class and its listing can use both flags by their real meaning.
    b.Bool("showSource", &TPXSwitch::GetShowName, &TPXSwitch::SetShowName);
    b.Enum("orientation", {"horz", "vert"}, &TPXSwitch::GetOrientation, &TPXSwitch::SetOrientation);
    b.Enum("mode", {"xor", "switchbar", "dipSwitch"}, &TPXSwitch::GetMode, &TPXSwitch::SetMode);
    Position(b);
    Size(b);
    b.Integer("switchQty", &TPXSwitch::GetSwitchQty, &TPXSwitch::SetSwitchQty);
    // All kElements captions get an entry, whatever quantity a switch has, with keys "caption0",
    // "caption1" and so on. captionEntries uses the same zero-based number.
    for (int i = 0; i < TPXSwitch::kElements; ++i) {
        b.String("caption" + std::to_string(i), i, &TPXSwitch::GetCaption, &TPXSwitch::SetCaption);
        TPXSwitch::captionEntries[size_t(i)] = &b.Last();
    }
    b.Font("font", &TPXSwitch::GetFont, &TPXSwitch::SetFont);
    BackColor(b);
    Frame(b);
    TPXSwitch::entrySetOfClass = &b.Set();
}

void StringSendSection(TFLRegistry& registry) {
    auto b = InstrumentSection<TPXStringSend>(registry);
    Denom(b);
    Source(b);
    b.Bool("showName", &TPXStringSend::GetShowName, &TPXStringSend::SetShowName);
    b.Bool("showSource", &TPXStringSend::GetShowSource, &TPXStringSend::SetShowSource);
    Position(b);
    Size(b);
    b.Font("font", &TPXStringSend::GetFont, &TPXStringSend::SetFont);
    BackColor(b);
    b.Color("editBackColor", &TPXStringSend::GetEditBackColor, &TPXStringSend::SetEditBackColor);
    Frame(b);
    // Stores the typed text so that it is back in the field after loading. SetEditText just fills
    // the field; sending is left to Send().
    b.String("edittext", &TPXStringSend::GetEditText, &TPXStringSend::SetEditText);
    TPXStringSend::entrySetOfClass = &b.Set();
}

void NumericOutSection(TFLRegistry& registry) {
    auto b = InstrumentSection<TPXNumericOut>(registry);
    Denom(b);
    Source(b);
    b.String("unit", &TPXNumericOut::GetUnit, &TPXNumericOut::SetUnit);
    Position(b);
    Size(b);
    b.Bool("showName", &TPXNumericOut::GetShowName, &TPXNumericOut::SetShowName);
    b.Bool("showSource", &TPXNumericOut::GetShowSource, &TPXNumericOut::SetShowSource);
    b.Bool("showUnit", &TPXNumericOut::GetShowUnit, &TPXNumericOut::SetShowUnit);
    b.Bool("intOnly", &TPXNumericOut::GetIntOnly, &TPXNumericOut::SetIntOnly);
    b.Font("font", &TPXNumericOut::GetFont, &TPXNumericOut::SetFont);
    BackColor(b);
    Frame(b);
    // Kept as text, not as a number, so "1e3" comes back as "1e3". The key filter plays no part in
    // loading, as it sees key presses only.
    b.String("edittext", &TPXNumericOut::GetEditText, &TPXNumericOut::SetEditText);
    TPXNumericOut::entrySetOfClass = &b.Set();
}

void InOutSection(TFLRegistry& registry) {
    auto b = InstrumentSection<TPXInOut>(registry);
    Denom(b);
    Source(b, "inSource");
    b.String("outSource", &TPXInOut::GetOutSource, &TPXInOut::SetOutSource);
    b.Bool("showDenom", &TPXInOut::GetShowDenom, &TPXInOut::SetShowDenom);
    Position(b);
    Size(b);
    HideInRun(b);
    b.Bool("showAnim", &TPXInOut::GetShowAnim, &TPXInOut::SetShowAnim);
    TPXInOut::entrySetOfClass = &b.Set();
}

void ClockSection(TFLRegistry& registry) {
    auto b = InstrumentSection<TPXClock>(registry);
    Denom(b);
    // The clock's own input field; the inherited source follows under "outSource".
    b.String("inSource", &TPXClock::GetInSource, &TPXClock::SetInSource);
    Source(b, "outSource");
    b.Bool("showDenom", &TPXClock::GetShowDenom, &TPXClock::SetShowDenom);
    b.Bool("showInSource", &TPXClock::GetShowInSource, &TPXClock::SetShowInSource);
    b.Bool("showOutSource", &TPXClock::GetShowOutSource, &TPXClock::SetShowOutSource);
    Position(b);
    Size(b);
    b.Real("interval", &TPXClock::GetInterval, &TPXClock::SetInterval);
    HideInRun(b);
    b.Bool("showAnim", &TPXClock::GetShowAnim, &TPXClock::SetShowAnim);
    TPXClock::entrySetOfClass = &b.Set();
}

void FileRecSection(TFLRegistry& registry) {
    auto b = InstrumentSection<TPXFileRec>(registry);
    Denom(b);
    // The count getter switches the column entries after it to the count.
    b.Integer("channelQty", &TPXFileRec::GetChannelQty, &TPXFileRec::SetChannelQty);
    // Column 1 goes under plain "source" and gets no place in columnEntries.
    Source(b);
    // Adds "source2" up to the key for kColumns. The number in the key, the accessor index and the
    // place in columnEntries are the same, so entry 2 belongs to column 2. These entries have to
    // come after "channelQty", whose getter adapts them to the count of the recorder being
    // written.
    for (int i = 2; i <= TPXFileRec::kColumns; ++i) {
        b.String("source" + std::to_string(i), i, &TPXFileRec::GetColumnSource, &TPXFileRec::SetColumnSource);
        TPXFileRec::columnEntries[size_t(i)] = &b.Last();
    }
    b.Bool("showDenom", &TPXFileRec::GetShowDenom, &TPXFileRec::SetShowDenom);
    b.Bool("showSource", &TPXFileRec::GetShowSource, &TPXFileRec::SetShowSource);
    Position(b);
    Size(b);
    b.String("file", &TPXFileRec::GetFile, &TPXFileRec::SetFile);
    b.Bool("ordinal", &TPXFileRec::GetOrdinal, &TPXFileRec::SetOrdinal);
    b.Bool("timestamp", &TPXFileRec::GetTimestamp, &TPXFileRec::SetTimestamp);
    b.Bool("csvfile", &TPXFileRec::GetCsvFile, &TPXFileRec::SetCsvFile);
    HideInRun(b);
    TPXFileRec::entrySetOfClass = &b.Set();
}
} // namespace

// Each call reassigns the class statics, so a second registry would take them over from the first.
void RegisterOutputSections(TFLRegistry& registry) {
    // In the start-up order of the classes; the registry keeps the file's section order anyway.
    StringSendSection(registry);
    ButtonSection(registry);
    FileRecSection(registry);
    SwitchSection(registry);
    InOutSection(registry);
    NumericOutSection(registry);
    ClockSection(registry);
}
