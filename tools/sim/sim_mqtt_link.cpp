// The simulator as an MQTT device: it publishes its commands to one topic of a broker and takes
// the panel's commands from another. libmosquitto runs the connection on its own thread (and
// reconnects after a broker restart, as a device would); received messages are queued and an
// eventfd tells the simulator's poll loop.
#include "panelyx_device.h"
#include "sim_link.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mosquitto.h>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Limits how long Open waits for the broker's answer, so a silent broker cannot hang the start.
constexpr auto kAnswerWait = std::chrono::seconds(5);

// Two threads meet here. The library's thread runs the callbacks and the simulator's thread runs
// everything else; lock_ guards what both touch, which is ready_, refused_ and messages_. The
// topics and client_ are set before the library's thread starts and stay the same until it has
// ended.
class TMqttLink : public TSimLink {
public:
    TMqttLink(std::string subscribeTopic, std::string publishTopic, std::string text)
        : subscribe_(std::move(subscribeTopic)), publish_(std::move(publishTopic)), text_(std::move(text)),
          wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    // The order matters: the disconnect lets the library's loop finish, and loop_stop without
    // force waits for its thread to end. Only then can the client be destroyed and wake_ closed,
    // because OnMessage uses both this object and the descriptor.
    ~TMqttLink() override {
        if (client_) {
            mosquitto_disconnect(client_);
            mosquitto_loop_stop(client_, false);
            mosquitto_destroy(client_);
        }
        if (wake_ >= 0)
            ::close(wake_);
    }

