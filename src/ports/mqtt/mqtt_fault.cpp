// The words of a failed connect through a broker, and the hint under a password variable that a
// port will not read.
#include "ports/mqtt/mqtt_fault.h"

#include "ports/mqtt/mqtt_texts.h"

#include "ports/common/port_fault.h"
#include "protocol/mqtt_port.h"

namespace {

QString SystemText(int error) {
    return ErrnoText(error);
}

QString PasswordVariablePrefix() {
    return QString::fromUtf8(kMqttPasswordVariablePrefix.data(),
                             static_cast<qsizetype>(kMqttPasswordVariablePrefix.size()));
}

// The steps of a connect through a broker. detail names the broker (the topic for a refused
// subscription, the user for a missing password).
QString BrokerFault(const TPXPort::TFault& fault, const QString& detail) {
    using Step = TPXPort::TFaultStep;
    // The broker's reason codes of a refused connect (MQTT 3.1.1).
    constexpr int kIdentifierRejected = 2;
    constexpr int kBadLogin = 4;
    constexpr int kNotAuthorized = 5;
    switch (fault.step) {
    case Step::Connect:
        return MqttText("uportfault.sbrokerunreachable")
            .arg(detail, fault.error != 0 ? SystemText(fault.error) : MqttText("uportfault.sbrokerclosed"));
    case Step::Refused:
        if (fault.error == kBadLogin || fault.error == kNotAuthorized)
            return MqttText("uportfault.sbrokerlogin").arg(detail);
        if (fault.error == kIdentifierRejected)
            return MqttText("uportfault.sbrokerclientid").arg(detail);
        return MqttText("uportfault.sbrokerrefused").arg(detail).arg(fault.error);
    case Step::Password:
        return MqttText("uportfault.snopassword").arg(detail);
    case Step::PasswordVariable:
        // The name itself comes from the file and is shown in the settings; the text says what
        // a name must look like.
        return MqttText("uportfault.spasswordvariable").arg(PasswordVariablePrefix());
    case Step::Tls:
        return MqttText("uportfault.stls").arg(detail);
    case Step::NoAnswer:
        return MqttText("uportfault.snoanswer").arg(detail).arg(TMQTTPort::kAnswerWaitMs / 1000);
    case Step::Subscribe:
        return MqttText("uportfault.ssubscribe").arg(detail);
    default:
        return {};
    }
}

} // namespace

QString MqttFaultText(const TPXPort& port) {
    const TPXPort::TFault& fault = port.LastFault();
    return BrokerFault(fault, QString::fromStdString(fault.detail));
}

QString MqttLostText(const TPXPort& port) {
    const auto* mqtt = dynamic_cast<const TMQTTPort*>(&port);
    // The client cannot tell a broker that ended from a network that failed: both are said.
    return mqtt ? MqttText("uportfault.sbrokerlost").arg(QString::fromStdString(mqtt->Address())) : QString();
}

QString PasswordVariableHint() {
    return MqttText("umqttpassword.svariablehint").arg(PasswordVariablePrefix());
}
