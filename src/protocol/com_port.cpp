#include "protocol/com_port.h"

#include "protocol/receive_scan.h"
#include "protocol/serial_devices.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kWriteWaitMs = 10;
constexpr size_t kMaxListedDevices = 100;
// A write gives up when the device takes no character for this long: a stalled USB device
// must not hold the sender (the GUI thread, under the decoder lock) indefinitely.
constexpr auto kWriteStall = std::chrono::milliseconds(250);
// Time for the device to settle after opening (boards that reset on open).
constexpr auto kSettle = std::chrono::milliseconds(100);

bool IsDeviceGone(int err) {
    return err == EIO || err == ENXIO || err == ENODEV;
}

// Writes all of data to a non-blocking descriptor. Returns 0, or the errno value that ended it
// (EAGAIN when the device stalled).
int WriteAll(int fd, std::string_view data) {
    auto lastProgress = std::chrono::steady_clock::now();
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n > 0) {
            data.remove_prefix(static_cast<size_t>(n));
            lastProgress = std::chrono::steady_clock::now();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return errno;
        if (std::chrono::steady_clock::now() - lastProgress > kWriteStall)
            return EAGAIN;
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, kWriteWaitMs);
    }
    return 0;
}

// Reads what has arrived; nothing to read without a hang-up means waiting again.
long ReadSerial(int fd, char* buf, size_t size, short revents) {
    if (!(revents & POLLIN))
        return -1;
    const ssize_t n = read(fd, buf, size);
    if (n > 0)
        return n;
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    if (n == 0 && !(revents & (POLLHUP | POLLERR | POLLNVAL)))
        return 0;
    return -1;
}

} // namespace

TComThread::TComThread(TComPort& port, int fd) : port_(port), fd_(fd) {
    Begin([this](std::stop_token stop) { Run(stop); });
}

void TComThread::Run(std::stop_token stop) {
    // A failed read, or a hang-up: the device is gone. The connection loop sees IsLost and
    // disconnects everything.
    if (ReadStream(stop, fd_, port_, &ReadSerial))
        port_.MarkLost();
}

std::unique_ptr<TReceiveThread> TComPort::StartThread(int fd) {
    return std::make_unique<TComThread>(*this, fd);
}

void TComPort::Closing(int fd) {
    savedLine_.Restore(fd);
}

bool TComPort::Connect() {
    if (connected()) {
        Trace("ComPort: Verbindung ist bereits vorhanden");
        return true;
    }
    lost_.store(false, std::memory_order_release);
    const std::string path = SerialDevicePath(device);
    std::string real;
    int fd = -1;
    // The name may come from a project file: only a serial device is opened, never a console,
    // /dev/tty or a file, and no terminal a session (a shell) is using.
    if (!IsSerialDevicePath(path, real)) {
        SetFault(TFaultStep::NotSerial, 0, path);
    } else if (fd = open(real.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); fd < 0) {
        SetFault(TFaultStep::Open, errno, path);
    } else if (IsSessionTerminal(fd)) {
        SetFault(TFaultStep::Terminal, 0, path);
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // An exclusive lock keeps a second port (or program) from splitting the device's input.
        SetFault(TFaultStep::Lock, errno, path);
    } else if (int err = savedLine_.Save(fd); err != 0) {
        SetFault(TFaultStep::Configure, err, path);
    } else if (err = ConfigureSerialLine(fd, TSerialLine{baudRate, dataBits, parity, stopBits}); err != 0) {
        SetFault(TFaultStep::Configure, err, path);
    } else {
        ClearFault();
    }
    if (LastFault().step == TFaultStep::None) {
        // What the device sent before the port opened waited in the driver; read now it would
        // arrive as one burst of old values stamped with the time of the connect.
        tcflush(fd, TCIFLUSH);
        std::this_thread::sleep_for(kSettle);
        Opened(fd);
        Trace("ComPort: Verbindung erfolgreich");
    } else {
        if (fd >= 0) {
            savedLine_.Restore(fd);
            close(fd);
        }
        Trace("ComPort: Verbindung konnte nicht hergestellt werden");
    }
    return TPXPort::Connect();
}

bool TComPort::IsLost() {
    return lost_.load(std::memory_order_acquire) && connected();
}

void TComPort::Send(std::string_view command) {
    if (!connected() || lost_.load(std::memory_order_acquire))
        return;
    WithOpenDescriptor([&](int fd) {
        if (IsDeviceGone(WriteAll(fd, command)))
            MarkLost();
    });
}

std::string TComPort::GetDescription() const {
    return device + " | " + std::to_string(baudRate);
}

void TComPort::ListDevices(std::vector<std::string>& list) {
    list = SerialDeviceNames();
    if (list.empty())
        list.push_back("-");
    else if (list.size() > kMaxListedDevices)
        list.resize(kMaxListedDevices);
}
