#pragma once
#include <QString>
#include <string_view>

// The kind's texts, falling back to the ones the kinds share.
QString SerialText(std::string_view key);
