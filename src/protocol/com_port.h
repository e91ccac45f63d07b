#pragma once
// Serial port: a terminal device (USB adapter, board, legacy UART) in raw mode, read by its own
// receive thread that cuts the character stream into commands and decodes them.
#include "protocol/device_port.h"
#include "protocol/serial_line.h"
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

class TComPort;

// Receive thread of one serial port. Waits for characters (or a stop), reads what has arrived
// in one call and feeds the command assembler one character at a time. On stop or
// device failure a command being collected is completed as if ";" had arrived.
class TComThread : public TReceiveThread {
public:
    TComThread(TComPort& port, int fd);
    ~TComThread() override { Stop(); }

private:
    void Run(std::stop_token stop);
    TComPort& port_;
    int fd_;
};

class TComPort : public TDevicePort {
public:
    // The file section description of the class, registered at start-up.
    static inline TFLSet* entrySetOfClass = nullptr;

    explicit TComPort(TTerminal& terminal) : TDevicePort(terminal) { entrySet = entrySetOfClass; }
    ~TComPort() override { Disconnect(); }

    // Opens only a serial device (IsSerialDevicePath) that is no session's terminal; saves its
    // settings before it sets the line.
    bool Connect() override;
    // True once the device failed (unplugged adapter, closed other end) while connected.
    bool IsLost() override;
    // Writes the whole command, from any thread; sends never interleave and never wait for
    // the receive thread, which reads independently of writes.
    void Send(std::string_view command) override;
    std::string GetDescription() const override;

    // Fills list with the serial devices present, at most 100; "-" when there are none.
    static void ListDevices(std::vector<std::string>& list);

    // Settings, edited only while disconnected.
    std::string device = "COM5";
    char parity = 'N';
    int baudRate = 115200;
    int dataBits = 8;
    int stopBits = 0; // 0 one, 1 one and a half, 2 two

protected:
    std::unique_ptr<TReceiveThread> StartThread(int fd) override;
    // Puts the device's own settings back.
    void Closing(int fd) override;

private:
    friend class TComThread;
    void MarkLost() {
        lost_.store(true, std::memory_order_release);
        WakeWatcher();
    }
    std::atomic<bool> lost_{false};
    TSavedLine savedLine_;
};
