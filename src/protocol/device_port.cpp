#include "protocol/device_port.h"

#include "protocol/receive_scan.h"
#include "protocol/terminal.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// Without a wake descriptor (the process is out of descriptors) the waits poll like this.
constexpr int kFallbackWaitMs = 10;
} // namespace

TReceiveThread::TReceiveThread() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TReceiveThread::~TReceiveThread() {
    Stop();
    if (wake_ >= 0)
        close(wake_);
}

void TReceiveThread::Stop() {
    stopRequested_.store(true, std::memory_order_release);
    if (thread_.joinable()) {
        thread_.request_stop();
        // The counter stays set, so a thread that is just about to wait returns at once too.
        if (wake_ >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
        }
        thread_.join();
    }
}

int TReceiveThread::WaitFor(int fd, short& revents) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
    revents = 0;
    const int r = poll(p, wake_ >= 0 ? 2 : 1, wake_ >= 0 ? -1 : kFallbackWaitMs);
    if (r <= 0)
        return r;
    revents = p[0].revents;
    return revents != 0 ? 1 : 0;
}

int TReceiveThread::WaitForAny(pollfd* fds, size_t count) {
    fds[count] = {wake_, POLLIN, 0};
    for (size_t i = 0; i <= count; ++i)
        fds[i].revents = 0;
    const int r = poll(fds, wake_ >= 0 ? count + 1 : count, wake_ >= 0 ? -1 : kFallbackWaitMs);
    if (r <= 0)
        return r;
    for (size_t i = 0; i < count; ++i)
        if (fds[i].revents != 0)
            return 1;
    return 0;
}

bool TReceiveThread::ReadStream(std::stop_token stop, int fd, TPXPort& port, TStreamRead read) {
    TCommandAssembler assembler;
    char buf[4096];
    auto onRaw = [&port](std::string_view chars) { port.MonitorRaw(chars); };
    // Called only while this thread holds the decoder lock for the read.
    auto onCommand = [&port](std::string_view command, bool active) {
        port.HandleCommandLocked(command, active);
    };
    bool failed = false;
    while (!stop.stop_requested()) {
        short revents = 0;
        const int r = WaitFor(fd, revents);
        if (r == 0 || (r < 0 && errno == EINTR))
            continue;
        const long n = r > 0 ? read(fd, buf, sizeof buf, revents) : -1;
        if (n > 0) {
            {
                // One lock for all commands of the read instead of one per command.
                std::lock_guard<TDecoderMutex> batch(port.Terminal().Lock());
                ScanReceived(assembler, std::string_view(buf, static_cast<size_t>(n)), false,
                             port.monitored(), onRaw, onCommand);
            }
            port.Terminal().Lock().LetWaitersIn();
            continue;
        }
        if (n == 0)
            continue;
        failed = true;
        break;
    }
    // Stop and failure both end a command being collected as if ";" had arrived. The caller
    // reports a failure only after that, so the connection loop never ends the connection
    // before the last command was delivered.
    if (assembler.Finish()) {
        std::lock_guard<TDecoderMutex> last(port.Terminal().Lock());
        onCommand(assembler.Command(), assembler.Active());
    }
    return failed;
}

void TReceiveThread::Pause(std::chrono::milliseconds pause) {
    pollfd p{wake_, POLLIN, 0};
    poll(&p, wake_ >= 0 ? 1 : 0, static_cast<int>(pause.count()));
}

void TDevicePort::Opened(int fd) {
    std::lock_guard<std::mutex> guard(sendLock_);
    fd_ = fd;
    SetConnectedFlag(true);
}

void TDevicePort::StartReceiving() {
    if (!connected() || thread_)
        return;
    thread_ = StartThread(fd_);
}

void TDevicePort::Disconnect() {
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        SetConnectedFlag(false); // no send starts from now on
    }
    // The descriptor stays open until the thread has ended, so it is never reused under it.
    if (thread_) {
        thread_->Stop();
        thread_.reset();
    }
    std::lock_guard<std::mutex> guard(sendLock_);
    if (fd_ >= 0) {
        Closing(fd_);
        close(fd_);
        fd_ = -1;
    }
}
