#pragma once
// The simulated device: the demo scenario's tank and pump, the generic value generators and the
// firmware's answers to the panel's commands.
#include "sim_options.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct TDeviceCommand;

// Commands collected for sending, written with the device library.
class TCommandBatch {
public:
    explicit TCommandBatch(int digits = 6) : digits_(digits) {}
    void Number(int channel, double value);
    // A number with all the digits it came with (an echo).
    void ExactNumber(int channel, double value);
    void Integer(int channel, int32_t value);
    void Text(int channel, const std::string& text);
    void Clear() { text_.clear(), commands_ = 0; }

    const std::string& Wire() const { return text_; }
    uint64_t Commands() const { return commands_; }
    bool Empty() const { return commands_ == 0; }

private:
    void Add(const char* command, size_t length);

    int digits_;
    std::string text_;
    uint64_t commands_ = 0;
};

class TSimDevice {
public:
    TSimDevice(const TSimOptions& options, uint32_t seed);

    // Appends one value set at t seconds since the start.
    void ValueSet(double t, TCommandBatch& out);
    // A command from the panel; answers that go out at once are appended to replies.
    void OnCommand(const TDeviceCommand& command, TCommandBatch& replies);

    double Level() const { return level_; }
    bool PumpOn() const { return pumpOn_; }

private:
    void Advance(double t);
    void DecidePump();
    void Demo(double t, TCommandBatch& out);
    void Generators(double t, TCommandBatch& out);

    bool demo_;
    std::vector<TGeneratorOption> generators_;
    std::vector<double> walks_; // the current value of each generator that walks
    std::mt19937 random_;
    uint64_t sets_ = 0;

    double time_ = 0;
    double level_ = 50; // cm
    int pumpMode_ = 0;  // 0 off, 1 on, 2 auto
    bool pumpOn_ = false;
    double setPoint_ = 100; // cm
    double temperatureDrift_ = 0;
    std::string echoText_;
    bool textReceived_ = false;
};
