#pragma once
// Command-line options of panelyx-sim.
#include <cstdint>
#include <string>
#include <vector>

enum class TGeneratorKind { Sine, Ramp, Counter, Walk, Text };

// One generic value generator on one channel ("--sine 5:2:50").
struct TGeneratorOption {
    TGeneratorKind kind = TGeneratorKind::Sine;
    int channel = 0;
    double a = 0;                   // sine: period s, ramp: period s, walk: start value
    double b = 0;                   // sine: amplitude, ramp: top value, walk: largest step
    std::vector<std::string> texts; // text: the words it cycles through
};

enum class TSimMode { Live, Replay, MaxRate };

struct TSimOptions {
    TSimMode mode = TSimMode::Live;
    std::string local = "127.0.0.1:15006";
    std::string peer = "127.0.0.1:15005";
    bool pty = false;
    // The MQTT device: broker "HOST:PORT" (empty: not MQTT) and its topics; the defaults are those
    // of a new MQTT port in the program, seen from the other side.
    std::string mqttBroker;
    std::string mqttSubscribe = "panelyx/panel";
    std::string mqttPublish = "panelyx/device";
    std::string tcp;       // --tcp: the panel's TCP server to connect to, "ADDR:PORT"
    std::string tcpListen; // --tcp-listen: where to wait for the panel's TCP client, "ADDR:PORT"
    double rate = 10;      // value sets (replay: rows without time stamp) per second
    bool demo = false;     // the demo scenario runs (also without --demo when no generator is given)
    std::vector<TGeneratorOption> generators;
    double duration = 0; // seconds, 0: no limit
    uint64_t count = 0;  // value sets, replayed rows or flooded commands; 0: no limit
    bool exitWithParent = false;
    std::string replayFile;
    double speed = 1;
    bool fast = false;
    std::vector<int> columns; // channel of each value column of the replayed file
    int batch = 32;           // commands per datagram in maximum rate mode
    std::vector<int> floodChannels{1};
    int digits = 6; // significant digits of generated numbers
    uint32_t seed = 0;
    bool seeded = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Reads argv into options. Returns false with a one-line reason in error for a bad command line.
bool ParseSimOptions(int argc, char** argv, TSimOptions& options, std::string& error);

// The --help text.
std::string SimHelpText();
