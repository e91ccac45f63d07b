#pragma once
// A serial device for the program: the master side of a pseudo-terminal whose slave path the
// project names as its serial port. Closing the master is the device vanishing.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

class TPtyDevice {
public:
    TPtyDevice() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            Close();
            return;
        }
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) == 0)
            slave_ = name;
    }
    ~TPtyDevice() { Close(); }
    TPtyDevice(const TPtyDevice&) = delete;
    TPtyDevice& operator=(const TPtyDevice&) = delete;

    const std::string& SlavePath() const { return slave_; }
    int Master() const { return master_; }

    // Writes what the line takes now (non-blocking); the count written, 0 when it is full.
    size_t WriteSome(const char* data, size_t size) const {
        const ssize_t n = ::write(master_, data, size);
        return n > 0 ? size_t(n) : 0;
    }
    // Reads and discards what the program sent, as a device that keeps reading would.
    std::string ReadAvailable() const {
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;)
            got.append(buf, size_t(n));
        return got;
    }
    void Close() {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_;
    std::string slave_;
};
