#pragma once
// Base of every port (serial, UDP, TCP, MQTT): connected flag, channel filter, status mark and
// terminal selection. The ports of a project live in its decoder's port list (TPortList, below).
#include "protocol/command_assembler.h"
#include "protocol/fl_object.h"
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TTerminal;
class TFLSet;

// Ports are created with new and owned by their decoder's port list: TPortList::Clear destroys
// them, and deleting one port (removing it on the interface page) takes it out of the list. A subclass's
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

    explicit TPXPort(TTerminal& terminal); // enters the port into the decoder's port list
    ~TPXPort() override;                   // leaves the port list
    TPXPort(const TPXPort&) = delete;
    TPXPort& operator=(const TPXPort&) = delete;

    // Opens the device or socket and sets the connected flag. Subclasses call the base last: it
    // shows the status mark (green when connected, red otherwise). Returns the connected flag.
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
    // Tells the GUI thread's watcher that something happened (a receive thread found the port lost).
    void WakeWatcher() const;

    static constexpr bool IsDroppedControl(char c, char previousStored) {
        return ::IsDroppedControl(c, previousStored);
    }
    // The terminal page's choice: this port's traffic is passed to it.
    void SetMonitored(bool on);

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

// The ports of one project, in creation order, with the operations that act on all of them.
// The decoder (TTerminal) owns it: the ports feed the decoder and the decoder sends through
// them. Two windows have two decoders and so two port lists; nothing here is process-wide.
class TPortList {
public:
    // Told about changes that the pages showing the ports must follow; the interface page
    // implements it. Called on the thread that changes the list (the GUI thread).
    struct TObserver {
        virtual ~TObserver() = default;
        virtual void PortLeaving(TPXPort& port) = 0; // from the port's destructor
        virtual void Clearing() = 0;                 // before Clear destroys the ports
        virtual void Cleared() = 0;                  // after it did
    };

    TPortList() = default;
    ~TPortList(); // destroys the ports still in the list
    TPortList(const TPortList&) = delete;
    TPortList& operator=(const TPortList&) = delete;

    // Asks the user for the password of a port's user name (a broker port, when no variable
    // supplies one); false when the user declines. The window that shows the ports sets it;
    // it is called on the thread that connects.
    using TPasswordPrompt =
        std::function<bool(const TPXPort& port, const std::string& user, std::string& password)>;
    void SetPasswordPrompt(TPasswordPrompt prompt);
    bool AskPassword(const TPXPort& port, const std::string& user, std::string& password) const;

    const std::vector<TPXPort*>& Ports() const { return ports_; }
    bool empty() const { return ports_.empty(); }
    size_t size() const { return ports_.size(); }
    void SetObserver(TObserver* observer) { observer_ = observer; }

    // Connects every port in list order; true only if all ended connected (true without
    // ports). Otherwise every port is disconnected again: all open or none.
    bool ConnectAll();
    // The first port in list order whose last Connect failed; null when none did.
    TPXPort* FirstFailed() const;
    void DisconnectAll();
    void StartAll();
    // The first port whose device failed while connected, or none; the ports after it are not
    // asked.
    TPXPort* FirstLost() const;
    bool AnyLost() const { return FirstLost() != nullptr; }
    // Channels below 50 go to every port (sent: the list is not empty); others to each port
    // whose filter admits them (sent: at least one did).
    void Send(int channel, std::string_view command, bool& sent);
    // The n-th port (from 1) becomes the monitored one; 0 or beyond the list: none.
    void SelectMonitor(int n);
    void HideStatusAll();
    // Destroys all ports from the last to the first, between the observer's Clearing and Cleared.
    void Clear();

private:
    friend class TPXPort; // a port enters in its constructor and leaves in its destructor
    void Add(TPXPort* port) { ports_.push_back(port); }
    void Remove(TPXPort* port);

    std::vector<TPXPort*> ports_;
    TObserver* observer_ = nullptr;
    mutable std::mutex promptLock_;
    TPasswordPrompt prompt_;
};
