// panelyx-sim: a simulated device for Panelyx over UDP, TCP, a pseudo-terminal or MQTT. See --help.
#include "panelyx_version.h"
#include "sim_device.h"
#include "sim_link.h"
#include "sim_options.h"
#include "sim_replay.h"
#include "sim_runner.h"

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The type a signal handler may write; the runner is handed this flag to learn that the run should
// end.
volatile sig_atomic_t gStop = 0;

void OnEndSignal(int) {
    gStop = 1;
}

// SIGINT, SIGTERM and SIGHUP end the run; they stay blocked except while the runner waits, so a
// signal between a check and a wait is not missed. Returns the mask to wait with.
sigset_t InstallEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(s, &action, nullptr);
        sigaddset(&ending, s);
    }
    // Writing to a connection the other side has closed then fails with EPIPE instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    // The mask is inherited from the parent process and may already block these signals. Without
    // this step they would stay blocked during the wait too.
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigdelset(&before, s);
    return before;
}

} // namespace

// Exit codes: 2 for a bad command line, 1 for a failure later on, 0 for a run that ended well.
int main(int argc, char** argv) {
    TSimOptions options;
    std::string error;
    if (!ParseSimOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "panelyx-sim: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help || options.version) {
        if (options.help)
            std::fputs(SimHelpText().c_str(), stdout);
        else
            std::printf("panelyx-sim %s\n", kPanelyxVersion);
        // Output to a full disk or a closed pipe may fail only at the flush, so its result decides
        // the exit code.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Done before the link is opened: a thread started by the link inherits the blocked signals,
    // which leaves them to the main thread's wait.
    const sigset_t waitMask = InstallEndSignals();
    // The end of the parent arrives as SIGTERM and so takes the same way through OnEndSignal as a
    // kill from outside.
    if (options.exitWithParent) {
        // The parent may have ended before the request was made: then it is already too late.
        const pid_t parent = ::getppid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            return 0;
    }

    // Read before the link is opened, so an unreadable file ends the run before any connection is
    // made.
    TReplayFile replay;
    if (options.mode == TSimMode::Replay &&
        !ReadReplayFile(options.replayFile, options.columns, options.rate, replay, error)) {
        std::fprintf(stderr, "panelyx-sim: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<TSimLink> link =
        !options.mqttBroker.empty()
            ? OpenMqttLink(options.mqttBroker, options.mqttSubscribe, options.mqttPublish, error)
        : options.pty                ? OpenPtyLink(error)
        : !options.tcp.empty()       ? OpenTcpLink(options.tcp, error)
        : !options.tcpListen.empty() ? OpenTcpListenLink(options.tcpListen, error)
                                     : OpenUdpLink(options.local, options.peer, error);
    if (!link) {
        std::fprintf(stderr, "panelyx-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", link->Describe().c_str());
    if (options.mode == TSimMode::Replay)
        std::printf("Replaying %zu rows of %s (%s%s%s)\n", replay.rows.size(), options.replayFile.c_str(),
                    replay.csv ? "csv" : "blank separated", replay.ordinal ? ", running number" : "",
                    replay.timestamp ? ", time stamps" : ", no time stamps");
    // Standard output is fully buffered when it goes to a pipe. Without the flush a script waiting
    // for the port or the device path would not see it in time.
    std::fflush(stdout);

    // A given seed repeats the same sequence of random draws from run to run.
    const uint32_t seed = options.seeded ? options.seed : std::random_device{}();
    TSimDevice device(options, seed);
    TSimRunner runner(options, *link, device, waitMask, gStop);
    bool ok = false;
    switch (options.mode) {
    case TSimMode::Live:
        ok = runner.RunLive();
        break;
    case TSimMode::Replay:
        ok = runner.RunReplay(replay);
        break;
    case TSimMode::MaxRate:
        ok = runner.RunMaxRate();
        break;
    }
    // Printed after a failed run too; ok only decides the exit code.
    runner.PrintSummary();
    return ok ? 0 : 1;
}
