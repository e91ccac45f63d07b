// The MQTT port against a real mosquitto broker on a free loopback port; a libmosquitto client
// plays the device.
#include "mqtt/mqtt_broker.h"
#include "mqtt/mqtt_device.h"
#include "protocol/fake_port.h"
#include "protocol/mqtt_port.h"
#include "protocol/real_port_fixtures.h"
#include "protocol/receive_scan.h"
#include "protocol/tcp_peers.h"
#include "protocol/trace.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

using Seen = std::vector<std::string>;
using Step = TPXPort::TFaultStep;

// Can be called again on a disconnected port, so one port object can try several brokers in turn.
void PointAt(TMQTTPort& port, int brokerPort) {
    port.host = "127.0.0.1";
    port.port = brokerPort;
}

// Collects trace lines from every thread.
class TTraceLines {
public:
    // The sink is shared by the whole process and refers to this object, so only one collector
    // should exist at a time.
    TTraceLines() {
        SetTraceSink([this](std::string_view s) {
            std::lock_guard<std::mutex> g(lock_);
            lines_.emplace_back(s);
        });
    }
    // Without this, a later trace line would be written into a destroyed object.
    ~TTraceLines() { SetTraceSink(nullptr); }
    // Hands out a copy made under the lock, so the caller can walk through it while other threads
    // go on tracing.
    Seen Lines() const {
        std::lock_guard<std::mutex> g(lock_);
        return lines_;
    }

private:
    mutable std::mutex lock_;
    Seen lines_;
};

class MqttPortTest : public RealPortTest {
protected:
    void SetUp() override {
        RealPortTest::SetUp();
        REQUIRE_MQTT_BROKER(broker);
        PointAt(port, broker.Port());
    }
    // Ends the connection first, while the terminal and the broker it uses still exist. It also
    // runs after a test that stopped early at a failed assertion.
    void TearDown() override {
        port.Disconnect();
        RealPortTest::TearDown();
    }
    // A failed assertion leaves only this helper, not the calling test: receiving is then not
    // started, but the test goes on.
    void Open() {
        ASSERT_TRUE(port.Connect()) << static_cast<int>(port.LastFault().step) << " "
                                    << port.LastFault().detail;
        port.StartReceiving();
    }
    // Publishes on the port's subscribe topic and waits until a marker after it is decoded.
    void FromDevice(const std::string& payload) { device->Publish(port.subscribeTopic, payload); }
    // The marker takes the same route as the messages before it. Without waiting for it, a check
    // that nothing was delivered could pass merely because the message was still on its way.
    void Sync() {
        SyncThrough([&](const std::string& c) { FromDevice(c); });
    }

    TMqttBroker broker;
    // Created by each test, because the topic it listens on differs.
    std::unique_ptr<TMqttDevice> device;
    TMQTTPort port{terminal};
};

