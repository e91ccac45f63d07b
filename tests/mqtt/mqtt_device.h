#pragma once
// The device side of an MQTT test: a libmosquitto client on the test's broker that publishes
// commands and records the messages of the topic it listens to.
#include <chrono>
#include <condition_variable>
#include <mosquitto.h>
#include <mutex>
#include <string>
#include <vector>

class TMqttDevice {
public:
    // Connects to the broker on 127.0.0.1 and, with a topic, subscribes to it; Ready tells.
    TMqttDevice(int brokerPort, const std::string& listenTopic) {
        mosquitto_lib_init();
        client_ = mosquitto_new(nullptr, true, this);
        mosquitto_connect_callback_set(client_, [](mosquitto* m, void* self, int rc) {
            auto& d = *static_cast<TMqttDevice*>(self);
            if (rc == 0 && !d.topic_.empty())
                mosquitto_subscribe(m, nullptr, d.topic_.c_str(), 1);
            else
                d.Note(rc == 0);
        });
        mosquitto_subscribe_callback_set(client_, [](mosquitto*, void* self, int, int, const int*) {
            static_cast<TMqttDevice*>(self)->Note(true);
        });
        mosquitto_message_callback_set(client_, [](mosquitto*, void* self, const mosquitto_message* m) {
            auto& d = *static_cast<TMqttDevice*>(self);
            std::lock_guard<std::mutex> g(d.lock_);
            d.messages_.emplace_back(static_cast<const char*>(m->payload),
                                     static_cast<size_t>(m->payloadlen));
            d.changed_.notify_all();
        });
        topic_ = listenTopic;
        if (mosquitto_connect(client_, "127.0.0.1", brokerPort, 60) == MOSQ_ERR_SUCCESS)
            mosquitto_loop_start(client_);
        std::unique_lock<std::mutex> g(lock_);
        changed_.wait_for(g, std::chrono::seconds(5), [this] { return answered_; });
    }
    ~TMqttDevice() {
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    TMqttDevice(const TMqttDevice&) = delete;
    TMqttDevice& operator=(const TMqttDevice&) = delete;

    bool Ready() const { return ready_; }
    // Publishes one message at QoS 1 (queued; the client thread sends it).
    void Publish(const std::string& topic, const std::string& payload) {
        int mid = 0;
        mosquitto_publish(client_, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1,
                          false);
    }
    // Waits until at least n messages arrived (or the time is up) and returns all of them.
    std::vector<std::string> Messages(size_t n = 0,
                                      std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        std::unique_lock<std::mutex> g(lock_);
        changed_.wait_for(g, limit, [&] { return messages_.size() >= n; });
        return messages_;
    }

private:
    void Note(bool ok) {
        std::lock_guard<std::mutex> g(lock_);
        answered_ = true;
        ready_ = ok;
        changed_.notify_all();
    }
    mosquitto* client_ = nullptr;
    std::string topic_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool answered_ = false;
    bool ready_ = false;
    std::vector<std::string> messages_;
};
