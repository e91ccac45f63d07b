#pragma once
// The simulator's side of the wire: a UDP socket that talks to one peer, a TCP connection, a
// client of an MQTT broker, or the master side of a pseudo-terminal whose slave the program opens
// as a serial port.
#include <cstddef>
#include <memory>
#include <string>
#include <sys/socket.h>

class TDeviceReader;

class TSimLink {
public:
    virtual ~TSimLink() = default;
    // The descriptor to poll: readable when the panel sent something, writable when Send can take.
    virtual int Fd() const = 0;
    // True when each Send is one datagram (and so limited in size).
    virtual bool Datagrams() const = 0;
    // Hands bytes to the wire without waiting. Returns how many were taken (a datagram: all or
    // none), or -1 when the link failed for good.
    virtual long Send(const char* data, size_t size) = 0;
    // Reads what has arrived and feeds it to reader. Returns false when the link failed for good,
    // or when it ended in order (see Ended).
    virtual bool Receive(TDeviceReader& reader) = 0;
    // True when the other side closed the link: the run ends without a failure.
    virtual bool Ended() const { return false; }
    // "UDP 127.0.0.1:15006 -> 127.0.0.1:15005" or "Serial device: /dev/pts/3".
    virtual std::string Describe() const = 0;
};

// Splits "1.2.3.4:5" or "[::1]:5" into a socket address without any name lookup. Returns false with
// a reason in error.
bool ToAddress(const std::string& text, sockaddr_storage& address, socklen_t& length, std::string& error);
// "ADDR:PORT" of the socket's own address (IPv6 in brackets), or fallback.
std::string BoundAddressText(int fd, const std::string& fallback);

// UDP bound to local, sending to peer; datagrams from any other sender are dropped. Both are
// "ADDR:PORT" with a numeric IPv4 or bracketed IPv6 address. Returns null with a reason in error.
std::unique_ptr<TSimLink> OpenUdpLink(const std::string& local, const std::string& peer, std::string& error);

// An MQTT client of the broker "HOST:PORT" (IPv6 as "[::1]:PORT"): hears the panel on
// subscribeTopic and publishes to publishTopic, one message per Send. Returns null with a reason.
std::unique_ptr<TSimLink> OpenMqttLink(const std::string& broker, const std::string& subscribeTopic,
                                       const std::string& publishTopic, std::string& error);

// A pseudo-terminal in raw mode; the simulator keeps a descriptor on the slave too, so the program
// may open and close it any number of times.
std::unique_ptr<TSimLink> OpenPtyLink(std::string& error);

// A TCP connection to the program's server port at peer ("ADDR:PORT"), made within a few seconds.
// The run ends when the program closes it. Returns null with a reason in error.
std::unique_ptr<TSimLink> OpenTcpLink(const std::string& peer, std::string& error);

// A listening TCP socket at local ("ADDR:PORT") that serves one program at a time; the next one is
// accepted after the last left. Returns null with a reason in error.
std::unique_ptr<TSimLink> OpenTcpListenLink(const std::string& local, std::string& error);

// The largest datagram the simulator sends: one Ethernet frame's UDP payload.
constexpr size_t kMaxDatagram = 1472;
