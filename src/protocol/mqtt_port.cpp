#include "protocol/mqtt_port.h"

#include "protocol/receive_scan.h"
#include "protocol/terminal.h"
#include "protocol/trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mosquitto.h>
#include <mutex>
#include <random>
#include <system_error>

namespace {

// How often the connect's wait looks whether the client has given up.
constexpr auto kLookPeriod = std::chrono::milliseconds(50);

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string NewClientId() {
    std::random_device device;
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(device()));
    return std::string("panelyx-") + suffix;
}

// Overwrites a password before its memory is given back.
void Wipe(std::string& secret) {
    volatile char* p = secret.data();
    for (size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}

std::string ClientError(int rc) {
    return rc == MOSQ_ERR_ERRNO ? std::system_category().message(errno) : mosquitto_strerror(rc);
}

} // namespace

TMQTTPort::TMQTTPort(TTerminal& terminal) : TPXPort(terminal), clientId(NewClientId()) {
    entrySet = entrySetOfClass;
}

std::string TMQTTPort::Address() const {
    return host + " /" + std::to_string(port);
}

std::string TMQTTPort::GetDescription() const {
    return "MQTT " + Address();
}

bool TMQTTPort::PasswordVariableAllowed(std::string_view name) {
    return name.empty() || (name.size() > kMqttPasswordVariablePrefix.size() &&
                            name.starts_with(kMqttPasswordVariablePrefix));
}

bool TMQTTPort::TakePassword(std::string& password) {
    if (user.empty())
        return true;
    if (!PasswordVariableAllowed(passwordVariable)) {
        // Not read at all, and no prompt either: the user should see why and rename it.
        SetFault(TFaultStep::PasswordVariable, 0, passwordVariable);
        return false;
    }
    if (!passwordVariable.empty())
        if (const char* value = std::getenv(passwordVariable.c_str()))
            password = value;
    if (!password.empty())
        return true;
    if (Terminal().Ports().AskPassword(*this, user, password) && !password.empty())
        return true;
    Wipe(password);
    SetFault(TFaultStep::Password, 0, user);
    return false;
}

bool TMQTTPort::StartClient(const std::string& password) {
    InitLibrary();
    client_ = mosquitto_new(clientId.empty() ? nullptr : clientId.c_str(), true, this);
    if (!client_) {
        SetFault(TFaultStep::Open, errno, ClientError(MOSQ_ERR_ERRNO));
        return false;
    }
    mosquitto_connect_callback_set(client_, &TMQTTPort::OnConnect);
    mosquitto_subscribe_callback_set(client_, &TMQTTPort::OnSubscribe);
    mosquitto_disconnect_callback_set(client_, &TMQTTPort::OnDisconnect);
    mosquitto_message_callback_set(client_, &TMQTTPort::OnMessage);
    // Commands are short and each is sent on its own: no waiting to fill a segment.
    mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
    if (!user.empty())
        mosquitto_username_pw_set(client_, user.c_str(), password.empty() ? nullptr : password.c_str());
    if (tls) {
        const int rc =
            mosquitto_tls_set(client_, nullptr, kMqttSystemCertificates, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            SetFault(TFaultStep::Tls, 0, Address() + ": " + ClientError(rc));
            return false;
        }
    }
    if (port < 1 || port > 65535) {
        SetFault(TFaultStep::Resolve, 0, Address());
        return false;
    }
    const int keep = std::clamp(keepAlive, kMinKeepAlive, kMaxKeepAlive);
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        phase_ = TPhase::Waiting;
        subscribeMid_ = -1;
    }
    const int rc = mosquitto_connect_async(client_, host.c_str(), port, keep);
    if (rc != MOSQ_ERR_SUCCESS) {
        const int error = rc == MOSQ_ERR_ERRNO ? errno : 0;
        const TFaultStep step = rc == MOSQ_ERR_EAI || rc == MOSQ_ERR_INVAL ? TFaultStep::Resolve
                                : rc == MOSQ_ERR_TLS                       ? TFaultStep::Tls
                                                                           : TFaultStep::Connect;
        SetFault(step, error, step == TFaultStep::Connect ? Address() : Address() + ": " + ClientError(rc));
        return false;
    }
    if (mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
        SetFault(TFaultStep::Open, 0, Address());
        return false;
    }
    return true;
}

bool TMQTTPort::AwaitReady() {
    using TClock = std::chrono::steady_clock;
    const auto end = TClock::now() + std::chrono::milliseconds(kAnswerWaitMs);
    std::unique_lock<std::mutex> lock(stateLock_);
    // A fatal error (a failed TLS handshake) ends the client's thread without a callback; its
    // socket is then closed for good. Two looks in a row tell it from a close the callback is
    // just reporting.
    int closedLooks = 0;
    while (phase_ == TPhase::Waiting) {
        if (TClock::now() >= end) {
            SetFault(TFaultStep::NoAnswer, 0, Address());
            return false;
        }
        stateChanged_.wait_until(lock, std::min(end, TClock::now() + kLookPeriod));
        closedLooks = phase_ == TPhase::Waiting && mosquitto_socket(client_) < 0 ? closedLooks + 1 : 0;
        if (closedLooks >= 2) {
            SetFault(tls ? TFaultStep::Tls : TFaultStep::Connect, 0, Address());
            return false;
        }
    }
    if (phase_ == TPhase::Ready)
        return true;
    const std::string what = failStep_ == TFaultStep::Subscribe ? subscribeTopic : Address();
    SetFault(failStep_, failError_, what);
    return false;
}

