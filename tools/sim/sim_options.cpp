/*
 * Turns the command line into a TSimOptions and holds the help text. Two tables map option names
 * to small functions, one for options with a value and one for plain flags; the argument loop
 * looks up each name, runs its function and gives up at the first failure. The functions rely on
 * strict parsers that accept a whole string or reject it. Rules between options are tested after
 * the loop, so they do not depend on the order of the arguments, and the demo scenario is switched
 * on last, when live mode has no generator.
 */
#include "sim_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace {

// Takes the text only if the number uses all of it: "2.5" passes, while "2.5x" leaves an x behind
// and fails. Infinite values and NaN are refused, so the range checks of the callers deal with
// ordinary numbers only.
bool ToDouble(const std::string& text, double& value) {
    if (text.empty())
        return false;
    std::istringstream in(text);
    // The classic locale keeps the point as the decimal sign, whatever the user's locale says.
    in.imbue(std::locale::classic());
    in >> value;
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
}

// from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail, as do "5x" and a
// number too large for long long.
bool ToInt(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// Channels run from 0 to 999. The output is written only on success, so a failed call leaves the
// caller's value as it was.
bool ToChannel(const std::string& text, int& channel) {
    long long v = 0;
    if (!ToInt(text, v) || v < 0 || v > 999)
        return false;
    channel = int(v);
    return true;
}

// An empty text gives no parts at all, while empty parts between separators are kept: "1,,2" gives
// three.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    // getline reports no empty part after a final separator. Adding it here makes "1,2," three
    // parts, so a channel list with a stray comma is refused instead of quietly accepted.
    if (!text.empty() && text.back() == sep)
        parts.emplace_back();
    return parts;
}

// Clears the list first, so an option given twice replaces its earlier list instead of extending
// it. Order and duplicates are kept. After a failure the list holds the channels read so far, and
// the caller must not use it.
bool ToChannelList(const std::string& text, std::vector<int>& channels) {
    channels.clear();
    for (const std::string& p : Split(text, ',')) {
        int ch = 0;
        if (!ToChannel(p, ch))
            return false;
        channels.push_back(ch);
    }
    return !channels.empty();
}

// "CH[:A[:B]]" for the numeric generators, "CH[:WORD,WORD,...]" for the text generator.
bool ToGenerator(TGeneratorKind kind, const std::string& text, TGeneratorOption& generator) {
    // Starts from a fresh generator, so nothing is left over from an earlier use of the caller's
    // variable.
    generator = TGeneratorOption{};
    generator.kind = kind;
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.empty() || !ToChannel(parts[0], generator.channel))
        return false;
    // The numeric kinds get their defaults here, and the parts given in the text overwrite them
    // below. For sine and ramp a is the period in seconds and b the amplitude or top; for a walk a
    // is the start value and b the largest step.
    switch (kind) {
    case TGeneratorKind::Sine:
        generator.a = 10, generator.b = 100;
        break;
    case TGeneratorKind::Ramp:
        generator.a = 10, generator.b = 100;
        break;
    case TGeneratorKind::Walk:
        generator.a = 0, generator.b = 1;
        break;
    case TGeneratorKind::Counter:
        // A counter has no settings, so anything after the channel, as in "8:1", is an error.
        return parts.size() == 1;
    case TGeneratorKind::Text:
        // A third part means that a word contains a colon, which this syntax cannot express.
        if (parts.size() > 2)
            return false;
        generator.texts =
            parts.size() == 2 ? Split(parts[1], ',') : std::vector<std::string>{"OK", "BUSY", "IDLE", "WARN"};
        // On the wire "#" begins a command and ";" ends it, so a word with either of them would
        // break the command that carries it.
        for (const std::string& t : generator.texts)
            if (t.find_first_of("#;") != std::string::npos)
                return false;
        // "25:" leaves an empty word list and is refused here. TSimDevice relies on this, because
        // it takes the second modulo the number of words.
        return !generator.texts.empty();
    }
    if (parts.size() > 3)
        return false;
    // "5:2:50" sets a = 2 and b = 50. A part cannot be skipped: "5::50" fails, because an empty
    // text is not a number.
    if (parts.size() > 1 && !ToDouble(parts[1], generator.a))
        return false;
    if (parts.size() > 2 && !ToDouble(parts[2], generator.b))
        return false;
    // Sine and ramp divide by their period.
    return kind == TGeneratorKind::Walk || generator.a > 0;
}

} // namespace

