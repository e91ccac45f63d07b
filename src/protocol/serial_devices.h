#pragma once
// The serial devices present, and which device paths a serial port may open at all.
#include <string>
#include <vector>

// Device paths ("/dev/ttyUSB0") of the ttyS, ttyUSB, ttyACM and ttyAMA devices that sysfs shows
// to be backed by hardware (Arduino-style boards appear as ttyACM, a Raspberry Pi's UART as
// ttyAMA), and of the bound Bluetooth ports (rfcomm): legacy ports first, then USB adapters, ACM
// boards, on-board UARTs and Bluetooth, each group in numeric order. sysClassTty and devDir can
// be pointed at a fake tree.
std::vector<std::string> SerialDeviceNames(const std::string& sysClassTty = "/sys/class/tty",
                                           const std::string& devDir = "/dev");

// The device a new serial port starts with: the first of present (as SerialDeviceNames lists
// them), or /dev/ttyACM0 when there is none, where a board plugged in later usually appears.
std::string NewSerialDevice(const std::vector<std::string>& present);

// Whether a serial port may open path: after following links, a device in /dev of the listed
// families (also when it is not present now), another device in /dev that sysfs shows to be a
// hardware serial line, or a pseudo-terminal (/dev/pts/N). Anything else (a console, /dev/tty,
// a file) is refused before it is opened: opening some devices does something by itself.
// real receives the path to open, links resolved, so what was checked is what is opened.
bool IsSerialDevicePath(const std::string& path, std::string& real,
                        const std::string& sysClassTty = "/sys/class/tty");

// Whether the open terminal device is the controlling terminal of a session (a shell's, a
// login's): some process that this user can see has it as its terminal. Such a device is never
// taken as a serial port; its settings and input belong to the session.
bool IsSessionTerminal(int fd, const std::string& procDir = "/proc");
