/*
 * Feeds command texts through a terminal's decoder and checks three results: what the channel
 * table stores, which receivers are called, and what the forwarded flag says. The fixture seeds a
 * few channels and registers recorders that read the table back during delivery, so a test can
 * compare both sides of one command. Further tests drive the console, the port filter, manual
 * input, tracing and the monitor through recording sinks. The send tests need both the ports
 * opened and the terminal marked connected before a command goes out.
 */
#include "fake_port.h"
#include "protocol/monitor.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records each delivery with the channel value or text it saw at that moment.
struct TRecordingReceiver : TReceiver {
    // Inside the initializers the names in parentheses are the parameters, not the members they
    // hide. The order vector stays with the test and must outlive the recorder.
    TRecordingReceiver(TTerminal& t, int ch, std::vector<std::string>* order = nullptr, std::string name = {})
        : terminal(t), channel(ch), order(order), name(std::move(name)) {}
    void Calculate() override {
        // A delivery carries no argument, so the number is read from the terminal here. If the
        // decoder delivered before storing, the old value would be recorded.
        values.push_back(terminal.Value(channel));
        // Several recorders can share one vector, which then shows their relative order. Only
        // number deliveries are entered, not texts.
        if (order)
            order->push_back(name);
    }
    void CalculateStr() override { texts.push_back(terminal.Kanal(channel).text); }
    TTerminal& terminal;
    int channel;
    std::vector<std::string>* order;
    std::string name;
    std::vector<double> values;
    std::vector<std::string> texts;
};

// Notes every text, also when it then reports that it did not take it, so a test can separate
// being offered a text from accepting it.
struct TRecordingConsole : TConsoleSink {
    bool TakeConsoleText(std::string_view text) override {
        texts.emplace_back(text);
        // The decoder passes this answer on as its forwarded result for channel 0.
        return takes;
    }
    bool takes = true;
    std::vector<std::string> texts;
};

// Raw characters are joined into one string, so chunk limits are lost. Commands and flags grow
// together: flags[i] belongs to commands[i].
struct TRecordingMonitor : TMonitorSink {
    void MonitorChars(std::string_view chars) override { raw += chars; }
    void MonitorCommand(std::string_view command, bool forwarded) override {
        commands.emplace_back(command);
        flags.push_back(forwarded);
    }
    std::string raw;
    std::vector<std::string> commands;
    std::vector<bool> flags;
};

// Differs from every number the command table expects, so a channel still at 99 was not written,
// while one at 0 would have been.
constexpr double kOld = 99;

class DecoderTest : public ::testing::Test {
protected:
    // The first test calls this again before each of its cases. That works because adding a
    // receiver to a channel a second time changes nothing.
    void SetUp() override {
        // The comma makes both assignments one statement, so each listed channel gets the number
        // and the text.
        for (int ch : {1, 5, 9, 12, 999})
            t.Kanal(ch).value = kOld, t.Kanal(ch).text = "old";
        t.AddReceiver(5, &r5);
        t.AddReceiver(12, &r12);
        t.AddReceiver(9, &r9);
        t.SetConsoleSink(&console);
    }
    // Runs while the terminal, the receivers and the console are still alive, since the fixture's
    // members are destroyed only afterwards.
    void TearDown() override { t.Ports().Clear(); }

    // Without a port no filter applies. The flag starts out true for inactive commands, so a false
    // result there shows that the decoder wrote it.
    bool Decode(std::string_view command, bool active = true, const TPXPort* port = nullptr) {
        bool forwarded = !active; // must be overwritten
        t.Decoder(command, port, forwarded, active);
        return forwarded;
    }

    // Declared before the recorders, which hold a reference to it: it is built first and destroyed
    // last.
    TTerminal t;
    TRecordingReceiver r5{t, 5}, r12{t, 12}, r9{t, 9};
    TRecordingConsole console;
};

