#pragma once
// Built-in texts of the property editor ("upropertyeditor.*"), the captions every instrument
// listing shares ("upxcontrols.*"), the channel list ("uchanneltable.*") and the sheet background
// listing ("usheetbckgnd.*").
#include <QString>
#include <string_view>

QString PropertyText(std::string_view key);