bool TMQTTPort::Connect() {
    if (connected()) {
        Trace("MQTT: Verbindung ist bereits vorhanden");
        return true;
    }
    lost_.store(false, std::memory_order_release);
    received_.store(0, std::memory_order_relaxed);
    dropped_.store(0, std::memory_order_relaxed);
    std::string password;
    bool ok = TakePassword(password) && StartClient(password);
    // The library keeps its own copy for this connection; ours goes now.
    Wipe(password);
    ok = ok && AwaitReady();
    if (ok) {
        ClearFault();
        std::lock_guard<std::mutex> guard(sendLock_);
        SetConnectedFlag(true);
        Trace("MQTT:Connect erfolgreich");
    } else {
        StopClient();
        Trace("MQTT:Connect fehlgeschlagen;", LastFault().detail);
    }
    return TPXPort::Connect();
}

bool TMQTTPort::IsLost() {
    if (lost_.load(std::memory_order_acquire))
        return true;
    // A fatal error on the client's thread ends it without a callback, the socket closed.
    return connected() && client_ && mosquitto_socket(client_) < 0;
}

void TMQTTPort::StartReceiving() {
    if (connected())
        receiving_.store(true, std::memory_order_release);
}

void TMQTTPort::StopClient() {
    if (!client_)
        return;
    // Stops the client from reconnecting, then waits for its thread: at most the message in
    // progress.
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    mosquitto_destroy(client_);
    client_ = nullptr;
    std::lock_guard<std::mutex> guard(stateLock_);
    phase_ = TPhase::Idle;
}

void TMQTTPort::Disconnect() {
    {
        std::lock_guard<std::mutex> guard(sendLock_);
        SetConnectedFlag(false); // no send starts from now on
    }
    receiving_.store(false, std::memory_order_release);
    StopClient();
}

void TMQTTPort::Send(std::string_view command) {
    std::lock_guard<std::mutex> guard(sendLock_);
    if (!connected() || !client_ || publishTopic.empty())
        return;
    const int rc = mosquitto_publish(client_, nullptr, publishTopic.c_str(), static_cast<int>(command.size()),
                                     command.data(), qos == 1 ? 1 : 0, false);
    if (rc != MOSQ_ERR_SUCCESS)
        Trace("MQTT:Fehler beim Senden; ", ClientError(rc));
}

void TMQTTPort::Finish(TPhase phase, TFaultStep step, int error) {
    {
        std::lock_guard<std::mutex> guard(stateLock_);
        if (phase_ != TPhase::Waiting)
            return;
        phase_ = phase;
        failStep_ = step;
        failError_ = error;
    }
    stateChanged_.notify_all();
}

void TMQTTPort::OnConnect(mosquitto* m, void* self, int rc) {
    auto& port = *static_cast<TMQTTPort*>(self);
    if (rc != 0) {
        port.Finish(TPhase::Failed, TFaultStep::Refused, rc);
        return;
    }
    if (port.subscribeTopic.empty()) {
        port.Finish(TPhase::Ready);
        return;
    }
    int mid = -1;
    const int sub = mosquitto_subscribe(m, &mid, port.subscribeTopic.c_str(), port.qos == 1 ? 1 : 0);
    if (sub != MOSQ_ERR_SUCCESS) {
        port.Finish(TPhase::Failed, TFaultStep::Subscribe, 0);
        return;
    }
    std::lock_guard<std::mutex> guard(port.stateLock_);
    port.subscribeMid_ = mid;
}

void TMQTTPort::OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted) {
    auto& port = *static_cast<TMQTTPort*>(self);
    {
        std::lock_guard<std::mutex> guard(port.stateLock_);
        if (mid != port.subscribeMid_)
            return;
    }
    // 0x80 is the broker's "failure" in place of a granted QoS.
    if (count < 1 || granted[0] > 2)
        port.Finish(TPhase::Failed, TFaultStep::Subscribe, 0);
    else
        port.Finish(TPhase::Ready);
}

void TMQTTPort::OnDisconnect(mosquitto* m, void* self, int rc) {
    auto& port = *static_cast<TMQTTPort*>(self);
    {
        std::lock_guard<std::mutex> guard(port.stateLock_);
        if (port.phase_ == TPhase::Ready && rc != 0) {
            port.lost_.store(true, std::memory_order_release);
            port.WakeWatcher();
            // A lost port stays lost until the user connects again: no silent reconnect.
            mosquitto_disconnect(m);
            return;
        }
    }
    const int error = errno;
    const TFaultStep step = rc == MOSQ_ERR_TLS ? TFaultStep::Tls : TFaultStep::Connect;
    port.Finish(TPhase::Failed, step, step == TFaultStep::Connect ? error : 0);
}

void TMQTTPort::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto& port = *static_cast<TMQTTPort*>(self);
    if (!port.receiving_.load(std::memory_order_acquire) || message->payloadlen <= 0)
        return;
    const auto size = static_cast<size_t>(message->payloadlen);
    if (size > kMaxMessageBytes) {
        port.dropped_.fetch_add(1, std::memory_order_relaxed);
        Trace("MQTT:Nachricht zu groß, verworfen; ", std::to_string(size));
        return;
    }
    port.received_.fetch_add(1, std::memory_order_relaxed);
    const bool monitored = port.monitored();
    auto onRaw = [&port](std::string_view chars) { port.MonitorRaw(chars); };
    auto onCommand = [&port](std::string_view command, bool active) {
        port.HandleCommandLocked(command, active);
    };
    // Let go between slices: a large message must not make the GUI wait for all of it. Messages
    // of a flood follow one another at once, so the hold also gives way at its end.
    TSlicedLock<TDecoderMutex> hold(port.Terminal().Lock());
    // Every message starts afresh, like a datagram: whole commands only.
    port.assembler_.Reset();
    ScanSliced(hold, port.assembler_, std::string_view(static_cast<const char*>(message->payload), size),
               true, monitored, onRaw, onCommand);
    if (monitored)
        port.MonitorRaw("|");
}
