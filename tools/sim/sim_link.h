#pragma once
// The simulator's side of the wire: a UDP socket that talks to one peer, a client of an MQTT
// broker, or the master side of a pseudo-terminal whose slave the program opens as a serial port.
#include <cstddef>
#include <memory>
#include <string>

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
    // Reads what has arrived and feeds it to reader. Returns false when the link failed for good.
    virtual bool Receive(TDeviceReader& reader) = 0;
    // "UDP 127.0.0.1:15006 -> 127.0.0.1:15005" or "Serial device: /dev/pts/3".
    virtual std::string Describe() const = 0;
};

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

// The largest datagram the simulator sends: one Ethernet frame's UDP payload.
constexpr size_t kMaxDatagram = 1472;
