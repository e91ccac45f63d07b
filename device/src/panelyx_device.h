// Panelyx device library: what firmware needs to talk to a Panelyx panel.
//
// Portable C++11 for small boards (8-bit AVR upwards): no heap, no exceptions, nothing of the
// standard library beyond <stdint.h> and <string.h>. Received bytes are cut into commands
// "#<channel><F|S><value>;" with the same rules the program uses, and each valid command reaches
// a handler; commands to send are written into a buffer of the caller's.
//
//   char line[40];
//   void OnCommand(const TDeviceCommand& c, void*) { if (c.channel == 10) pump = c.number != 0; }
//   TDeviceReader reader(line, sizeof line, OnCommand);
//   ... for each received byte: reader.Feed(byte);
//   char out[24];
//   size_t n = WriteNumberCommand(out, sizeof out, 1, level, 4);   // "#1F12.34;"
//
// On boards where double is 32 bits (AVR) numbers carry about 7 significant digits.
#ifndef PANELYX_DEVICE_H
#define PANELYX_DEVICE_H

#include <stdint.h>

// Longest command of the protocol, "#" and ";" included.
static const uint8_t kDeviceMaxCommand = 255;

// One valid command received from the panel.
struct TDeviceCommand {
    uint16_t channel; // 0 to 999
    bool isText;      // an "S" command; otherwise an "F" command with a number
    // False when "/" came just before "#": the panel means "store the value, do not act on it".
    bool active;
    double number;      // the value of an "F" command
    const char* text;   // the value of an "S" command (the raw value text of an "F" command),
                        // zero-terminated; valid only during the handler call
    uint8_t textLength; // characters in text
};

typedef void (*TDeviceHandler)(const TDeviceCommand& command, void* context);

// Cuts a received byte stream into commands and hands each valid one to the handler. The caller
// owns the buffer; a command longer than the buffer (at most 255 characters in the protocol) is
// dropped, so a small board can trade the longest text it accepts for RAM.
class TDeviceReader {
public:
    TDeviceReader(char* buffer, uint8_t capacity, TDeviceHandler handler, void* context = 0);

    // Takes one received byte; returns true if it completed a valid command (the handler has run).
    bool Feed(char c);
    // Takes several bytes; returns the number of valid commands they completed.
    uint16_t Feed(const char* data, uint16_t length);
    // The line ended or failed while a command was being collected: complete it with what was
    // collected, as if ";" had arrived. Returns true if that gave a valid command.
    bool Finish();
    // Forgets a command being collected (start of a datagram: commands never span datagrams).
    void Reset();

    // Counts since construction: valid commands, and commands dropped as malformed or too long.
    uint32_t Received() const { return received_; }
    uint32_t Dropped() const { return dropped_; }

private:
    void Start(char before);
    bool Complete();

    char* buffer_;
    uint8_t capacity_;
    TDeviceHandler handler_;
    void* context_;
    uint8_t length_; // stored characters, 0 while hunting for "#"
    bool complete_;
    bool active_;
    char previous_; // the byte taken just before the current one
    uint32_t received_;
    uint32_t dropped_;
};

// Reads a number text the way the panel does: optional blanks, optional sign, digits with at most
// one separator ("," or "."), optional exponent ("E"/"e", optional sign, digits), optional blanks.
// Returns false (and leaves value alone) if the text is not such a number or is beyond the range
// of double; a magnitude below the smallest double gives 0.
bool DeviceTextToNumber(const char* text, uint16_t length, double& value);

// The writers put one command and a terminating zero into buffer and return the command's length
// (without the zero), or 0 if nothing could be written: the buffer is too small, the channel is
// above 999, the number is not finite, or the text holds "#", ";" or a byte below 32 other than
// CR and LF (the panel would cut the command there or drop the byte).

// "#<channel>F<number>;" with the number in the general format the panel reads: up to
// significantDigits (1 to 15) digits, a point as separator, an "E" exponent only for very large or
// small magnitudes ("#5F12.3;", "#5F-0.004;", "#5F1.5E20;"). Rounded to the nearest such decimal
// (halfway and within the arithmetic's error of it, either neighbour); where that would lie past
// the largest double the panel reads, the decimal just below it.
uint8_t WriteNumberCommand(char* buffer, uint16_t size, uint16_t channel, double value,
                           uint8_t significantDigits = 7);
// "#<channel>F<integer>;", exact for the whole 32-bit range.
uint8_t WriteIntegerCommand(char* buffer, uint16_t size, uint16_t channel, int32_t value);
// "#<channel>S<text>;".
uint8_t WriteTextCommand(char* buffer, uint16_t size, uint16_t channel, const char* text);

#endif
