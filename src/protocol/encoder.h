#pragma once
// The sending side of the wire format: builds the commands that go out to the devices.
#include <string>
#include <string_view>

// "#" + channel + payload + ";", where payload is the type letter and the value ("F12.3",
// "STest").
std::string OutputCommand(int channel, std::string_view payload);