TEST_F(MqttPortTest, CutsMessagesIntoCommandsNeverAcrossMessages) {
    const struct {
        const char* what;
        // Joining "#1F1;#2F" and "2;" would wrongly give channel 2 the value 2, so that case
        // expects nothing there. In the last case the overlong text also takes the valid "#2F9;"
        // behind it along, and channel 2 sees only the 2 from before.
        std::vector<std::string> messages;
        Seen ch1, ch2;
    } cases[] = {
        {"several per message", {"#1F1;#2F2;#1F3;"}, {"F:1", "F:3"}, {"F:2"}},
        {"incomplete tail dropped, not joined", {"#1F1;#2F", "2;"}, {"F:1"}, {}},
        {"tail then a fresh message", {"#2F7", "#2F8;"}, {}, {"F:8"}},
        {"noise and text", {"x#1F-1,5;y#2Sab c;"}, {"F:-1.5"}, {"S:ab c"}},
        {"too long drops the rest", {"#2F2;#1S" + std::string(300, 'a') + ";#2F9;"}, {}, {"F:2"}},
    };
    device = std::make_unique<TMqttDevice>(broker.Port(), "");
    ASSERT_TRUE(device->Ready());
    Open();
    MonitorPort(port);
    terminal.SetMonitorSink(&monitor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with fresh recorders, so the lists below hold this case's deliveries
        // only.
        recorders.clear();
        TChannelRecorder& ch1 = Record(1);
        TChannelRecorder& ch2 = Record(2);
        for (const std::string& m : c.messages)
            FromDevice(m);
        Sync();
        EXPECT_EQ(ch1.Seen(), c.ch1);
        EXPECT_EQ(ch2.Seen(), c.ch2);
    }
    // The terminal page sees each message's characters, closed by a boundary mark.
    EXPECT_NE(monitor.Chars().find("#1F1;#2F2;#1F3;|"), std::string::npos) << monitor.Chars();
    // The table publishes 1 + 2 + 2 + 1 + 1 = 7 messages. The markers from Sync come on top, hence
    // a lower bound.
    EXPECT_GE(port.MessagesReceived(), 7u);
}

TEST_F(MqttPortTest, EachCommandIsOneMessageOnThePublishTopicAtEitherQos) {
    device = std::make_unique<TMqttDevice>(broker.Port(), port.publishTopic);
    ASSERT_TRUE(device->Ready());
    for (int qos : {0, 1}) {
        SCOPED_TRACE(qos);
        // Set while the port is disconnected, so each round connects with its own level.
        port.qos = qos;
        Open();
        // The device keeps its messages over both rounds: the count is 0 in the first and 2 in the
        // second. The comparison below skips that many.
        const size_t before = device->Messages().size();
        port.Send("#10F1;");
        port.Send("#13SHallo Welt;");
        Seen got = device->Messages(before + 2);
        EXPECT_EQ(Seen(got.begin() + static_cast<long>(before), got.end()),
                  (Seen{"#10F1;", "#13SHallo Welt;"}));
        port.Disconnect();
    }
    port.Send("#10F2;"); // disconnected: nothing goes out, nothing breaks
    // Asks for a fifth message that must not come, so the short time limit runs out. Two rounds of
    // two commands leave 4.
    EXPECT_EQ(device->Messages(5, std::chrono::milliseconds(100)).size(), 4u);
}

// Filter 100..199 on the port: the same rule for what it sends and what it hears.
TEST_F(MqttPortTest, ChannelFilterAppliesBothWays) {
    device = std::make_unique<TMqttDevice>(broker.Port(), port.publishTopic);
    ASSERT_TRUE(device->Ready());
    port.filterActive = true;
    port.lowerBound = 100;
    port.upperBound = 199;
    Open();
    // 150 and 100 lie within the bounds and 20 is below the filtered range, so these three go out.
    // 60 and 200 are held back.
    for (int channel : {150, 60, 20, 200, 100}) {
        bool sent = false;
        terminal.SendCommand(channel, "#" + std::to_string(channel) + "F1;", sent);
    }
    EXPECT_EQ(device->Messages(3), (Seen{"#150F1;", "#20F1;", "#100F1;"}));
    TChannelRecorder& r60 = Record(60);
    TChannelRecorder& r150 = Record(150);
    // Both commands travel in one message, which shows that a filtered command does not stop the
    // one behind it.
    FromDevice("#60F5;#150F6;");
    Sync();
    EXPECT_EQ(r60.Seen(), Seen{});
    EXPECT_EQ(r150.Seen(), Seen{"F:6"});
}

