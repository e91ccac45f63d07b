#pragma once
// Base of every port (serial, UDP): connected flag, channel filter, status mark, terminal
// selection, and the class-wide port list with the operations that act on all ports.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TTerminal;
class TFLSet;

class TPXPort {
public:
    // The port's box on the interface page implements this; the core never includes widgets.
    struct TStatusMark {
        virtual ~TStatusMark() = default;
        virtual void ShowStatus(uint32_t colorBGR) = 0; // make visible with the colour
        virtual void HideStatus() = 0;
    };

    static constexpr uint32_t kStatusGreen = 0x008000;
    static constexpr uint32_t kStatusRed = 0x0000FF;

    explicit TPXPort(TTerminal& terminal); // enters the port into the port list
    virtual ~TPXPort();                    // leaves the port list
    TPXPort(const TPXPort&) = delete;
    TPXPort& operator=(const TPXPort&) = delete;

    // Opens the device or socket. Subclasses call the base last: it shows the status mark.
    virtual bool Connect();
    virtual void Disconnect() = 0;
    virtual void StartReceiving() = 0;
    virtual bool IsLost() { return false; }
    virtual void Send(std::string_view command) = 0;
    virtual std::string GetDescription() const = 0;

    bool connected() const { return connected_.load(std::memory_order_acquire); }
    bool monitored() const { return monitored_.load(std::memory_order_acquire); }

    // Channel filter, edited only while disconnected.
    bool filterActive = false;
    int lowerBound = 50;
    int upperBound = 999;
    bool Admits(int channel) const;

    TFLSet* entrySet = nullptr; // the file section description of the port's class
    void SetStatusMark(TStatusMark* mark) { statusMark_ = mark; }
    TStatusMark* StatusMark() const { return statusMark_; }
    TTerminal& Terminal() const { return terminal_; }

    // Class operations over the port list.
    static const std::vector<TPXPort*>& Ports();
    static bool ConnectAll();
    static void DisconnectAll();
    static void StartAll();
    static bool AnyLost();
    static void SendToPorts(int channel, std::string_view command, bool& sent);
    static void SelectMonitor(int n);
    static void HideStatusAll();
    static void TestConnection(bool portsConnected);
    static bool Testing();
    static void FreeAll();

    // Runs pending GUI events (set by the application; used by the connection test so the
    // marks turn one by one) and the interface page's hooks around FreeAll.
    static void SetProcessEvents(std::function<void()> fn);
    static void SetFreeAllHooks(std::function<void()> before, std::function<void()> after);

protected:
    void SetConnectedFlag(bool on) { connected_.store(on, std::memory_order_release); }
    // For receive threads: decode one assembled command and pass it to the terminal page
    // when this port is monitored.
    void HandleCommand(std::string_view command, bool active);
    // For receive threads: raw characters for the terminal page when monitored.
    void MonitorRaw(std::string_view chars);

private:
    TTerminal& terminal_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> monitored_{false};
    TStatusMark* statusMark_ = nullptr;
};
