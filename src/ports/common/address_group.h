#pragma once
// Parts of the network ports' settings pages: an address with its port, and a note under it.
#include "ports/common/port_settings.h"

class QLabel;

namespace settings_parts {
inline constexpr int kGroupHeight = 84;
inline constexpr int kNoteHeight = 54;
inline constexpr int kGap = 8;

// "Label" over "address field | port field".
QGroupBox* AddressGroup(QWidget* parent, TKeyedTexts& texts, std::string_view titleKey,
                        std::string_view labelKey, QWidget* addressField, QLineEdit*& portEdit);
QLabel* Note(QWidget* parent, int top);
// Places a note at top as high as its text needs (the languages differ); returns the top of
// what follows.
int Fit(QLabel* note, int top);
} // namespace settings_parts
