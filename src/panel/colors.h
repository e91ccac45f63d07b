#pragma once
// Colours are kept as 24-bit $BBGGRR integers (blue in the high byte), as project files store
// them; only the painting code converts them.
#include <QColor>
#include <cstdint>

using TColor = std::uint32_t;

namespace px_color {
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kCompileValid = 0xAFD2AE;   // light green
constexpr TColor kCompileInvalid = 0xADADD3; // light red
constexpr TColor kSheetRun = 0xE9DCD1;       // RGB #D1DCE9
constexpr TColor kSheetEdit = 0xD2EAEC;      // RGB #ECEAD2
constexpr TColor kTabBar = 0xE4E4E4;
constexpr TColor kAnimSent = 0x008000;    // green
constexpr TColor kAnimNotSent = 0x00FFFF; // yellow
constexpr TColor kAnimInvalid = 0x0000FF; // red
} // namespace px_color

inline QColor ToQColor(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline TColor FromQColor(const QColor& c) {
    return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}
