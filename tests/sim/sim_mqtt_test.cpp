// panelyx-sim as an MQTT device, run as a process through a mosquitto broker on loopback: its
// value sets arrive as messages on its publish topic, it obeys the panel's commands from its
// subscribe topic, and the defaults of both topics match a new MQTT port of the program.
#include "mqtt/mqtt_broker.h"
#include "mqtt/mqtt_device.h"
#include "protocol/mqtt_port.h"
#include "sim/sim_process.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The first message, among those received so far or arriving within 3 s, that holds command.
std::string MessageWith(TMqttDevice& panel, const std::string& command) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (size_t seen = 0; std::chrono::steady_clock::now() < end;) {
        const std::vector<std::string> got = panel.Messages(seen + 1, std::chrono::milliseconds(100));
        for (; seen < got.size(); ++seen)
            if (got[seen].find(command) != std::string::npos)
                return got[seen];
    }
    return {};
}

TEST(SimMqtt, TalksThroughTheBrokerOnTheTopicsOfANewPort) {
    TMqttBroker broker;
    REQUIRE_MQTT_BROKER(broker);
    const std::string address = "127.0.0.1:" + std::to_string(broker.Port());
    const struct {
        const char* what;
        std::vector<std::string> topics; // extra options
        std::string hear, publish;       // the device's topics as the panel sees them
    } cases[] = {
        {"defaults", {}, kMqttDefaultPublishTopic, kMqttDefaultSubscribeTopic},
        {"own topics",
         {"--mqtt-sub", "anlage/cmd", "--mqtt-pub", "anlage/werte"},
         "anlage/cmd",
         "anlage/werte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The panel's side: hears the device's topic.
        TMqttDevice panel(broker.Port(), c.publish);
        ASSERT_TRUE(panel.Ready());
        std::vector<std::string> args{"--mqtt", address, "--rate", "20", "--seed", "3", "--duration", "5"};
        args.insert(args.end(), c.topics.begin(), c.topics.end());
        TSimProcess sim(args);
        const std::string first = sim.ReadLine();
        EXPECT_EQ(first.rfind("MQTT 127.0.0.1:", 0), 0u) << first;
        EXPECT_NE(first.find(c.hear), std::string::npos) << first;
        // Value sets: each message carries whole commands of several channels.
        const std::string set = MessageWith(panel, "#25S");
        ASSERT_FALSE(set.empty());
        TCommandCutter cut;
        const std::vector<TSimCommand> commands = cut.Cut(set);
        EXPECT_GE(commands.size(), 5u) << set;
        EXPECT_EQ(cut.Dropped(), 0u);
        // The panel's set-point comes back on its echo channel.
        panel.Publish(c.hear, "#12F137;");
        EXPECT_FALSE(MessageWith(panel, "#22F137;").empty());
        sim.Signal(SIGTERM);
        EXPECT_EQ(sim.Wait(), 0);
    }
}

TEST(SimMqtt, NoBrokerOrABadAddressEndsWithAReason) {
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {"nobody listens", {"--mqtt", "127.0.0.1:" + std::to_string(TMqttBroker::FreePort())}, 1},
        {"no port", {"--mqtt", "127.0.0.1:x"}, 1},
        {"with --pty", {"--mqtt", "127.0.0.1:1883", "--pty"}, 2},
        {"topic without --mqtt", {"--mqtt-sub", "a"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSimProcess sim(c.args);
        EXPECT_EQ(sim.Wait(), c.exitCode);
        EXPECT_EQ(sim.Output(), "") << "nothing on standard output before the link is up";
    }
}

} // namespace