// Records, for each delivery on channel 1, the value and the decoder lock's take at that moment.
class TTakeRecorder : public TReceiver {
public:
    // Registers itself on channel 1, so creating it is enough to start recording.
    explicit TTakeRecorder(TTerminal& terminal) : terminal_(terminal) { terminal.AddReceiver(1, this); }
    void Calculate() override {
        std::lock_guard<std::mutex> g(lock_);
        values_.push_back(terminal_.Value(1));
        // Deliveries made under the same take of the decoder lock add the same number, and the set
        // keeps it once. Its size is therefore the number of separate takes that delivered
        // something.
        takes_.insert(terminal_.Lock().Takes());
    }
    void CalculateStr() override {}
    std::vector<double> Values() const {
        std::lock_guard<std::mutex> g(lock_);
        return values_;
    }
    size_t DistinctTakes() const {
        std::lock_guard<std::mutex> g(lock_);
        return takes_.size();
    }

private:
    TTerminal& terminal_;
    // Deliveries come on the receive thread while the test reads from its own, so the two
    // containers need a lock of their own.
    mutable std::mutex lock_;
    std::vector<double> values_;
    std::set<std::uint32_t> takes_;
};

// A message over the cap is dropped unread and counted; one of exactly the cap is decoded whole,
// the decoder lock let go after every slice of it (each slice's deliveries see a take of their own)
// while another thread keeps taking the lock too.
TEST_F(MqttPortTest, MessagesOverTheCapAreDroppedAndLargeOnesDecodedInSlices) {
    std::string atCap;
    int commands = 0;
    // Strings "#1F1;", "#1F2;" and so on together until the next one would no longer fit. The
    // rising numbers later reveal a lost, repeated or swapped command.
    for (;;) {
        const std::string c = "#1F" + std::to_string(commands + 1) + ";";
        if (atCap.size() + c.size() > TMQTTPort::kMaxMessageBytes)
            break;
        atCap += c;
        ++commands;
    }
    // Fills the rest up to exactly the cap. Blanks outside a command are skipped, so they add no
    // delivery.
    atCap.resize(TMQTTPort::kMaxMessageBytes, ' ');
    device = std::make_unique<TMqttDevice>(broker.Port(), "");
    ASSERT_TRUE(device->Ready());
    Open();
    TTakeRecorder ch1(terminal);
    std::atomic<bool> done{false};
    std::atomic<int> otherTakes{0};
    // Competes for the decoder lock during the whole decode. The inner braces release the lock
    // before LetWaitersIn is called.
    std::jthread other([&] {
        while (!done.load()) {
            {
                std::lock_guard<TDecoderMutex> g(terminal.Lock());
                otherTakes.fetch_add(1);
            }
            terminal.Lock().LetWaitersIn();
        }
    });
    // One byte over the cap. If it were decoded after all, every value would appear twice and the
    // size check below would fail.
    FromDevice(atCap + " ");
    FromDevice(atCap);
    Sync();
    // Has to come before the join, because the loop ends only on this flag.
    done.store(true);
    other.join();

    EXPECT_EQ(port.MessagesDropped(), 1u);
    const std::vector<double> values = ch1.Values();
    // Stops the test on a wrong size, since the loop below indexes up to commands.
    ASSERT_EQ(values.size(), static_cast<size_t>(commands));
    for (int i = 0; i < commands; ++i)
        ASSERT_EQ(values[static_cast<size_t>(i)], i + 1) << "command " << i;
    // Division rounded up, as a partly filled last slice counts too: with made-up sizes, 25 bytes
    // in slices of 10 give (25 + 9) / 10 = 3.
    EXPECT_EQ(ch1.DistinctTakes(), (atCap.size() + kLockSliceBytes - 1) / kLockSliceBytes);
    EXPECT_GT(otherTakes.load(), 0);

    // The count starts afresh with the next connect.
    port.Disconnect();
    // Disconnecting keeps the count, so it can still be read after the connection has ended.
    EXPECT_EQ(port.MessagesDropped(), 1u);
    Open();
    EXPECT_EQ(port.MessagesDropped(), 0u);
}