    // Connects and subscribes; false with a reason.
    bool Open(const std::string& host, int port, std::string& error) {
        mosquitto_lib_init();
        // A null id makes the library invent one, which it allows only with a clean session
        // (true). The callbacks get this back as their self argument.
        client_ = mosquitto_new(nullptr, true, this);
        if (!client_ || wake_ < 0) {
            error = std::string("cannot create an MQTT client: ") + std::strerror(errno);
            return false;
        }
        // Set before the connection is made, so that no answer can arrive without a callback to
        // take it.
        mosquitto_connect_callback_set(client_, &TMqttLink::OnConnect);
        mosquitto_subscribe_callback_set(client_, &TMqttLink::OnSubscribe);
        mosquitto_message_callback_set(client_, &TMqttLink::OnMessage);
        int rc = mosquitto_connect(client_, host.c_str(), port, 60);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_loop_start(client_);
        if (rc != MOSQ_ERR_SUCCESS) {
            error = "cannot reach the MQTT broker " + host + ":" + std::to_string(port) + ": " +
                    (rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
            return false;
        }
        std::unique_lock<std::mutex> g(lock_);
        // Ends on an acknowledged subscription, on a refusal or on the timeout. The condition is
        // tested before waiting, so an answer that came early is not missed, and the second test
        // of ready_ tells a refusal from success. After a plain timeout refused_ is still 0 and
        // the message carries no reason.
        if (!answered_.wait_for(g, kAnswerWait, [this] { return ready_ || refused_ != 0; }) || !ready_) {
            error = "the MQTT broker " + host + ":" + std::to_string(port) +
                    " did not accept the connection" +
                    (refused_ > 0 ? std::string(": ") + mosquitto_connack_string(refused_) : std::string());
            return false;
        }
        return true;
    }

    // An eventfd turns readable when OnMessage adds to it and is practically always writable, so
    // polling for room to send does not wait.
    int Fd() const override { return wake_; }
    bool Datagrams() const override { return true; }

    // Publishes with QoS 0 and not retained. It never returns -1: a failed publish counts as
    // nothing taken and the run goes on, since the library reconnects by itself.
    long Send(const char* data, size_t size) override {
        const int rc = mosquitto_publish(client_, nullptr, publish_.c_str(), int(size), data, 0, false);
        // While the broker is away a message is lost, as a datagram would be.
        return rc == MOSQ_ERR_SUCCESS ? long(size) : 0;
    }

    bool Receive(TDeviceReader& reader) override {
        std::uint64_t count = 0;
        // Resets the counter before the queue is taken. The other way round, a message queued
        // between the two steps would have its wake-up swallowed and lie there until the next one.
        // With nothing to read the call fails at once, which does no harm.
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        std::deque<std::string> messages;
        {
            // The lock is held for the swap only, so the library's thread need not wait while the
            // reader works through the messages.
            std::lock_guard<std::mutex> g(lock_);
            messages.swap(messages_);
        }
        for (const std::string& m : messages) {
            // Each message on its own, like a datagram; Feed counts in 16 bits.
            reader.Reset();
            // A message of 70000 bytes is cut to its first 65535; the bare cast would have left
            // 4464.
            reader.Feed(m.data(), uint16_t(std::min<size_t>(m.size(), UINT16_MAX)));
        }
        return true;
    }

    std::string Describe() const override { return text_; }

private:
    static void OnConnect(mosquitto* m, void* self, int rc) {
        auto& link = *static_cast<TMqttLink*>(self);
        if (rc == 0) {
            // Also after a reconnect: a clean session has forgotten the subscription.
            mosquitto_subscribe(m, nullptr, link.subscribe_.c_str(), 0);
            return;
        }
        std::lock_guard<std::mutex> g(link.lock_);
        // The code is not 0 here, which is what ends the wait in Open.
        link.refused_ = rc;
        link.answered_.notify_all();
    }
    // Open waits for this answer rather than for the connection alone, so it does not return
    // before the broker has dealt with the subscription.
    static void OnSubscribe(mosquitto*, void* self, int, int, const int*) {
        auto& link = *static_cast<TMqttLink*>(self);
        std::lock_guard<std::mutex> g(link.lock_);
        link.ready_ = true;
        link.answered_.notify_all();
    }
    // The payload is copied, because the library frees the message after the callback. It is
    // queued before the wake-up is written, so Receive finds it when the poll returns.
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
        auto& link = *static_cast<TMqttLink*>(self);
        {
            std::lock_guard<std::mutex> g(link.lock_);
            link.messages_.emplace_back(static_cast<const char*>(message->payload),
                                        size_t(message->payloadlen));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(link.wake_, &one, sizeof one);
    }

    std::string subscribe_;
    std::string publish_;
    std::string text_;
    int wake_;
    mosquitto* client_ = nullptr;
    std::mutex lock_;
    std::condition_variable answered_;
    bool ready_ = false;
    int refused_ = 0;
    std::deque<std::string> messages_;
};

} // namespace

std::unique_ptr<TSimLink> OpenMqttLink(const std::string& broker, const std::string& subscribeTopic,
                                       const std::string& publishTopic, std::string& error) {
    // The last colon separates the port, so "[::1]:1883" splits into "[::1]" and "1883". A name
    // without a colon gets MQTT's usual port.
    const size_t colon = broker.rfind(':');
    std::string host = colon == std::string::npos ? broker : broker.substr(0, colon);
    const std::string portText = colon == std::string::npos ? "1883" : broker.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    const long port = std::strtol(portText.c_str(), &end, 10);
    // "1883x" stops strtol at the x, so *end is not the terminator. A number too large for long
    // comes back as the largest long and fails the range test.
    if (host.empty() || portText.empty() || *end != '\0' || port < 1 || port > 65535) {
        error = "bad broker address \"" + broker + "\" (HOST:PORT)";
        return nullptr;
    }
    auto link = std::make_unique<TMqttLink>(subscribeTopic, publishTopic,
                                            "MQTT " + host + ":" + std::to_string(port) + " hears " +
                                                subscribeTopic + ", publishes to " + publishTopic);
    // On failure the link is destroyed on return, and its destructor cleans up whatever Open had
    // got to.
    if (!link->Open(host, int(port), error))
        return nullptr;
    return link;
}