// On false, error holds the reason and o may be partly filled. After --help or --version it
// returns true without the checks at the end, so the caller must look at those two flags before it
// uses anything else.
bool ParseSimOptions(int argc, char** argv, TSimOptions& o, std::string& error) {
    // These flags remember that an option was named. The value alone would not show it, because a
    // user may give exactly the default.
    bool speedGiven = false;
    bool columnsGiven = false;
    bool batchGiven = false;
    bool channelsGiven = false;
    bool localGiven = false;
    bool peerGiven = false;
    bool mqttTopicGiven = false;
    using TTake = std::function<bool(const std::string&)>;
    // Makes the table entry for one kind of generator. Each successful use appends, so the same
    // option may be repeated and the generators run in the order given. The inner function keeps a
    // reference to o, which is fine because the tables live no longer than this call.
    const auto addGenerator = [&o](TGeneratorKind kind) {
        return [&o, kind](const std::string& v) {
            TGeneratorOption generator;
            if (!ToGenerator(kind, v, generator))
                return false;
            o.generators.push_back(generator);
            return true;
        };
    };
    // Options that take a value.
    const std::map<std::string, TTake> valued{
        {"--local", [&](const std::string& v) { return localGiven = true, o.local = v, !v.empty(); }},
        {"--peer", [&](const std::string& v) { return peerGiven = true, o.peer = v, !v.empty(); }},
        {"--tcp", [&](const std::string& v) { return o.tcp = v, !v.empty(); }},
        {"--tcp-listen",
         [&](const std::string& v) {
             // A port alone listens on loopback.
             o.tcpListen = v.find(':') == std::string::npos ? "127.0.0.1:" + v : v;
             return !v.empty();
         }},
        {"--mqtt", [&](const std::string& v) { return o.mqttBroker = v, !v.empty(); }},
        {"--mqtt-sub",
         [&](const std::string& v) { return mqttTopicGiven = true, o.mqttSubscribe = v, !v.empty(); }},
        {"--mqtt-pub",
         [&](const std::string& v) { return mqttTopicGiven = true, o.mqttPublish = v, !v.empty(); }},
        {"--rate",
         [&](const std::string& v) { return ToDouble(v, o.rate) && o.rate > 0 && o.rate <= 100000; }},
        {"--duration", [&](const std::string& v) { return ToDouble(v, o.duration) && o.duration > 0; }},
        {"--count",
         [&](const std::string& v) {
             // The sign is checked before the cast, so "-1" cannot become a huge count. The final
             // true makes the assignment count as success, whatever value was stored.
             long long n = 0;
             return ToInt(v, n) && n > 0 && (o.count = uint64_t(n), true);
         }},
        {"--replay",
         [&](const std::string& v) { return o.mode = TSimMode::Replay, o.replayFile = v, !v.empty(); }},
        {"--speed",
         [&](const std::string& v) { return speedGiven = true, ToDouble(v, o.speed) && o.speed > 0; }},
        {"--columns", [&](const std::string& v) { return columnsGiven = true, ToChannelList(v, o.columns); }},
        {"--batch",
         [&](const std::string& v) {
             long long n = 0;
             return batchGiven = true, ToInt(v, n) && n >= 1 && n <= 1000 && (o.batch = int(n), true);
         }},
        {"--channels",
         [&](const std::string& v) { return channelsGiven = true, ToChannelList(v, o.floodChannels); }},
        {"--digits",
         [&](const std::string& v) {
             // The upper limit of 15 is the same number of digits that TCommandBatch::ExactNumber
             // asks for.
             long long n = 0;
             return ToInt(v, n) && n >= 1 && n <= 15 && (o.digits = int(n), true);
         }},
        {"--seed",
         [&](const std::string& v) {
             // Read as long long, because seeds go up to 4294967295. seeded is kept apart from the
             // value, since 0 is a valid seed too.
             long long n = 0;
             return ToInt(v, n) && n >= 0 && n <= 0xffffffffLL && (o.seed = uint32_t(n), o.seeded = true);
         }},
        {"--sine", addGenerator(TGeneratorKind::Sine)},
        {"--ramp", addGenerator(TGeneratorKind::Ramp)},
        {"--counter", addGenerator(TGeneratorKind::Counter)},
        {"--walk", addGenerator(TGeneratorKind::Walk)},
        {"--text", addGenerator(TGeneratorKind::Text)},
    };
    // Flags take no value. "--pty=1" is therefore not matched here, falls through to the table of
    // valued options and ends as an unknown option.
    const std::map<std::string, std::function<void()>> flags{
        {"--pty", [&] { o.pty = true; }},
        {"--demo", [&] { o.demo = true; }},
        {"--fast", [&] { o.fast = true; }},
        {"--max-rate", [&] { o.mode = TSimMode::MaxRate; }},
        {"--exit-with-parent", [&] { o.exitWithParent = true; }},
        {"--verbose", [&] { o.verbose = true; }},
        {"--help", [&] { o.help = true; }},
        {"-h", [&] { o.help = true; }},
        {"--version", [&] { o.version = true; }},
        {"-v", [&] { o.version = true; }},
    };
    // Both options write o.mode and the later one wins, so the mode alone could not show that both
    // were given.
    bool replay = false;
    bool maxRate = false;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first "=", so the value itself may contain more of them. Only names with
        // two dashes are split; any other argument is looked up whole.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        if (auto f = flags.find(name); f != flags.end() && !inlineValue) {
            f->second();
            // The help and the version answer at once, whatever follows, as in the program.
            if (o.help || o.version)
                return true;
            maxRate |= name == "--max-rate";
            continue;
        }
        const auto v = valued.find(name);
        if (v == valued.end()) {
            // Quotes the argument as typed, including a value after "=", because name has been cut
            // by now.
            error = "unknown option " + std::string(argv[i]);
            return false;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like and steps over it. In "--rate --demo"
            // the second word becomes the value and is refused as a number, and a value that
            // starts with a minus sign needs no special form.
            value = argv[++i];
        }
        // The option's function both checks and stores the value, so a value out of range, such as
        // --digits 16, ends here just like one that cannot be read.
        if (!v->second(value)) {
            error = "bad value for " + name + ": \"" + value + "\"";
            return false;
        }
        replay |= name == "--replay";
    }
    if (replay && maxRate) {
        error = "--replay and --max-rate cannot be combined";
        return false;
    }
    if (maxRate)
        o.mode = TSimMode::MaxRate;
    // UDP is not counted, because it is what remains when none of these is given.
    const int links = int(o.pty) + int(!o.tcp.empty()) + int(!o.tcpListen.empty());
    if (links > 1) {
        error = "give one of --pty, --tcp and --tcp-listen";
        return false;
    }
    // Asks the flags and not the strings, because both UDP addresses have defaults.
    if (links > 0 && (localGiven || peerGiven)) {
        error = "--local and --peer are for UDP, not with --pty, --tcp or --tcp-listen";
        return false;
    }
    if (!o.mqttBroker.empty() && (o.pty || localGiven || peerGiven)) {
        error = "--mqtt is a connection of its own, not with --pty, --local or --peer";
        return false;
    }
    if (o.mqttBroker.empty() && mqttTopicGiven) {
        error = "--mqtt-sub and --mqtt-pub belong to --mqtt";
        return false;
    }
    // Runs after the loop, so --speed may stand before --replay on the command line.
    if (o.mode != TSimMode::Replay && (speedGiven || o.fast || columnsGiven)) {
        error = "--speed, --fast and --columns belong to --replay";
        return false;
    }
    if (speedGiven && o.fast) {
        error = "give either --speed or --fast";
        return false;
    }
    if (o.mode != TSimMode::MaxRate && (batchGiven || channelsGiven)) {
        error = "--batch and --channels belong to --max-rate";
        return false;
    }
    // The parsers accept only values above 0 for both options, so 0 means that the option was not
    // given. Without either limit the run would have no end of its own.
    if (o.mode == TSimMode::MaxRate && o.count == 0 && o.duration == 0) {
        error = "--max-rate needs --count N or --duration S";
        return false;
    }
    // Replay and maximum rate have their own source of values, so a generator there is reported
    // instead of being ignored.
    if (o.mode != TSimMode::Live && (o.demo || !o.generators.empty())) {
        error = "value generators and --demo belong to the live mode, not to --replay or --max-rate";
        return false;
    }
    // Makes sure live mode has something to send. With "--walk 30" alone the demo stays off; with
    // "--demo --walk 30:20:0.5" both run.
    if (o.mode == TSimMode::Live && o.generators.empty())
        o.demo = true;
    return true;
}