TEST(MqttPortLoss, ABrokerThatEndsLeavesALostPort) {
    // SIGKILL ends the broker at once, with no chance to take leave of its clients; SIGTERM lets
    // it shut down in order. The port has to notice both.
    for (int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        TMqttBroker broker;
        REQUIRE_MQTT_BROKER(broker);
        TTerminal terminal;
        // A healthy port created ahead of the MQTT port. FirstLost has to pass over it rather than
        // return the first port it finds.
        TFakePort other(terminal);
        TMQTTPort port(terminal);
        PointAt(port, broker.Port());
        ASSERT_TRUE(terminal.Ports().ConnectAll());
        terminal.Ports().StartAll();
        EXPECT_FALSE(port.IsLost());
        broker.Stop(signal);
        // The loss is noticed some time after the broker ends, so it is polled for instead of
        // checked once.
        EXPECT_TRUE(WaitFor([&] { return port.IsLost(); }));
        EXPECT_EQ(terminal.Ports().FirstLost(), &port);
        port.Send("#10F1;"); // still connected until the program disconnects: harmless
        terminal.Ports().DisconnectAll();
        EXPECT_FALSE(port.connected());
        // A new connect starts afresh; with the broker gone it fails and is not "lost".
        EXPECT_FALSE(port.Connect());
        EXPECT_FALSE(port.IsLost());
    }
}

TEST(MqttPortConnect, FailuresSayWhy) {
    if (TMqttBroker::Binary().empty())
        GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
    TMqttBroker guarded("device", "right-one");
    ASSERT_TRUE(guarded.Running());
    // Takes connections (the kernel completes them) but never answers.
    TTcpListener silent;
    // A port number on which no one listens, so the system refuses the connection.
    const int closedPort = TMqttBroker::FreePort();
    setenv("PANELYX_TEST_MQTT_WRONG", "wrong-one", 1);
    const struct {
        const char* what;
        // An int rather than a 16-bit type, so that the table can hold 70000, which is beyond the
        // highest port number 65535.
        int port;
        std::string user, variable;
        Step step;
        // What it holds depends on the step: the system's errno for a failed connect, the broker's
        // return code for a refused login, and 0 where neither exists.
        int error;
    } failures[] = {
        {"nobody listens", closedPort, "", "", Step::Connect, ECONNREFUSED},
        {"not a port", 70000, "", "", Step::Resolve, 0},
        {"wrong password", guarded.Port(), "device", "PANELYX_TEST_MQTT_WRONG", Step::Refused, 5},
        {"no password for the user", guarded.Port(), "device", "PANELYX_TEST_MQTT_UNSET", Step::Password, 0},
        {"a variable not ours", guarded.Port(), "device", "HOME", Step::PasswordVariable, 0},
        {"anonymous where a login is needed", guarded.Port(), "", "", Step::Refused, 5},
        {"no answer", silent.Port(), "", "", Step::NoAnswer, 0},
    };
    TTerminal terminal;
    // One port goes through all the failures, so each attempt must replace the fault left by the
    // one before.
    TMQTTPort port(terminal);
    TRecordingMark mark;
    port.SetStatusMark(&mark);
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // Lives for one case only, so the lines checked below belong to this connect.
        TTraceLines trace;
        PointAt(port, f.port);
        port.user = f.user;
        port.passwordVariable = f.variable;
        EXPECT_FALSE(port.Connect());
        EXPECT_FALSE(port.connected());
        EXPECT_EQ(mark.color, TPXPort::kStatusRed);
        EXPECT_EQ(port.LastFault().step, f.step);
        EXPECT_EQ(port.LastFault().error, f.error);
        EXPECT_FALSE(port.LastFault().detail.empty());
        // Guards the call of back(), which is undefined on an empty vector.
        ASSERT_FALSE(trace.Lines().empty());
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(trace.Lines().back().rfind("MQTT:Connect fehlgeschlagen;", 0), 0u);
        for (const std::string& line : trace.Lines())
            EXPECT_EQ(line.find("wrong-one"), std::string::npos) << line;
    }
    unsetenv("PANELYX_TEST_MQTT_WRONG");
    // The mark was declared after the port and is destroyed before it, so the port must let go of
    // it here.
    port.SetStatusMark(nullptr);
}

