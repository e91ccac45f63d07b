#include "protocol/device_port.h"

#include <unistd.h>

void TReceiveThread::Stop() {
    stopRequested_.store(true, std::memory_order_release);
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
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
