#include "protocol/device_port.h"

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
        close(fd_);
        fd_ = -1;
    }
}