TEST_F(DecoderTest, AppliesWellFormedCommandsAndDropsMalformedOnes) {
    const struct {
        const char* command;
        int channel;      // channel that must change, 0 when the command is rejected
        double value;     // expected number ("F")
        // Null or not decides which half of the channel is expected to change; see wantValue and
        // wantText below.
        const char* text; // expected text ("S"), null for numbers
        bool forwarded;
    } cases[] = {
        {"#5F12,3;", 5, 12.3, nullptr, true}, {"#5F12.3;", 5, 12.3, nullptr, true},
        {"#05F1;", 5, 1, nullptr, true},      {"#005F-2e3;", 5, -2000, nullptr, true},
        {"#5F 12 ;", 5, 12, nullptr, true},   {"#999F1;", 999, 1, nullptr, false}, // stored, nobody listens
        {"#005S;", 5, 0, "", true},           {"#12S7F;", 12, 0, "7F", true},
        {"#9SA\rB;", 9, 0, "A\rB", true},     {"#5F1.234,5;", 0, 0, nullptr, false},
        {"#5F;", 0, 0, nullptr, false},       {"#5Fabc;", 0, 0, nullptr, false},
        {"#5Finf;", 0, 0, nullptr, false},    {"#1234F1;", 0, 0, nullptr, false},
        {"#7f1;", 0, 0, nullptr, false},      {"#5s1;", 0, 0, nullptr, false},
        {"#1F2S;", 0, 0, nullptr, false}, // channel 1, "2S" is no number
        {"#A5F1;", 0, 0, nullptr, false},     {"#-5F1;", 0, 0, nullptr, false},
        {"#+5F1;", 0, 0, nullptr, false},     {"#5F1", 0, 0, nullptr, false},
        {"5F1;", 0, 0, nullptr, false},       {"#;", 0, 0, nullptr, false},
        {"#5;", 0, 0, nullptr, false},        {"#", 0, 0, nullptr, false},
        {";", 0, 0, nullptr, false},          {"", 0, 0, nullptr, false},
    };
    for (const auto& c : cases) {
        // Puts 99 and "old" back, so that a change left by the previous case cannot pass for one
        // made by this command.
        SetUp();
        const bool forwarded = Decode(c.command);
        EXPECT_EQ(forwarded, c.forwarded) << c.command;
        // Looks at all seeded channels, not just the target, so a command stored in the wrong
        // place fails too. For a rejected command, channel 0 matches none of them and all must be
        // unchanged.
        for (int ch : {1, 5, 9, 12, 999}) {
            const bool changed = ch == c.channel;
            // A command may touch only its own half: after "#12S7F;" channel 12 must hold the text
            // "7F" and still the number 99.
            const double wantValue = changed && !c.text ? c.value : kOld;
            const std::string wantText = changed && c.text ? c.text : "old";
            EXPECT_DOUBLE_EQ(t.Value(ch), wantValue) << c.command << " channel " << ch;
            EXPECT_EQ(t.Kanal(ch).text, wantText) << c.command << " channel " << ch;
        }
        r5.values.clear(), r5.texts.clear(), r12.texts.clear(), r9.texts.clear();
    }
}

TEST_F(DecoderTest, DeliversToEachReceiverOfTheChannelInListOrder) {
    std::vector<std::string> order;
    // All three write into the same order vector; the one on channel 8 must never show up there.
    TRecordingReceiver a{t, 7, &order, "a"}, b{t, 7, &order, "b"}, other{t, 8, &order, "other"};
    t.AddReceiver(7, &a);
    t.AddReceiver(7, &b);
    t.AddReceiver(8, &other);
    EXPECT_TRUE(Decode("#7F2,5;"));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.values, std::vector<double>{2.5}); // the value is stored before delivery
    EXPECT_TRUE(Decode("#7SHi;"));
    EXPECT_EQ(b.texts, std::vector<std::string>{"Hi"});
    EXPECT_TRUE(other.values.empty());
    EXPECT_TRUE(other.texts.empty());
}

