#pragma once
// Line settings of a serial device and their mapping onto the Linux terminal driver.
// termios2 is used instead of <termios.h> so that rates without a B-constant (7200, 14400)
// can be set; the two headers cannot be mixed in one translation unit.
#include <cstddef>
#include <string>

struct termios2;

struct TSerialLine {
    int baudRate = 115200;
    int dataBits = 8;  // 5 to 8
    char parity = 'N'; // N none, E even, O odd, M mark, S space (either case)
    int stopBits = 0;  // 0 one stop bit, 1 one and a half, 2 two
};

// Fills t (as read from the device) with a raw line: no echo, no canonical input, no CR/LF
// translation, no flow control, no output processing, and the given settings.
// Returns false if a setting is out of range (t is then unspecified).
bool MakeRawLine(const TSerialLine& line, termios2& t);

// Applies MakeRawLine to an open terminal device. Returns 0 or an errno value
// (EINVAL for settings out of range).
int ConfigureSerialLine(int fd, const TSerialLine& line);

// The settings a terminal device had before the port changed them, put back when the port
// closes it: the device may be one that another program, or the user at a prompt, relies on.
class TSavedLine {
public:
    // Reads the device's settings. Returns 0 or an errno value.
    int Save(int fd);
    // Puts the saved settings back, once; nothing when none were saved.
    void Restore(int fd);

private:
    static constexpr size_t kSize = 64; // room for a termios2, kept without its header
    alignas(8) unsigned char settings_[kSize] = {};
    bool saved_ = false;
};

// Device path for a configured name: a path is used as it is, "COMn" is the n-th legacy
// port /dev/ttyS(n-1), any other name is looked up in /dev ("ttyUSB0").
std::string SerialDevicePath(const std::string& name);
