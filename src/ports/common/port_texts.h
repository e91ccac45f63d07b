#pragma once
// Texts of the ports layer: the ones every kind shares (the channel filter, the words of a failed
// connect) in one table here, each kind's own in a table in its folder.
#include "panel/texts.h"

#include <QString>
#include <span>
#include <string_view>

// A text the kinds share.
QString PortText(std::string_view key);
// A text of a kind: from its own table when it has the key, else a shared one.
QString KindText(std::span<const TTextEntry> table, std::string_view key);