// TLS against a broker whose certificate the system does not trust, and against one that does not
// speak TLS at all: both fail at the TLS step, nothing is sent in the clear.
TEST(MqttPortConnect, TlsThatCannotBeSetUpFailsAtTheTlsStep) {
    if (TMqttBroker::Binary().empty())
        GTEST_SKIP() << "the mosquitto broker is not installed (Debian package mosquitto)";
    TMqttBroker selfSigned{TMqttBroker::TSelfSignedTls{}};
    TMqttBroker plain;
    ASSERT_TRUE(selfSigned.Running()) << "mosquitto with TLS did not start (openssl missing?)";
    ASSERT_TRUE(plain.Running());
    TTerminal terminal;
    TMQTTPort port(terminal);
    port.tls = true;
    // Uses the same port for both brokers; the second failure must again be reported as a TLS
    // fault.
    for (const TMqttBroker* broker : {&selfSigned, &plain}) {
        PointAt(port, broker->Port());
        EXPECT_FALSE(port.Connect());
        EXPECT_EQ(port.LastFault().step, Step::Tls) << port.LastFault().detail;
        // A connection that never came about cannot be lost, so a failed connect must not look
        // like a broken one.
        EXPECT_FALSE(port.IsLost());
    }
}

// The password comes from the named variable, else from the prompt; it shows in no trace line.
TEST(MqttPortConnect, PasswordFromTheVariableOrThePromptAndNeverTraced) {
    TMqttBroker broker("device", "s3cret-pw");
    REQUIRE_MQTT_BROKER(broker);
    TTerminal terminal;
    TMQTTPort port(terminal);
    PointAt(port, broker.Port());
    port.user = "device";
    int asked = 0;
    std::string answer;
    // Stands in for the password dialog: it fills the password by reference and returns false when
    // the user declines. The count shows whether the port asked at all.
    terminal.Ports().SetPasswordPrompt([&](const TPXPort& p, const std::string& user, std::string& password) {
        ++asked;
        EXPECT_EQ(&p, &port);
        EXPECT_EQ(user, "device");
        password = answer;
        return !answer.empty();
    });
    setenv("PANELYX_TEST_MQTT_PW", "s3cret-pw", 1);
    const struct {
        const char* what;
        std::string variable, answer;
        bool connects;
        // 0 proves that a password found in the variable suppresses the question; 1 that the port
        // asks once and does not repeat it after a refusal.
        int asks;
    } cases[] = {
        {"from the variable", "PANELYX_TEST_MQTT_PW", "", true, 0},
        {"variable empty: asked", "PANELYX_TEST_MQTT_UNSET", "s3cret-pw", true, 1},
        {"no variable: asked", "", "s3cret-pw", true, 1},
        {"asked and declined", "", "", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTraceLines trace;
        // The prompt refers to these two locals, so changing them here sets its behaviour for the
        // next connect.
        asked = 0;
        answer = c.answer;
        port.passwordVariable = c.variable;
        EXPECT_EQ(port.Connect(), c.connects);
        EXPECT_EQ(asked, c.asks);
        port.Disconnect();
        // Searches for just the beginning of the password, so a shortened one in a trace line
        // would be found too.
        for (const std::string& line : trace.Lines())
            EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
    unsetenv("PANELYX_TEST_MQTT_PW");
}

// A broker stand-in on loopback: records the first packet of every client (its CONNECT, which
// carries user name and password) and refuses the login, so each connect ends at once.
class TConnectRecorder {
public:
    int Port() const { return listener_.Port(); }
    std::string Seen() const {
        std::lock_guard<std::mutex> g(lock_);
        return seen_;
    }

private:
    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            // Waits only briefly for a client, so that a stop request is seen soon even when
            // nobody connects.
            TSocket client = listener_.Accept(20);
            if (client.Fd() < 0)
                continue;
            const std::string packet = client.Read(50);
            {
                // The packet is stored before the refusal goes out. Once the port reports the
                // refusal, Seen already contains what it sent.
                std::lock_guard<std::mutex> g(lock_);
                seen_ += packet;
            }
            // The length is given because the third byte is zero; without it the string would end
            // after two bytes.
            client.Write(std::string("\x20\x02\x00\x05", 4)); // CONNACK: not authorised
        }
    }

    TTcpListener listener_;
    mutable std::mutex lock_;
    std::string seen_;
    // Being last, the thread also starts only after the listener, the lock and the string exist.
    // Its destructor requests the stop and joins.
    std::jthread thread_{[this](std::stop_token stop) { Run(stop); }}; // last: ends first
};

