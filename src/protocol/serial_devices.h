#pragma once
// The serial devices present: ttyS, ttyUSB and ttyACM devices that sysfs shows to be backed
// by hardware (Arduino-style boards appear as ttyACM).
#include <string>
#include <vector>

// Device paths ("/dev/ttyUSB0"), legacy ports first, then USB adapters, then ACM boards,
// each group in numeric order. sysClassTty and devDir can be pointed at a fake tree.
std::vector<std::string> SerialDeviceNames(const std::string& sysClassTty = "/sys/class/tty",
                                           const std::string& devDir = "/dev");
