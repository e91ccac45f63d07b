/*
 * Exchanges commands with the panel in live, replay or maximum-rate mode until the work is done,
 * the time is up, a signal arrives or the link fails or closes. Service does the waiting: it lets
 * the link feed reader_, which calls OnCommand, and then sends the replies the device queued.
 * Outgoing text goes through SendWire, which calls Service when a pty is full, so the two can
 * nest. The counters kept on the way feed PrintSummary.
 */
#include "sim_runner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>

namespace {

using TSeconds = std::chrono::duration<double>;

uint64_t CountCommands(const char* data, size_t size) {
    // ";" ends every command and cannot stand inside one.
    return uint64_t(std::count(data, data + size, ';'));
}

// The length of the first piece of wire that fits one datagram, cut after a command.
size_t DatagramLength(const std::string& wire, size_t from) {
    if (wire.size() - from <= kMaxDatagram)
        return wire.size() - from;
    // Searches back from the last byte that fits. With a limit of 10 bytes, "#1F25;#2F7;" is cut
    // after 6, which keeps the second command whole. A ";" before from belongs to an earlier piece
    // and does not count.
    const size_t cut = wire.rfind(';', from + kMaxDatagram - 1);
    return cut == std::string::npos || cut < from ? kMaxDatagram : cut + 1 - from;
}

} // namespace

// reader_ holds this as the context for OnCommand, so the runner must stay at its address while in
// use. end_ at its maximum means no time limit.
TSimRunner::TSimRunner(const TSimOptions& options, TSimLink& link, TSimDevice& device,
                       const sigset_t& waitMask, volatile sig_atomic_t& stop)
    : options_(options), link_(link), device_(device), waitMask_(waitMask), stop_(stop),
      reader_(line_, sizeof line_, &TSimRunner::OnCommand, this), replies_(options.digits),
      start_(TClock::now()), end_(TClock::time_point::max()) {
    if (options.duration > 0)
        end_ = start_ + std::chrono::duration_cast<TClock::duration>(TSeconds(options.duration));
}

// Only collects the replies in replies_; Service sends them once link_.Receive has returned.
void TSimRunner::OnCommand(const TDeviceCommand& command, void* context) {
    auto* self = static_cast<TSimRunner*>(context);
    if (self->options_.verbose) {
        std::printf("received: %s#%u%c%.*s;\n", command.active ? "" : "/", unsigned(command.channel),
                    command.isText ? 'S' : 'F', int(command.textLength), command.text);
        std::fflush(stdout);
    }
    self->device_.OnCommand(command, self->replies_);
}

bool TSimRunner::Ending() const {
    return stop_ || failed_ || ended_ || TClock::now() >= end_;
}