// A project file names the variable: only ours (PANELYX_...) is read, any other is refused
// before anything is sent, without asking either; the stand-in shows that ours does reach it.
TEST(MqttPortConnect, OnlyVariablesWithOurPrefixAreEverRead) {
    // The process id makes the text unlikely to occur by chance in a packet or a trace line.
    const std::string secret = "tok-" + std::to_string(getpid()) + "-never-sent";
    const struct {
        const char* what;
        std::string variable;
        bool sent;
    } cases[] = {
        {"ours", "PANELYX_TEST_MQTT_SECRET", true},
        {"another program's", "PX_TEST_MQTT_SECRET", false},
        {"ours in other letters", "panelyx_TEST_MQTT_SECRET", false},
        {"the prefix alone", "PANELYX_", false},
        {"the prefix later in the name", "X_PANELYX_TEST_MQTT_SECRET", false},
    };
    for (const auto& c : cases)
        setenv(c.variable.c_str(), secret.c_str(), 1);
    int asked = 0;
    TTerminal terminal;
    // Declines every time; it is here to be counted. A refused variable name must not fall back to
    // asking.
    terminal.Ports().SetPasswordPrompt([&](const TPXPort&, const std::string&, std::string&) {
        ++asked;
        return false;
    });
    TMQTTPort port(terminal);
    port.user = "device";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TConnectRecorder broker;
        PointAt(port, broker.Port());
        port.passwordVariable = c.variable;
        TTraceLines trace;
        EXPECT_FALSE(port.Connect());
        EXPECT_EQ(port.LastFault().step, c.sent ? Step::Refused : Step::PasswordVariable);
        // Checks both directions: the secret has to arrive in the first case and must be absent in
        // the others.
        EXPECT_EQ(broker.Seen().find(secret) != std::string::npos, c.sent);
        for (const std::string& line : trace.Lines())
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_EQ(asked, 0);
    for (const auto& c : cases)
        unsetenv(c.variable.c_str());
}

TEST(MqttPort, DefaultsAreHarmlessAndClientIdsDiffer) {
    TTerminal terminal;
    TMQTTPort a(terminal);
    TMQTTPort b(terminal);
    EXPECT_EQ(a.host, "127.0.0.1");
    EXPECT_EQ(a.port, 1883);
    EXPECT_EQ(a.clientId.rfind("panelyx-", 0), 0u);
    // Something has to follow the fixed prefix, since that part is what tells two clients apart.
    EXPECT_GT(a.clientId.size(), std::string("panelyx-").size());
    EXPECT_NE(a.clientId, b.clientId) << "two panels on one broker must not push each other off";
    EXPECT_FALSE(a.subscribeTopic.empty());
    EXPECT_NE(a.subscribeTopic, a.publishTopic) << "the panel would hear its own commands";
    EXPECT_EQ(a.GetDescription(), "MQTT 127.0.0.1 /1883");
}

} // namespace
