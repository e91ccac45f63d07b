#pragma once
// Shared by the receive threads: feeds received bytes to the command assembler (in runs up to
// the next command end) and hands on each complete command; for datagrams and messages also in
// slices that let go of the decoder lock in between.
#include "protocol/command_assembler.h"
#include <algorithm>
#include <cstddef>
#include <string_view>

// Scans data. Each complete command goes to onCommand(command, active). When monitored, the
// raw bytes go to onRaw in pieces that end just after each command, so the terminal page gets
// the characters before the command cut from them. With stopAtTooLong (a datagram) scanning
// ends at the character that would make a command longer than the limit; the bytes not taken
// are not shown. Returns the number of bytes taken.
template <class TOnRaw, class TOnCommand>
size_t ScanReceived(TCommandAssembler& assembler, std::string_view data, bool stopAtTooLong, bool monitored,
                    TOnRaw&& onRaw, TOnCommand&& onCommand) {
    size_t shown = 0;
    size_t i = 0;
    while (i < data.size()) {
        TCommandAssembler::TFeed r = TCommandAssembler::TFeed::None;
        i += assembler.FeedRun(data.substr(i), r);
        if (r == TCommandAssembler::TFeed::Complete) {
            if (monitored) {
                onRaw(data.substr(shown, i - shown));
                shown = i;
            }
            onCommand(assembler.Command(), assembler.Active());
        } else if (r == TCommandAssembler::TFeed::TooLong && stopAtTooLong) {
            --i; // the character that did not fit is not taken
            break;
        }
    }
    if (monitored && i > shown)
        onRaw(data.substr(shown, i - shown));
    return i;
}

// Received bytes decoded under one take of the decoder lock. Between slices a receive thread lets
// the lock go, so a send, the refresh pass or another port waits no longer than for one serial
// read (4 KiB), however large a batch of datagrams or one MQTT message is.
inline constexpr size_t kLockSliceBytes = 4096;

// Holds the decoder lock (any TLock with lock, unlock and LetWaitersIn: TDecoderMutex) over the
// decoding of received data and gives way between slices of kLockSliceBytes. Taken on
// construction; let go, with way given, on destruction.
template <class TLock> class TSlicedLock {
public:
    explicit TSlicedLock(TLock& lock) : lock_(lock) { lock_.lock(); }
    ~TSlicedLock() {
        lock_.unlock();
        lock_.LetWaitersIn();
    }
    TSlicedLock(const TSlicedLock&) = delete;
    TSlicedLock& operator=(const TSlicedLock&) = delete;

    // Bytes the current slice still takes; a full slice first gives way and starts a new one.
    size_t Room() {
        if (used_ >= kLockSliceBytes) {
            lock_.unlock();
            lock_.LetWaitersIn();
            lock_.lock();
            used_ = 0;
        }
        return kLockSliceBytes - used_;
    }
    void Used(size_t bytes) { used_ += bytes; }

private:
    TLock& lock_;
    size_t used_ = 0;
};

// ScanReceived for one datagram or message of any size under hold, in slices: the assembler
// keeps a command that runs across a slice's end. Returns the number of bytes taken.
template <class TLock, class TOnRaw, class TOnCommand>
size_t ScanSliced(TSlicedLock<TLock>& hold, TCommandAssembler& assembler, std::string_view data,
                  bool stopAtTooLong, bool monitored, TOnRaw&& onRaw, TOnCommand&& onCommand) {
    size_t taken = 0;
    while (taken < data.size()) {
        const size_t n = std::min(hold.Room(), data.size() - taken);
        const size_t took =
            ScanReceived(assembler, data.substr(taken, n), stopAtTooLong, monitored, onRaw, onCommand);
        hold.Used(took);
        taken += took;
        if (took < n)
            break; // a command too long ended the datagram
    }
    return taken;
}