// Serves the panel until the given time or, with wantWrite, until the link can take data. Returns
// false when the run must end.
bool TSimRunner::Service(TClock::time_point until, bool wantWrite) {
    until = std::min(until, end_);
    for (;;) {
        if (stop_ || failed_ || ended_)
            return false;
        const auto left = until - TClock::now();
        // ppoll refuses a negative time, so a deadline already past becomes 0: the link is still
        // polled once and waiting input is read. 1.5 s left gives 1 s and 500000000 ns.
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(left, TClock::duration::zero()));
        const timespec wait{time_t(ns.count() / 1000000000), long(ns.count() % 1000000000)};
        pollfd p{link_.Fd(), short(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
        // The ending signals are let through only while waiting here.
        const int r = ::ppoll(&p, 1, &wait, &waitMask_);
        // EINTR is no error: a signal ended the wait, and stop_ is tested before any further
        // waiting.
        if (r < 0 && errno != EINTR) {
            std::perror("panelyx-sim: poll");
            failed_ = true;
            return false;
        }
        if (r > 0 && (p.revents & (POLLIN | POLLERR | POLLHUP))) {
            if (!link_.Receive(reader_)) {
                if (link_.Ended()) {
                    NoteEnded();
                } else {
                    std::perror("panelyx-sim: receive");
                    failed_ = true;
                }
                return false;
            }
            if (!SendReplies())
                return false;
        }
        if (r > 0 && wantWrite && (p.revents & POLLOUT))
            return !stop_;
        if (left <= TClock::duration::zero())
            return !stop_;
    }
}

bool TSimRunner::SendReplies() {
    if (replies_.Empty())
        return true;
    const std::string wire = replies_.Wire();
    // Cleared before sending, because SendWire may enter Service and from there this method again,
    // which would send the same replies twice.
    replies_.Clear();
    return SendWire(wire, std::chrono::milliseconds(200));
}

void TSimRunner::NoteEnded() {
    std::printf("The program closed the connection\n");
    ended_ = true;
}

// Returns false only when the run must end. If a pty stays full beyond patience, the rest is
// dropped and counted as lost, yet the result is true and the run goes on.
bool TSimRunner::SendWire(const std::string& wire, TClock::duration patience) {
    const auto giveUp = TClock::now() + patience;
    size_t at = 0;
    while (at < wire.size()) {
        const size_t piece = link_.Datagrams() ? DatagramLength(wire, at) : wire.size() - at;
        const long n = link_.Send(wire.data() + at, piece);
        if (n < 0 && link_.Ended()) {
            NoteEnded();
            return false;
        }
        if (n < 0) {
            std::perror("panelyx-sim: send");
            failed_ = true;
            return false;
        }
        if (link_.Datagrams()) {
            // A datagram that was not taken is lost, as it would be on the wire.
            (n > 0 ? sentCommands_ : lostCommands_) += CountCommands(wire.data() + at, piece);
            datagrams_ += n > 0;
            at += piece;
            continue;
        }
        // Only a ";" among the bytes taken counts, so a command split over two writes is counted
        // once, with its end.
        sentCommands_ += CountCommands(wire.data() + at, size_t(n));
        at += size_t(n);
        if (at < wire.size()) {
            // A full pty: wait for the reader, but a device does not wait forever.
            if (TClock::now() >= giveUp || !Service(giveUp, true)) {
                lostCommands_ += CountCommands(wire.data() + at, wire.size() - at);
                return !stop_ && !failed_ && !ended_;
            }
        }
    }
    return true;
}

bool TSimRunner::RunLive() {
    const auto period = std::chrono::duration_cast<TClock::duration>(TSeconds(1.0 / options_.rate));
    TClock::time_point epoch = start_;
    TCommandBatch set(options_.digits);
    for (uint64_t k = 0;; ++k) {
        if (options_.count > 0 && k >= options_.count)
            break;
        // Reckoned from epoch rather than from the previous set, so delays do not add up: at 10
        // sets per second, k = 25 is due at 2.5 s.
        auto due = epoch + period * int64_t(k);
        if (due >= end_ || !Service(due))
            break;
        // After a long stall (a suspended process) go on from now rather than catching up in a burst.
        if (TClock::now() - due > std::chrono::seconds(1)) {
            // If the set due at 2.5 s gets its turn at 7.5 s, epoch moves by 5 s and the next set
            // follows at 7.6 s.
            epoch += TClock::now() - due;
            due = epoch + period * int64_t(k);
        }
        set.Clear();
        // The device gets the planned time since start_, not the moment of sending, so late
        // wake-ups do not disturb the values.
        device_.ValueSet(std::chrono::duration_cast<TSeconds>(due - start_).count(), set);
        ++sets_;
        if (!SendWire(set.Wire(), std::min(period, TClock::duration(std::chrono::milliseconds(200)))))
            break;
    }
    // Until the given duration is over the device still answers.
    if (end_ != TClock::time_point::max() && !stop_)
        Service(end_);
    // A signal or a connection closed by the panel is a normal end; only a failed poll, receive or
    // send is not.
    return !failed_;
}

bool TSimRunner::RunReplay(const TReplayFile& file) {
    const double t0 = file.rows.empty() ? 0 : file.rows.front().time;
    TCommandBatch set(15);
    uint64_t done = 0;
    for (const TReplayRow& row : file.rows) {
        if (options_.count > 0 && done >= options_.count)
            break;
        // Rows are timed from the first one: with t0 = 12 and speed 2, the row at 15 s is due 1.5
        // s after the start. In fast mode the time is now, so Service still polls once between
        // rows and the panel gets its answers.
        const auto due = options_.fast ? TClock::now()
                                       : start_ + std::chrono::duration_cast<TClock::duration>(
                                                      TSeconds((row.time - t0) / options_.speed));
        if (due >= end_ || !Service(due))
            break;
        set.Clear();
        for (const TReplayField& f : row.fields) {
            const uint64_t before = set.Commands();
            if (f.isText)
                set.Text(f.channel, f.text);
            else
                set.ExactNumber(f.channel, f.number);
            // An unchanged count means the set did not take the field; the rest of the row still
            // goes out.
            if (set.Commands() == before)
                std::fprintf(stderr, "panelyx-sim: line %d: \"%s\" cannot be sent\n", row.line,
                             f.text.c_str());
        }
        ++done;
        ++sets_;
        if (!SendWire(set.Wire(), std::chrono::milliseconds(options_.fast ? 2000 : 200)))
            break;
    }
    return !failed_;
}

bool TSimRunner::RunMaxRate() {
    const bool datagrams = link_.Datagrams();
    const size_t perPacket = datagrams ? size_t(options_.batch) : 256;
    std::string packet;
    packet.reserve(kMaxDatagram + kDeviceMaxCommand);
    char command[kDeviceMaxCommand + 1];
    const auto floodStart = TClock::now();
    uint64_t n = 0;
    size_t channel = 0;
    for (uint64_t packets = 0;; ++packets) {
        if ((options_.count > 0 && n >= options_.count) || Ending())
            break;
        // Look at the panel's commands and the signals now and then without slowing the flood.
        if (packets % 64 == 63 && !Service(TClock::now()))
            break;
        packet.clear();
        uint64_t inPacket = 0;
        while (inPacket < perPacket && (options_.count == 0 || n < options_.count)) {
            // Runs from 1 to 2147483646, then through 0 to 1 again, so it fits int32_t however
            // large n grows.
            const int32_t value = int32_t((n + 1) % 2147483647);
            const uint8_t len = WriteIntegerCommand(command, sizeof command,
                                                    uint16_t(options_.floodChannels[channel]), value);
            // n and channel have not moved yet, so the command left out here opens the next
            // packet.
            if (datagrams && packet.size() + len > kMaxDatagram)
                break;
            packet.append(command, len);
            // The cycle goes on across packets: with 3 channels and 32 commands in the first
            // packet, the second starts at index 2.
            channel = (channel + 1) % options_.floodChannels.size();
            ++n;
            ++inPacket;
        }
        // The pty is waited for as long as the run lasts: it sets the pace.
        if (!SendWire(packet,
                      end_ == TClock::time_point::max() ? std::chrono::hours(24) : end_ - TClock::now()))
            break;
    }
    floodSeconds_ = std::chrono::duration_cast<TSeconds>(TClock::now() - floodStart).count();
    return !failed_;
}

void TSimRunner::PrintSummary() const {
    const double seconds = std::chrono::duration_cast<TSeconds>(TClock::now() - start_).count();
    // RunMaxRate sets floodSeconds_ to its run time; a negative value marks the other modes.
    // sentCommands_ includes replies, as they pass through SendWire too. 500000 commands in 2 s
    // print as 250000 commands/s.
    if (floodSeconds_ >= 0) {
        const double rate = floodSeconds_ > 0 ? double(sentCommands_) / floodSeconds_ : 0;
        std::printf("Maximum rate: %llu commands in %.3f s = %.0f commands/s",
                    (unsigned long long)sentCommands_, floodSeconds_, rate);
        if (link_.Datagrams())
            std::printf(" in %llu datagrams", (unsigned long long)datagrams_);
        std::printf("\n");
    }
    std::printf("panelyx-sim: sent %llu commands", (unsigned long long)sentCommands_);
    if (floodSeconds_ < 0)
        std::printf(" in %llu value sets", (unsigned long long)sets_);
    if (lostCommands_ > 0)
        std::printf(" (%llu not taken by the link)", (unsigned long long)lostCommands_);
    std::printf(", received %lu commands", (unsigned long)reader_.Received());
    if (reader_.Dropped() > 0)
        std::printf(" (%lu malformed)", (unsigned long)reader_.Dropped());
    std::printf(", %.1f s\n", seconds);
    std::fflush(stdout);
}
