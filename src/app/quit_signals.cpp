/*
 * Carries SIGTERM and SIGINT from the signal handler to the event loop: the handler writes the
 * signal number into a pipe, the notifier sees it and ReadPipe emits quitRequested. The pipe is
 * global because a signal handler is given no object.
 */
#include "app/quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int pipeFds[2] = {-1, -1};

extern "C" void OnQuitSignal(int sig) {
    // Only async-signal-safe calls here: one write of the signal number.
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &b, 1);
    errno = saved;
}
} // namespace

TQuitSignals::TQuitSignals(QObject* parent) : QObject(parent) {
    // An open pipe belongs to another instance, so this one stays without a notifier. Non-blocking
    // ends keep the handler from hanging on a full pipe and let ReadPipe stop at an empty one.
    if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    ownsPipe_ = true;
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &sa, nullptr) != 0 || ::sigaction(SIGINT, &sa, nullptr) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TQuitSignals::ReadPipe);
}

TQuitSignals::~TQuitSignals() {
    if (notifier_) {
        // The default actions come back before the pipe closes, so a late signal does not write to
        // a closed descriptor.
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
    }
    if (!ownsPipe_) {
        return;
    }
    for (int& fd : pipeFds) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void TQuitSignals::ReadPipe() {
    unsigned char b = 0;
    int last = 0;
    // Signals that piled up become one request with the last number.
    while (::read(pipeFds[0], &b, 1) == 1) {
        last = b;
    }
    if (last != 0) {
        emit quitRequested(last);
    }
}
