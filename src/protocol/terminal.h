#pragma once
// The command decoder: owns the channel table and the decoder lock; decodes received
// commands and delivers values; sends commands through the port list.
#include "protocol/channel_table.h"
#include "protocol/decoder_mutex.h"
#include "protocol/receiver.h"
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

class TPXPort;
class TPortList;
class TMonitorSink;

// The command decoder of one project (not the terminal page, TTerminalSheet): channel table,
// decoder lock, the project's port list and the send path.
class TTerminal {
public:
    TTerminal();
    ~TTerminal();
    TTerminal(const TTerminal&) = delete;
    TTerminal& operator=(const TTerminal&) = delete;

    // Decodes one complete command ("#" .. ";") and applies it under the decoder lock. port may
    // be null (manual receive field): then no channel filter applies. active is false for
    // "/#...": the value is stored but reaches no receiver. Malformed commands change nothing.
    // forwarded: the value reached at least one receiver, or the console took a channel 0 text.
    void Decoder(std::string_view command, const TPXPort* port, bool& forwarded, bool active);
    // The same for a caller that already holds the decoder lock (the receive threads take it
    // once per read), so it is not taken again for every command.
    void DecoderLocked(std::string_view command, const TPXPort* port, bool& forwarded, bool active);

    // Sends a ready-built command on channel through the port list, under the decoder lock.
    // Only while connected; sent is true if at least one port took it.
    void SendCommand(int channel, std::string_view command, bool& sent);
    // The same without taking the lock, for sends from inside a delivery.
    void SendCommandNoLock(int channel, std::string_view command, bool& sent);

    // Manual receive field: from the first "#" to the end (cut to 255 characters), active
    // unless the character before that "#" is "/". A text without "#" is rejected.
    void ManualReceive(std::string_view text, bool& forwarded);

    bool Connected() const { return connected_.load(std::memory_order_acquire); }
    void SetConnected(bool on) { connected_.store(on, std::memory_order_release); }

    // The decoder lock: held while a value is stored and delivered and while a command is sent.
    TDecoderMutex& Lock() { return lock_; }
    const TDecoderMutex& Lock() const { return lock_; }

    // Channel table.
    TKanal& Kanal(int channel) { return (*channels_)[channel]; }
    const TKanal& Kanal(int channel) const { return (*channels_)[channel]; }
    double Value(int channel) const { return (*channels_)[channel].value; }
    void AddReceiver(int channel, TReceiver* receiver);
    void AddOutputUser(int channel, TReceiver* user);
    void ClearReceivers();
    void ClearOutputUsers();

    // sheet(n) in a formula: the run page that shows this decoder's sheets answers with the
    // number of the sheet shown afterwards (called under the decoder lock, from the evaluating
    // thread). owner tells whose handler it is, so a page removes only its own; an empty
    // function removes it. Without a handler ShowSheet gives 0.
    void SetSheetHandler(const void* owner, std::function<int(int)> handler);
    void RemoveSheetHandler(const void* owner);
    int ShowSheet(int number) const { return sheetHandler_ ? sheetHandler_(number) : 0; }

    // The project's ports: they deliver here, and commands are sent through them.
    TPortList& Ports() { return *ports_; }
    const TPortList& Ports() const { return *ports_; }

    // Called from any thread when the GUI thread has work: a port was lost, or the console or
    // terminal page has something new to show. Set once, before ports receive.
    void SetWakeHook(std::function<void()> hook) { wake_ = std::move(hook); }
    void Wake() const {
        if (wake_)
            wake_();
    }

    // Channel 0 texts go here; without a sink they are not taken.
    void SetConsoleSink(TConsoleSink* sink) { console_ = sink; }
    // The terminal page; receives the monitored port's traffic.
    void SetMonitorSink(TMonitorSink* sink) { monitor_.store(sink, std::memory_order_release); }
    TMonitorSink* MonitorSink() const { return monitor_.load(std::memory_order_acquire); }

private:
    std::unique_ptr<std::array<TKanal, kChannelCount>> channels_;
    TDecoderMutex lock_;
    std::atomic<bool> connected_{false};
    TConsoleSink* console_ = nullptr;
    std::atomic<TMonitorSink*> monitor_{nullptr};
    std::function<int(int)> sheetHandler_;
    std::function<void()> wake_;
    const void* sheetHandlerOwner_ = nullptr;
    // Last, so it is destroyed first: a port's destructor stops its receive thread, which
    // decodes into the members above.
    std::unique_ptr<TPortList> ports_;
};
