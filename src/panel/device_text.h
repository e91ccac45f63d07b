#pragma once
// Texts that devices send: UTF-8 where it is valid, and every byte that is not part of a valid
// UTF-8 sequence read as Latin-1 (many small devices send Latin-1), so no text shows "�".
#include <QString>
#include <string_view>

QString DeviceText(std::string_view bytes);
