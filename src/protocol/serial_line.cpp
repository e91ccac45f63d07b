/*
 * Turns line settings into termios2 flags and moves them to and from a terminal device with ioctl
 * calls. ConfigureSerialLine reads the device's current settings, lets MakeRawLine change them and
 * writes them back, so bits not named there keep their values. TSavedLine has to save before that
 * call, or it would keep the changed settings. SerialDevicePath works on the name alone and
 * touches no device.
 */
#include "protocol/serial_line.h"

#include <asm/termbits.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/ioctl.h>

namespace {

struct TRateCode {
    int rate;
    unsigned code;
};

// Rates with a classic code are set that way: a few old drivers read only the code.
constexpr TRateCode kRateCodes[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// A rate missing from the table, such as 14400, gives BOTHER, which tells the driver to take the
// number from c_ispeed and c_ospeed.
unsigned RateCode(int rate) {
    for (const auto& rc : kRateCodes)
        if (rc.rate == rate)
            return rc.code;
    return BOTHER;
}

bool SizeFlag(int dataBits, unsigned& flag) {
    switch (dataBits) {
    case 5:
        flag = CS5;
        return true;
    case 6:
        flag = CS6;
        return true;
    case 7:
        flag = CS7;
        return true;
    case 8:
        flag = CS8;
        return true;
    default:
        return false;
    }
}

// CMSPAR makes the parity bit constant: with PARODD it is mark, without it space.
bool ParityFlags(char parity, unsigned& flags) {
    switch (std::toupper(static_cast<unsigned char>(parity))) {
    case 'N':
        flags = 0;
        return true;
    case 'E':
        flags = PARENB;
        return true;
    case 'O':
        flags = PARENB | PARODD;
        return true;
    case 'M':
        flags = PARENB | CMSPAR | PARODD;
        return true;
    case 'S':
        flags = PARENB | CMSPAR;
        return true;
    default:
        return false;
    }
}

} // namespace

bool MakeRawLine(const TSerialLine& line, termios2& t) {
    unsigned size = 0;
    unsigned parity = 0;
    if (line.baudRate <= 0 || !SizeFlag(line.dataBits, size) || !ParityFlags(line.parity, parity) ||
        line.stopBits < 0 || line.stopBits > 2)
        return false;

    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK |
                   IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
    // Fields with several bits must be emptied before the new values are or-ed in, or old and new
    // codes would mix. The input rate code stays 0, which makes input run at the output rate.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    // CLOCAL: a device without modem lines (most USB adapters, Arduino boards) is still usable.
    t.c_cflag |= CREAD | CLOCAL | size | parity | RateCode(line.baudRate);
    if (line.stopBits != 0)
        t.c_cflag |= CSTOPB; // with 5 data bits the UART sends one and a half
    t.c_ispeed = static_cast<speed_t>(line.baudRate);
    t.c_ospeed = static_cast<speed_t>(line.baudRate);
    // The receive thread polls and then reads what is there: never wait inside read.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return true;
}

int ConfigureSerialLine(int fd, const TSerialLine& line) {
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return errno;
    // Checked before anything is written, so settings out of range leave the device as it was.
    if (!MakeRawLine(line, t))
        return EINVAL;
    if (ioctl(fd, TCSETS2, &t) != 0)
        return errno;
    return 0;
}

int TSavedLine::Save(int fd) {
    static_assert(sizeof(termios2) <= kSize && alignof(termios2) <= 8);
    termios2 t{};
    // A failed read also drops settings saved earlier, so Restore then does nothing.
    saved_ = ioctl(fd, TCGETS2, &t) == 0;
    if (!saved_)
        return errno;
    std::memcpy(settings_, &t, sizeof t);
    return 0;
}

void TSavedLine::Restore(int fd) {
    if (!saved_)
        return;
    // Cleared before the write, so a second call does nothing even if this write fails.
    saved_ = false;
    termios2 t{};
    std::memcpy(&t, settings_, sizeof t);
    // At once, not after the output drained: a device that takes nothing must not hold the close.
    ioctl(fd, TCSETS2, &t);
}

std::string SerialDevicePath(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    if (name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(name[2])) == 'M') {
        int n = 0;
        const char* first = name.data() + 3;
        const char* last = name.data() + name.size();
        // COM3 gives /dev/ttyS2. COM0, a number too large for int, or trailing characters as in
        // COM1x fail the test below, and the name is then looked up unchanged, as /dev/COM0.
        auto [end, ec] = std::from_chars(first, last, n);
        if (ec == std::errc() && end == last && n >= 1)
            return "/dev/ttyS" + std::to_string(n - 1);
    }
    return "/dev/" + name;
}
