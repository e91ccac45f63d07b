#pragma once
// Base of every port (serial, UDP, TCP): connected flag, channel filter, status mark, terminal
// selection, and the class-wide port list with the operations that act on all ports.
#include "protocol/command_assembler.h"
#include "protocol/fl_object.h"
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TTerminal;
class TFLSet;

// Ports are created with new and owned by the port list: FreeAll destroys them, and deleting
// one port (removing it on the interface page) takes it out of the list. A subclass's
// destructor closes its device (Disconnect) before the base part runs.
class TPXPort : public TFLObject {
public:
    // The port's box on the interface page implements this; the core never includes widgets.
    struct TStatusMark {
        virtual ~TStatusMark() = default;
        virtual void ShowStatus(uint32_t colorBGR) = 0; // make visible with the colour
        virtual void HideStatus() = 0;
    };

    // Why the last Connect failed: the step that failed and its errno value (0 when the step
    // has none, such as an address that does not resolve; detail then says why).
    enum class TFaultStep : unsigned char {
        None,      // the last Connect succeeded, or none was tried
        Open,      // opening the device or creating the socket
        Lock,      // the device is held by another port or program
        NotSerial, // the device name is none of a serial port's
        Terminal,  // the device is the terminal of a session (a shell's, a login's)
        Configure, // the line settings were refused
        Resolve,   // an address or port text does not resolve
        Bind,      // the local address cannot be taken
        Connect,   // the remote address cannot be set
        Reach,     // the remote device refused the connection or did not answer in time
        Peers,     // the list of peers allowed to connect does not read
        // A broker (MQTT) on the way to the device:
        Refused,          // the broker refused the connection; error is its reason code
        Password,         // a user name needs a password and none was given
        PasswordVariable, // the password's variable is not one a port may read
        Tls,              // the encrypted connection could not be set up
        NoAnswer,         // no answer within the wait
        Subscribe,        // the broker refused the subscription
    };
    struct TFault {
        TFaultStep step = TFaultStep::None;
        int error = 0;
        std::string detail;
    };

    static constexpr uint32_t kStatusGreen = 0x008000;
    static constexpr uint32_t kStatusRed = 0x0000FF;

    explicit TPXPort(TTerminal& terminal); // enters the port into the port list
    ~TPXPort() override;                   // leaves the port list
    TPXPort(const TPXPort&) = delete;
    TPXPort& operator=(const TPXPort&) = delete;

    // Opens the device or socket and sets the connected flag. Subclasses call the base last: it
    // shows the status mark (green when connected, red otherwise) and, during the connection
    // test, runs pending GUI events. Returns the connected flag.
    virtual bool Connect();
    virtual void Disconnect() = 0;
    virtual void StartReceiving() = 0;
    virtual bool IsLost() { return false; }
    virtual void Send(std::string_view command) = 0;
    virtual std::string GetDescription() const = 0;

    bool connected() const { return connected_.load(std::memory_order_acquire); }
    const TFault& LastFault() const { return fault_; }
    bool monitored() const { return monitored_.load(std::memory_order_acquire); }

    // Channel filter, edited only while disconnected. Channels below 50 always pass.
    bool filterActive = false;
    int lowerBound = 50;
    int upperBound = 999;
    bool Admits(int channel) const {
        return channel < 50 || !filterActive || (channel >= lowerBound && channel <= upperBound);
    }

    TFLSet* entrySet = nullptr; // the file section description of the port's class
    void SetStatusMark(TStatusMark* mark) { statusMark_ = mark; }
    TStatusMark* StatusMark() const { return statusMark_; }
    TTerminal& Terminal() const { return terminal_; }

    // Class operations over the port list.
    static const std::vector<TPXPort*>& Ports();
    // Connects every port in list order; true only if all ended connected (true without
    // ports). Otherwise every port is disconnected again: all open or none.
    static bool ConnectAll();
    // The first port in list order whose last Connect failed; null when none did.
    static TPXPort* FirstFailed();
    static void DisconnectAll();
    static void StartAll();
    // True if some port reports IsLost; the ports after the first lost one are not asked.
    static bool AnyLost();
    // The first port whose device failed while connected, or none.
    static TPXPort* FirstLost();
    // Channels below 50 go to every port (sent: the list is not empty); others to each port
    // whose filter admits them (sent: at least one did).
    static void SendToPorts(int channel, std::string_view command, bool& sent);
    // The n-th port (from 1) becomes the monitored one; 0 or beyond the list: none.
    static void SelectMonitor(int n);
    static void HideStatusAll();
    // Connects and disconnects all ports once so their status marks show which can be opened.
    // Does nothing while portsConnected is true or a test is running.
    static void TestConnection(bool portsConnected);
    static bool Testing();
    // Destroys all ports from the last to the first, between the two FreeAll hooks.
    static void FreeAll();
    static constexpr bool IsDroppedControl(char c, char previousStored) {
        return ::IsDroppedControl(c, previousStored);
    }

    // Runs pending GUI events (set by the application; used by the connection test so the
    // marks turn one by one) and the interface page's hooks around FreeAll.
    static void SetProcessEvents(std::function<void()> fn);
    static void SetFreeAllHooks(std::function<void()> before, std::function<void()> after);
    // Called by every port's destructor, so the interface page can free the port's box.
    static void SetPortDestroyedHook(std::function<void(TPXPort&)> fn);

    // For receive threads: decodes one assembled command with this port's filter and, when
    // this port is monitored, passes it in apostrophes with the forwarded flag to the terminal
    // page. Returns the forwarded flag.
    bool HandleCommand(std::string_view command, bool active);
    // The same for a receive thread that holds the decoder lock for its whole read.
    bool HandleCommandLocked(std::string_view command, bool active);
    // For receive threads: raw characters for the terminal page when monitored.
    void MonitorRaw(std::string_view chars);

protected:
    void SetConnectedFlag(bool on) { connected_.store(on, std::memory_order_release); }
    // Connect records its outcome here before calling the base.
    void SetFault(TFaultStep step, int error, std::string detail = {}) {
        fault_ = TFault{step, error, std::move(detail)};
    }
    void ClearFault() { fault_ = TFault{}; }

private:
    // Passes a decoded command to the terminal page when this port is monitored; returns forwarded.
    bool MonitorCommand(std::string_view command, bool forwarded);

    TTerminal& terminal_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> monitored_{false};
    TStatusMark* statusMark_ = nullptr;
    TFault fault_;
};
