#pragma once
// Shared by the serial and network ports: one system descriptor, its receive thread, and the lock
// that keeps the descriptor open while a send uses it.
#include "protocol/port.h"
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

struct pollfd;

// A port's receive thread; "asked to stop" is its stop token. The thread blocks without a
// time-out until its descriptor has data or Stop wakes it through a descriptor of its own (an
// eventfd), so an idle port costs no wake-ups. Sending does not go through the thread.
class TReceiveThread {
public:
    TReceiveThread();
    virtual ~TReceiveThread();
    TReceiveThread(const TReceiveThread&) = delete;
    TReceiveThread& operator=(const TReceiveThread&) = delete;

    // Asks the thread to stop, wakes it and waits for it: at most the decode in progress.
    void Stop();
    bool StopRequested() const { return stopRequested_.load(std::memory_order_acquire); }

protected:
    void Begin(std::function<void(std::stop_token)> body) { thread_ = std::jthread(std::move(body)); }

    // Waits until fd is readable or reports a condition (hang-up, error), or until Stop is
    // called. Returns 1 with fd's events in revents, 0 when woken by Stop, or -1 with errno.
    int WaitFor(int fd, short& revents);
    // Waits until one of count descriptors reports events or Stop is called; fds must have room
    // for count + 1 entries (the last is the stop descriptor's). Returns 1 with the events in
    // the entries' revents, 0 when woken by Stop, or -1 with errno.
    int WaitForAny(pollfd* fds, size_t count);
    // How a stream thread reads: the bytes read (> 0), 0 to wait again, or -1 when the stream
    // failed. revents are the events of the wait before.
    using TStreamRead = long (*)(int fd, char* buf, size_t size, short revents);
    // Reads fd as a byte stream until Stop or a failure, cutting it into port's commands with one
    // decoder lock per read. At the end a command being collected is completed as if ";" had
    // arrived. Returns true when the stream failed.
    bool ReadStream(std::stop_token stop, int fd, TPXPort& port, TStreamRead read);
    // Waits for pause, or less if Stop comes first (a pause after a receive error).
    void Pause(std::chrono::milliseconds pause);

private:
    std::atomic<bool> stopRequested_{false};
    int wake_ = -1; // eventfd; without one the waits fall back to short time-outs
    std::jthread thread_;
};

class TDevicePort : public TPXPort {
public:
    using TPXPort::TPXPort;

    // Stops the receive thread (which completes a half received command on its way out), then
    // closes the descriptor. Must not be called with the decoder lock held: the thread may
    // need it for that last decode.
    void Disconnect() override;
    void StartReceiving() override;

protected:
    // Creates and starts the receive thread reading fd.
    virtual std::unique_ptr<TReceiveThread> StartThread(int fd) = 0;
    // A successful Connect hands over its open descriptor; the port is connected from now on.
    void Opened(int fd);
    // Disconnect calls this with the descriptor just before closing it, the thread ended.
    virtual void Closing(int) {}
    // Runs write(fd) under the send lock if the port is open. Sends from any thread are
    // serialised, so commands never interleave, and the descriptor cannot close meanwhile.
    template <class TWrite> void WithOpenDescriptor(TWrite&& write) {
        std::lock_guard<std::mutex> guard(sendLock_);
        if (connected() && fd_ >= 0)
            write(fd_);
    }

private:
    int fd_ = -1;
    std::mutex sendLock_;
    std::unique_ptr<TReceiveThread> thread_;
};
