#pragma once
// MQTT port: a client of one broker. Messages on the subscribe topic carry wire commands, one
// or several each, cut like UDP datagrams (whole commands; an incomplete tail is dropped); each
// sent command is one message on the publish topic. libmosquitto runs the connection on a thread
// of its own, which decodes under the decoder lock like the other ports' receive threads.
#include "protocol/command_assembler.h"
#include "protocol/port.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

struct mosquitto;
struct mosquitto_message;

inline constexpr const char* kMqttDefaultHost = "127.0.0.1";
inline constexpr int kMqttDefaultPort = 1883;
inline constexpr const char* kMqttDefaultSubscribeTopic = "panelyx/device";
inline constexpr const char* kMqttDefaultPublishTopic = "panelyx/panel";
inline constexpr int kMqttDefaultKeepAlive = 60;
// The only environment variables a port reads a password from begin with this. The variable's
// name comes from the project file, and a file from elsewhere must not be able to send any other
// secret of the user's environment (a token, a key) to a broker of its choosing.
inline constexpr std::string_view kMqttPasswordVariablePrefix = "PANELYX_";
// Where TLS finds the system's certificate authorities.
inline constexpr const char* kMqttSystemCertificates = "/etc/ssl/certs";

class TMQTTPort : public TPXPort {
public:
    static inline TFLSet* entrySetOfClass = nullptr;

    // Whether a password may be read from the variable named: no name, or one that begins with
    // kMqttPasswordVariablePrefix and goes on after it.
    static bool PasswordVariableAllowed(std::string_view name);

    explicit TMQTTPort(TTerminal& terminal);
    ~TMQTTPort() override { Disconnect(); }

    // Connects, waits a bounded time for the broker's answer and the subscription, and fails with
    // a fault naming the reason (refused, unreachable, login, TLS, no answer).
    bool Connect() override;
    // Must not be called with the decoder lock held: the client thread may need it to finish a
    // message in progress.
    void Disconnect() override;
    void StartReceiving() override;
    // The broker went away, or the client failed for good, while connected (the client does not
    // reconnect on its own).
    bool IsLost() override;
    void Send(std::string_view command) override;
    std::string GetDescription() const override;
    // The broker's address as the texts show it ("host /port").
    std::string Address() const;

    // Messages decoded since the connect (a message before StartReceiving is not counted).
    std::uint64_t MessagesReceived() const { return received_.load(std::memory_order_relaxed); }
    // Messages over kMaxMessageBytes dropped unread since the connect.
    std::uint64_t MessagesDropped() const { return dropped_.load(std::memory_order_relaxed); }

    // The largest message decoded; larger ones are dropped and counted. A message is a batch of
    // commands of at most 255 characters each: 1 MiB holds thousands of them, more than a panel
    // shows in one refresh and as much as the UDP port takes in one batch of the largest
    // datagrams. A broker may send up to 256 MiB, which would only keep the decoder busy. The
    // client library (libmosquitto 2.0) offers no option to refuse a packet before it has read it
    // whole, so this bounds the program's work, not the library's copy of the message.
    static constexpr size_t kMaxMessageBytes = 1024 * 1024;

    // Settings, edited only while disconnected. The password itself is never a setting: it comes
    // from the environment variable named here (refused, and the connect fails, unless
    // PasswordVariableAllowed) or from the prompt, and is kept only while connecting.
    std::string host = kMqttDefaultHost;
    int port = kMqttDefaultPort;
    std::string clientId; // "panelyx-" and a random suffix for a new port
    std::string subscribeTopic = kMqttDefaultSubscribeTopic;
    std::string publishTopic = kMqttDefaultPublishTopic;
    int qos = 0; // 0 or 1
    int keepAlive = kMqttDefaultKeepAlive;
    std::string user;
    bool tls = false;
    std::string passwordVariable;

    // The wait for the broker's answer to a connect.
    static constexpr int kAnswerWaitMs = 4000;
    // The keep-alive range the client library accepts.
    static constexpr int kMinKeepAlive = 5;
    static constexpr int kMaxKeepAlive = 65535;

private:
    enum class TPhase { Idle, Waiting, Ready, Failed };

    static void OnConnect(mosquitto* m, void* self, int rc);
    static void OnSubscribe(mosquitto* m, void* self, int mid, int count, const int* granted);
    static void OnDisconnect(mosquitto* m, void* self, int rc);
    static void OnMessage(mosquitto* m, void* self, const mosquitto_message* message);

    // Fills password; false with the fault set when a user name needs one and none is given, or
    // the variable named may not be read.
    bool TakePassword(std::string& password);
    // Makes the client and starts its connect; false with the fault set.
    bool StartClient(const std::string& password);
    // Waits for the answer and the subscription; false with the fault set.
    bool AwaitReady();
    void Finish(TPhase phase, TFaultStep step = TFaultStep::None, int error = 0);
    void StopClient();

    mosquitto* client_ = nullptr;
    std::mutex sendLock_; // keeps client_ valid for a send and orders sends
    std::mutex stateLock_;
    std::condition_variable stateChanged_;
    TPhase phase_ = TPhase::Idle;
    TFaultStep failStep_ = TFaultStep::None;
    int failError_ = 0;
    int subscribeMid_ = -1;
    std::atomic<bool> receiving_{false};
    std::atomic<bool> lost_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> dropped_{0};
    TCommandAssembler assembler_; // used only on the client thread
};