// The ranges and defaults named here are plain text that nothing ties to the code, so change them
// together with the checks in ParseSimOptions and the defaults in ToGenerator. The text is a raw
// string: quotes and line ends print as they stand, but a closing parenthesis directly followed by
// a double quote would end it.
std::string SimHelpText() {
    return R"(panelyx-sim: a device that talks to Panelyx with "#<channel>F<number>;" and
"#<channel>S<text>;" commands, over UDP or TCP on loopback, over a pseudo-terminal or through an
MQTT broker.

Usage: panelyx-sim [connection] [values] [limits]
       panelyx-sim [connection] --replay FILE [--speed X | --fast] [--columns CH,CH,...]
       panelyx-sim [connection] --max-rate (--count N | --duration S) [--batch N] [--channels CH,...]

Connection (UDP is the default):
  --local ADDR:PORT    address and port to receive on (default 127.0.0.1:15006)
  --peer ADDR:PORT     where to send; only datagrams from there are taken (default 127.0.0.1:15005,
                       the port of the demo project). IPv6: --peer [::1]:15005
  --pty                open a pseudo-terminal instead and print "Serial device: /dev/pts/N";
                       point the program's serial port at that path (raw mode, any baud rate)
  --tcp ADDR:PORT      connect to the program's TCP server port there (IPv6: [::1]:15007) and
                       print "TCP ADDR:PORT"; the run ends when the program closes the connection
  --tcp-listen [ADDR:]PORT
                       wait for the program's TCP client port there (ADDR defaults to 127.0.0.1,
                       port 0 lets the kernel choose) and print "TCP listening on ADDR:PORT". One
                       program at a time; when it disconnects the simulator waits for the next.
                       Values made while no program is connected are counted as not taken.
  --mqtt HOST:PORT     be an MQTT device of the broker at HOST:PORT instead (e.g. 127.0.0.1:1883);
                       each message carries whole commands and is read on its own
  --mqtt-sub TOPIC     the topic the panel publishes to (default panelyx/panel)
  --mqtt-pub TOPIC     the topic to publish the device's commands to (default panelyx/device);
                       both defaults match a new MQTT port of the program