TEST_F(DecoderTest, InactiveCommandsStoreButDeliverNothing) {
    // The value 7 is stored although r5 hears nothing, so the next active reader of the channel
    // sees the newer number.
    EXPECT_FALSE(Decode("#5F7;", false));
    EXPECT_DOUBLE_EQ(t.Value(5), 7);
    EXPECT_TRUE(r5.values.empty());
    EXPECT_FALSE(Decode("#5SText;", false));
    EXPECT_EQ(t.Kanal(5).text, "Text");
    EXPECT_TRUE(r5.texts.empty());
}

TEST_F(DecoderTest, ChannelZeroGoesToTheConsoleAndIsNeverStored) {
    // SetUp does not seed channel 0. Known contents here make a stray store visible in the checks
    // below.
    t.Kanal(0).value = 0;
    t.Kanal(0).text.clear();
    EXPECT_TRUE(Decode("#0SHello;"));
    EXPECT_TRUE(Decode("#000F12,3;"));
    EXPECT_TRUE(Decode("#0S;", false)); // inactive texts still reach the console
    // The sink gets the command without its "#", channel digits and ";", but with the type letter.
    // "#000F12,3;" arrives as "F12,3", the comma left as it was.
    EXPECT_EQ(console.texts, (std::vector<std::string>{"SHello", "F12,3", "S"}));
    EXPECT_DOUBLE_EQ(t.Value(0), 0);
    EXPECT_EQ(t.Kanal(0).text, "");

    // A sink that declines and no sink at all give the same result: not forwarded.
    console.takes = false;
    EXPECT_FALSE(Decode("#0SIgnored;"));
    t.SetConsoleSink(nullptr);
    EXPECT_FALSE(Decode("#0SNobody;"));
}

TEST_F(DecoderTest, PortFilterAppliesFromChannel50Up) {
    TFakePort port(t);
    port.filterActive = true;
    port.lowerBound = 100;
    port.upperBound = 200;
    const struct {
        int channel;
        // Both bounds belong to the range, so 100 and 200 pass while 99 and 201 do not. 49 and 1
        // pass although they lie outside it, because the filter starts at channel 50.
        bool passes;
    } cases[] = {{150, true},  {100, true}, {200, true}, {99, false},
                 {201, false}, {50, false}, {49, true},  {1, true}};
    for (const auto& c : cases) {
        t.Kanal(c.channel).value = kOld;
        const std::string cmd = "#" + std::to_string(c.channel) + "F1;";
        Decode(cmd, true, &port);
        EXPECT_DOUBLE_EQ(t.Value(c.channel), c.passes ? 1 : kOld) << cmd;
        // The same channel without a port must always take the value, which proves that a 99 above
        // came from the filter and not from the channel.
        Decode("#" + std::to_string(c.channel) + "F2;"); // no port: no filter
        EXPECT_DOUBLE_EQ(t.Value(c.channel), 2) << cmd;
    }
    EXPECT_TRUE(Decode("#0SX;", true, &port)); // channel 0 is a broadcast channel

    port.lowerBound = 200; // reversed bounds admit nothing from 50 up
    port.upperBound = 100;
    t.Kanal(150).value = kOld;
    Decode("#150F1;", true, &port);
    EXPECT_DOUBLE_EQ(t.Value(150), kOld);

    // The bounds are still reversed here; with the filter off they no longer matter.
    port.filterActive = false;
    Decode("#150F1;", true, &port);
    EXPECT_DOUBLE_EQ(t.Value(150), 1);
}

