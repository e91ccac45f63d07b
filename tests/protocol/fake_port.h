/*
 * Stands in for a real port in a terminal: tests set canOpen and lost to choose how connecting and
 * loss checks turn out, and read the accepted commands from sent. An optional log, shared by
 * several ports, takes entries such as "A:connect", so the order of calls across ports can be
 * compared.
 */
#pragma once
// A port without a device for tests: opening succeeds unless told otherwise, sends are recorded.
#include "protocol/port.h"
#include "protocol/terminal.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

class TFakePort : public TPXPort {
public:
    explicit TFakePort(TTerminal& terminal, std::string name = "fake",
                       std::vector<std::string>* log = nullptr)
        : TPXPort(terminal), name_(std::move(name)), log_(log) {}
    // The log shows "destroy" first, then "close" only if the port was still connected.
    ~TFakePort() override {
        Note("destroy");
        Disconnect();
    }

    bool Connect() override {
        Note("connect");
        SetConnectedFlag(canOpen);
        if (canOpen)
            ClearFault();
        else
            SetFault(TFaultStep::Open, ENOENT, name_);
        return TPXPort::Connect();
    }
    void Disconnect() override {
        if (connected())
            Note("close");
        SetConnectedFlag(false);
    }
    void StartReceiving() override { Note("start"); }
    bool IsLost() override {
        Note("lost?");
        return lost;
    }
    // Commands sent while the port is closed are not recorded.
    void Send(std::string_view command) override {
        if (connected())
            sent.emplace_back(command);
    }
    std::string GetDescription() const override { return name_; }

    bool canOpen = true;
    bool lost = false;
    std::vector<std::string> sent;

private:
    void Note(const char* what) {
        if (log_)
            log_->push_back(name_ + ":" + what);
    }
    std::string name_;
    std::vector<std::string>* log_;
};

// Records what the port base shows on a port's status mark.
struct TRecordingMark : TPXPort::TStatusMark {
    void ShowStatus(uint32_t colorBGR) override {
        visible = true;
        color = colorBGR;
        ++shows;
    }
    void HideStatus() override { visible = false; }
    bool visible = false;
    uint32_t color = 0;
    int shows = 0;
};
