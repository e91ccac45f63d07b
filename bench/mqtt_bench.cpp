// MQTT messages per second through a mosquitto broker on loopback (started by the bench on a
// free port): into the MQTT port (client thread, command assembler, decoder, a counting
// receiver) beside a bare libmosquitto subscriber that only counts the ";" of each message, in
// the same run. A publisher sends messages of ten "#5F12.3;" commands at QoS 0 in windows of 64
// messages with at most two windows in flight, so the broker never drops for a slow reader.
#include "mqtt/mqtt_broker.h"
#include "protocol/mqtt_port.h"
#include "protocol/terminal.h"
#include "receive_counting.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <mosquitto.h>
#include <string>
#include <thread>

namespace {

constexpr std::string_view kCommand = "#5F12.3;";
constexpr int kCommandsPerMessage = 10;
constexpr int kWindow = 64;
constexpr const char* kTopic = "bench/device";

// A libmosquitto client on its own thread; with a topic it subscribes and counts the ";" of
// every message.
class TClient {
public:
    TClient(int port, const char* topic) : topic_(topic ? topic : "") {
        mosquitto_lib_init();
        client_ = mosquitto_new(nullptr, true, this);
        mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
        mosquitto_connect_callback_set(client_, [](mosquitto* m, void* self, int rc) {
            auto& c = *static_cast<TClient*>(self);
            if (rc == 0 && !c.topic_.empty())
                mosquitto_subscribe(m, nullptr, c.topic_.c_str(), 0);
            else
                c.ready_ = rc == 0;
        });
        mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<TClient*>(self)->ready_ = true;
        });
        mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
            int64_t semicolons = 0;
            const auto* p = static_cast<const char*>(m->payload);
            for (int i = 0; i < m->payloadlen; ++i)
                semicolons += p[i] == ';';
            static_cast<TClient*>(self)->count_.fetch_add(semicolons, std::memory_order_relaxed);
        });
        if (mosquitto_connect(client_, "127.0.0.1", port, 60) == MOSQ_ERR_SUCCESS)
            mosquitto_loop_start(client_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ready_ && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TClient() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    bool Ready() const { return ready_; }
    const std::atomic<int64_t>& Count() const { return count_; }
    void Publish(const std::string& payload) {
        mosquitto_publish(client_, nullptr, kTopic, static_cast<int>(payload.size()), payload.data(), 0,
                          false);
    }

private:
    std::string topic_;
    mosquitto* client_ = nullptr;
    std::atomic<bool> ready_{false};
    std::atomic<int64_t> count_{0};
};

void RunPublisher(benchmark::State& state, TClient& publisher, const std::atomic<int64_t>& consumed) {
    std::string message;
    for (int i = 0; i < kCommandsPerMessage; ++i)
        message += kCommand;
    constexpr int64_t kPerWindow = int64_t{kWindow} * kCommandsPerMessage;
    int64_t target = consumed.load();
    int64_t lost = 0;
    for (auto _ : state) {
        lost += WaitCount(consumed, target - lost - kPerWindow);
        for (int i = 0; i < kWindow; ++i)
            publisher.Publish(message);
        target += kPerWindow;
    }
    lost += WaitCount(consumed, target - lost);
    state.SetItemsProcessed(state.iterations() * kPerWindow);
    state.counters["messages_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kWindow), benchmark::Counter::kIsRate);
    state.counters["lost"] = static_cast<double>(lost);
}

// One broker for the whole run; null (and the benches skip) without the mosquitto program.
TMqttBroker* Broker() {
    static std::unique_ptr<TMqttBroker> broker =
        TMqttBroker::Binary().empty() ? nullptr : std::make_unique<TMqttBroker>();
    return broker && broker->Running() ? broker.get() : nullptr;
}

void BM_MqttBareSubscriber(benchmark::State& state) {
    TMqttBroker* broker = Broker();
    if (!broker) {
        state.SkipWithError("no mosquitto broker");
        return;
    }
    TClient subscriber(broker->Port(), kTopic);
    TClient publisher(broker->Port(), nullptr);
    if (!subscriber.Ready() || !publisher.Ready()) {
        state.SkipWithError("the clients did not connect");
        return;
    }
    RunPublisher(state, publisher, subscriber.Count());
}
BENCHMARK(BM_MqttBareSubscriber)->UseRealTime()->MinTime(2.0);

void BM_MqttPortReceive(benchmark::State& state) {
    TMqttBroker* broker = Broker();
    if (!broker) {
        state.SkipWithError("no mosquitto broker");
        return;
    }
    TTerminal terminal;
    TCounter counter;
    terminal.AddReceiver(5, &counter);
    terminal.SetConnected(true);
    TMQTTPort port(terminal);
    port.port = broker->Port();
    port.subscribeTopic = kTopic;
    if (!port.Connect()) {
        state.SkipWithError("the MQTT port did not connect");
        return;
    }
    port.StartReceiving();
    TClient publisher(broker->Port(), nullptr);
    if (!publisher.Ready()) {
        state.SkipWithError("the publisher did not connect");
        return;
    }
    RunPublisher(state, publisher, counter.n);
    port.Disconnect();
}
BENCHMARK(BM_MqttPortReceive)->UseRealTime()->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