TEST_F(DecoderTest, ManualReceiveTakesTheTextFromItsFirstHash) {
    bool forwarded = false;
    t.ManualReceive("#5F10;", forwarded);
    EXPECT_TRUE(forwarded);
    EXPECT_EQ(r5.values, std::vector<double>{10});

    // A slash directly before the "#" makes the command inactive: 11 is stored, but r5 still has
    // just its first delivery.
    t.ManualReceive("/#5F11;", forwarded);
    EXPECT_FALSE(forwarded);
    EXPECT_DOUBLE_EQ(t.Value(5), 11);
    EXPECT_EQ(r5.values.size(), 1u);

    // The blank between slash and "#" breaks that rule, so this command is active; "x/#" below is
    // inactive again.
    t.ManualReceive("abc/ #5F12;", forwarded);
    EXPECT_TRUE(forwarded);
    t.ManualReceive("x/#5F13;", forwarded);
    EXPECT_FALSE(forwarded);
    EXPECT_DOUBLE_EQ(t.Value(5), 13);

    // Without a "#" there is no command at all, and channel 5 keeps 13.
    t.ManualReceive("5F14;", forwarded);
    EXPECT_FALSE(forwarded);
    EXPECT_DOUBLE_EQ(t.Value(5), 13);

    // Cut to 255 characters from the "#": a 255-character command passes, a longer one loses
    // its ";".
    const std::string ok255 = "#9S" + std::string(251, 'x') + ";";
    // The command is 3 + 251 + 1 = 255 characters. The leading "zz" makes the input 257 long and
    // shows that counting starts at the "#".
    t.ManualReceive("zz" + ok255, forwarded);
    EXPECT_EQ(t.Kanal(9).text, std::string(251, 'x'));
    // Here 3 + 252 + 1 = 256, so the cut removes the ";" and the decoder rejects the rest. Channel
    // 9 keeps the text from before.
    t.ManualReceive("#9S" + std::string(252, 'y') + ";", forwarded);
    EXPECT_FALSE(forwarded);
    EXPECT_EQ(t.Kanal(9).text, std::string(251, 'x'));
}

TEST_F(DecoderTest, TracesEachInstructionOnlyWithASink) {
    std::vector<std::string> lines;
    SetTraceSink([&](std::string_view line) { lines.emplace_back(line); });
    Decode("#5F1;");
    // The sink refers to the local vector, so it has to be removed before the test returns.
    SetTraceSink({});
    Decode("#5F2;");
    EXPECT_EQ(lines, std::vector<std::string>{"Decoder:Instruction=#5F1;"});
}

// Sends only while connected, through the ports that admit the channel, under the decoder lock.
class LockProbePort : public TFakePort {
public:
    using TFakePort::TFakePort;
    // The lock is recursive, so the sending thread could always take it again. Only another thread
    // can tell whether it is held.
    void Send(std::string_view command) override {
        TFakePort::Send(command);
        std::thread probe([this] {
            // Must not block: the sender waits for this thread while it may hold the lock, and a
            // plain lock() would hang both.
            lockFree = Terminal().Lock().try_lock();
            if (lockFree)
                Terminal().Lock().unlock();
        });
        // Joining before the return lets the test read lockFree without further synchronisation.
        probe.join();
    }
    bool lockFree = false;
};

TEST_F(DecoderTest, SendsOnlyWhileConnectedAndUnderTheLock) {
    auto* port = new LockProbePort(t);
    // Starts as true so that the refused send has to clear it.
    bool sent = true;
    t.SendCommand(5, "#5F1;", sent);
    EXPECT_FALSE(sent);

    ASSERT_TRUE(t.Ports().ConnectAll());
    t.SetConnected(true);
    t.SendCommand(5, "#5F1;", sent);
    EXPECT_TRUE(sent);
    EXPECT_FALSE(port->lockFree);
    t.SendCommandNoLock(5, "#5F2;", sent);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(port->lockFree);
    EXPECT_EQ(port->sent, (std::vector<std::string>{"#5F1;", "#5F2;"}));

    // The third command is reported as unsent, and the port's record stays at two entries.
    t.SetConnected(false);
    t.SendCommandNoLock(5, "#5F3;", sent);
    EXPECT_FALSE(sent);
    EXPECT_EQ(port->sent.size(), 2u);
}

// The in/out instrument sends from inside a delivery; the recursive lock allows either call.
struct TForwardingReceiver : TReceiver {
    explicit TForwardingReceiver(TTerminal& t) : terminal(t) {}
    // Runs inside the decoder, whose thread already holds the lock, so SendCommand takes it a
    // second time.
    void Calculate() override {
        bool sent = false;
        terminal.SendCommand(60, "#60F1;", sent);
        terminal.SendCommandNoLock(61, "#61F1;", sent);
    }
    void CalculateStr() override {}
    TTerminal& terminal;
};

