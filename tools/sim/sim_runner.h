#pragma once
// The simulator's run loop: live value sets, replay and maximum rate, each answering the panel's
// commands while it waits, until a limit, a signal or a failed link ends it.
#include "panelyx_device.h"
#include "sim_device.h"
#include "sim_link.h"
#include "sim_options.h"
#include "sim_replay.h"

#include <chrono>
#include <csignal>
#include <cstdint>

class TSimRunner {
public:
    using TClock = std::chrono::steady_clock;

    // waitMask is the signal mask to wait with: the ending signals are blocked outside the waits
    // so that none is missed between a check and a wait.
    TSimRunner(const TSimOptions& options, TSimLink& link, TSimDevice& device, const sigset_t& waitMask,
               volatile sig_atomic_t& stop);

    // Each returns false when the link failed.
    bool RunLive();
    bool RunReplay(const TReplayFile& file);
    bool RunMaxRate();

    // "sent N commands, received M commands ..." for the end.
    void PrintSummary() const;

private:
    static void OnCommand(const TDeviceCommand& command, void* context);
    // Answers the panel until `until` (or, with wantWrite, until the link can take more). Returns
    // false when the run must end: a signal, or the link failed.
    bool Service(TClock::time_point until, bool wantWrite = false);
    // Sends commands; a pty that cannot take them is waited for until patience runs out.
    bool SendWire(const std::string& wire, TClock::duration patience);
    bool SendReplies();
    bool Ending() const;
    void NoteEnded(); // the program closed the link: the run ends without a failure

    const TSimOptions& options_;
    TSimLink& link_;
    TSimDevice& device_;
    const sigset_t& waitMask_;
    volatile sig_atomic_t& stop_;
    char line_[kDeviceMaxCommand];
    TDeviceReader reader_;
    TCommandBatch replies_;
    bool failed_ = false;
    bool ended_ = false; // the program closed the link

    TClock::time_point start_;
    TClock::time_point end_; // --duration's end, or max()
    uint64_t sentCommands_ = 0;
    uint64_t lostCommands_ = 0; // not taken by the link
    uint64_t datagrams_ = 0;
    uint64_t sets_ = 0;
    double floodSeconds_ = -1; // maximum rate mode: how long the flooding took
};
