#pragma once
// panelyx-sim started as a child process with its standard output on a pipe, and the commands of
// received datagrams or pty bytes cut apart with the device library.
#include "panelyx_device.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class TSimProcess {
public:
    explicit TSimProcess(const std::vector<std::string>& args) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            std::vector<char*> argv{const_cast<char*>(PANELYX_SIM_BINARY)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(PANELYX_SIM_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~TSimProcess() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    TSimProcess(const TSimProcess&) = delete;
    TSimProcess& operator=(const TSimProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signal) const { ::kill(pid_, signal); }

    // The next line of standard output without its line end; empty after the time-out or at the end.
    std::string ReadLine(int timeoutMs = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (const size_t nl = output_.find('\n', taken_); nl != std::string::npos) {
                std::string line = output_.substr(taken_, nl - taken_);
                taken_ = nl + 1;
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0 || !ReadMore(int(left)))
                return {};
        }
    }

    // Waits for the end; returns the exit code, or -1 (still running, or ended by a signal).
    int Wait(int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (status_ < 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= end)
                break;
            ReadMore(20);
        }
        while (ReadMore(0)) {
        }
        return status_ >= 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

    // All of standard output so far.
    const std::string& Output() const { return output_; }

private:
    bool ReadMore(int timeoutMs) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0)
            return false;
        output_.append(buf, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string output_;
    size_t taken_ = 0;
};

// One received command, as the panel would see it.
struct TSimCommand {
    int channel;
    bool isText;
    double number;
    std::string text; // the value text as sent

    bool operator==(const TSimCommand&) const = default;
};

// Cuts wire text into commands with the device library's reader.
class TCommandCutter {
public:
    TCommandCutter() : reader_(line_, sizeof line_, &TCommandCutter::Take, this) {}

    std::vector<TSimCommand> Cut(const std::string& wire) {
        got_.clear();
        for (char c : wire)
            reader_.Feed(c);
        return got_;
    }
    uint32_t Dropped() const { return reader_.Dropped(); }

private:
    static void Take(const TDeviceCommand& c, void* self) {
        static_cast<TCommandCutter*>(self)->got_.push_back(
            {c.channel, c.isText, c.isText ? 0 : c.number, std::string(c.text, c.textLength)});
    }

    char line_[kDeviceMaxCommand];
    TDeviceReader reader_;
    std::vector<TSimCommand> got_;
};

// "UDP 127.0.0.1:41234 -> ..." gives 41234; 0 if the line is not that.
inline int BoundPort(const std::string& firstLine) {
    const size_t arrow = firstLine.find(" -> ");
    const size_t colon = firstLine.rfind(':', arrow);
    if (firstLine.rfind("UDP ", 0) != 0 || arrow == std::string::npos || colon == std::string::npos)
        return 0;
    return std::atoi(firstLine.substr(colon + 1, arrow - colon - 1).c_str());
}