Live values (the default mode):
  --rate HZ            value sets per second (default 10)
  --demo               the demo scenario (on by default when no generator is given):
                         1 tank level cm 0..200 (pump fills ~4 cm/s, drain ~1.5 cm/s)
                         2 temperature 20..30 C   3 flow l/min while pumping   4 counter +1/s
                         5 sine, 6 shifted sine (a Lissajous pair)   7 ramp 0..100 in 10 s
                        20 pump state 0/1   22 set-point echo   25 status text   26 text echo
  --sine CH[:PERIOD[:AMPLITUDE]]   sine wave (default period 10 s, amplitude 100)
  --ramp CH[:PERIOD[:TOP]]         sawtooth from 0 to TOP in PERIOD s (default 10 s, 100)
  --counter CH                     0, 1, 2, ... one step per value set
  --walk CH[:START[:STEP]]         random walk from START, steps up to +-STEP (default 0, 1)
  --text CH[:WORD,WORD,...]        status text, the next word every second
                                   (default OK,BUSY,IDLE,WARN)
                       Generators may be repeated; with any of them the demo scenario is off
                       unless --demo is given too.
  --digits N           significant digits of generated numbers (1..15, default 6)
  --seed N             seed of the noise and random walks (default: a random seed)

The device answers the panel as simple firmware does, in every mode:
  #10F0; / #10F1; / #10F2;  pump off / on / auto (auto: on below set-point - 10, off above
                            set-point); the pump state is answered on channel 20 at once
  #12F<cm>;                 set-point, echoed on channel 22 ("#12F150;" -> "#22F150;")
  #13S<text>;               text, echoed on channel 26
  --verbose            print every received command

Replay of a file written by the program's file recorder:
  --replay FILE        send the file's rows again, each column's value on its channel, at the
                       recorded pace (rows without time stamps: --rate rows per second)
  --speed X            X times faster than recorded (0.5 = half speed)
  --fast               as fast as possible
  --columns CH,CH,...  the channel of each value column, in file order. The recorder's file does
                       not name channels, so without this option the columns go to channels
                       1, 2, 3, ... The running number and time stamp columns are recognised
                       by their look (with --columns, by the number of fields, which settles
                       value columns that look like time stamps); "sep=;" files and
                       "--- date time ---" lines are understood.
                       Empty fields are skipped; fields that are numbers are sent as numbers,
                       others as texts.

Maximum rate (a traffic source for benchmarks):
  --max-rate           send numeric commands "#CH F<n>;" (n = 1, 2, 3, ...) as fast as possible
                       and print the achieved rate at the end; needs --count or --duration
  --batch N            commands per datagram (1..1000, default 32; never more than 1472 bytes);
                       over a pty the commands go out as fast as the pty takes them
  --channels CH,...    channels to cycle through (default 1)

Limits and ending:
  --duration S         end after S seconds
  --count N            end after N value sets, N replayed rows, or N commands (--max-rate)
  --exit-with-parent   end when the process that started the simulator ends
  Ctrl+C or SIGTERM end the simulator cleanly. At the end one line tells how many commands were
  sent and received.
  -h, --help           this text
  -v, --version        the version

Examples:
  panelyx-sim                                   demo values at 10 Hz to the demo project
  panelyx-sim --rate 50 --duration 60           50 value sets a second for a minute
  panelyx-sim --sine 5:2:50 --ramp 7 --counter 8 --text 25:RUN,STOP
  panelyx-sim --demo --walk 30:20:0.5           demo scenario plus a random walk on channel 30
  panelyx-sim --pty                             serial device; then choose the printed path
  panelyx-sim --tcp-listen 15007                a TCP device for the program's TCP client port
  panelyx-sim --tcp 127.0.0.1:15007             a device that connects to the program's TCP server
  panelyx-sim --mqtt 127.0.0.1:1883             MQTT device through a broker on this machine
  panelyx-sim --replay record.dat --columns 1,2,25 --speed 4
  panelyx-sim --peer 127.0.0.1:16005 --max-rate --count 1000000 --batch 64
)";
}