TEST_F(DecoderTest, ReceiversMaySendFromTheirDelivery) {
    auto* port = new TFakePort(t);
    ASSERT_TRUE(t.Ports().ConnectAll());
    t.SetConnected(true);
    TForwardingReceiver fwd(t);
    t.AddReceiver(3, &fwd);
    EXPECT_TRUE(Decode("#3F1;"));
    EXPECT_EQ(port->sent, (std::vector<std::string>{"#60F1;", "#61F1;"}));
}

TEST_F(DecoderTest, MonitoredPortShowsCommandsInApostrophes) {
    TRecordingMonitor monitor;
    t.SetMonitorSink(&monitor);
    auto* a = new TFakePort(t, "A");
    auto* b = new TFakePort(t, "B");
    b->filterActive = true;
    b->lowerBound = 100;
    b->upperBound = 199;

    a->MonitorRaw("ab");
    EXPECT_TRUE(a->HandleCommand("#5F1;", true)); // nothing is monitored yet
    EXPECT_TRUE(monitor.commands.empty());

    // Ports count from 1 in the order of their creation, so 2 is B. The "ab" sent through A right
    // after must not appear in the raw text.
    t.Ports().SelectMonitor(2);
    a->MonitorRaw("ab");
    b->MonitorRaw("#60F1;");
    // The monitor shows the command before or despite the filter: it is listed with a false flag,
    // while channel 60 stays at 0.
    EXPECT_FALSE(b->HandleCommand("#60F1;", true)); // dropped by B's filter
    EXPECT_TRUE(b->HandleCommand("#5F2;", true));
    EXPECT_FALSE(b->HandleCommand("#5F3;", false));
    EXPECT_EQ(monitor.raw, "#60F1;");
    EXPECT_EQ(monitor.commands, (std::vector<std::string>{"'#60F1;'", "'#5F2;'", "'#5F3;'"}));
    EXPECT_EQ(monitor.flags, (std::vector<bool>{false, true, false}));
    EXPECT_DOUBLE_EQ(t.Value(5), 3);
    EXPECT_DOUBLE_EQ(t.Value(60), 0);

    // A command of the full 255 characters must be shown uncut, 257 with both apostrophes.
    const std::string max = "#9S" + std::string(251, 'x') + ";";
    b->HandleCommand(max, true);
    EXPECT_EQ(monitor.commands.back(), "'" + max + "'");
    // The monitor is a local of this test and is gone before TearDown clears the ports, so it is
    // detached first.
    t.SetMonitorSink(nullptr);
}

TEST(ChannelTable, ListsAndValuesFollowTheirOwnRules) {
    TTerminal t;
    struct TNull : TReceiver {
        void Calculate() override {}
        void CalculateStr() override {}
    } x, y;
    t.AddReceiver(4, &x);
    // Receivers are kept once per channel, in the order they were added. Output users, below, are
    // entered as often as they are added.
    t.AddReceiver(4, &x);
    t.AddReceiver(4, &y);
    EXPECT_EQ(t.Kanal(4).receivers, (TPtrList{&x, &y}));
    t.AddOutputUser(4, &x);
    t.AddOutputUser(4, &x);
    EXPECT_EQ(t.Kanal(4).outputUsers.size(), 2u);

    // Values survive the rebuild of the lists by a compile pass.
    bool forwarded = false;
    t.Decoder("#4F8;", nullptr, forwarded, true);
    t.Decoder("#4SEight;", nullptr, forwarded, true);
    t.ClearReceivers();
    t.ClearOutputUsers();
    EXPECT_TRUE(t.Kanal(4).receivers.empty());
    EXPECT_TRUE(t.Kanal(4).outputUsers.empty());
    EXPECT_DOUBLE_EQ(t.Value(4), 8);
    EXPECT_EQ(t.Kanal(4).text, "Eight");
    // The receivers are gone, so an active and well-formed command now reports false.
    t.Decoder("#4F9;", nullptr, forwarded, true);
    EXPECT_FALSE(forwarded);
}

} // namespace
