/*
 * Turns the fault that a port keeps from its last connect into a translated sentence. The fault's
 * step picks the text, its error number refines it and its detail names what was tried.
 * PortFaultText asks for the broker wording first when the port is an MQTT port, then falls back
 * to the wording shared by the other ports. ConnectFailedText puts that sentence behind the name
 * of the first failed port.
 */
#include "app/port_fault.h"

#include "app/app_texts.h"
#include "protocol/mqtt_port.h"
#include "protocol/port.h"
#include "protocol/tcp_port.h"

#include <cerrno>
#include <system_error>

namespace {

QString SystemText(int error) {
    return QString::fromStdString(std::system_category().message(error));
}

// Errors that mean the same to the user share a text: EACCES and EPERM are missing rights, while
// ENOENT, ENODEV and ENXIO are a missing device. An error not listed here still shows the system's
// own message.
QString DeviceFault(int error, const QString& device) {
    switch (error) {
    case EACCES:
    case EPERM:
        return Tx("uportfault.saccess").arg(device);
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return Tx("uportfault.snodevice").arg(device);
    case EBUSY:
        return Tx("uportfault.sbusy").arg(device);
    default:
        return Tx("uportfault.sopen").arg(device, SystemText(error));
    }
}

QString BindFault(int error, const QString& address) {
    switch (error) {
    case EADDRINUSE:
        return Tx("uportfault.saddrinuse").arg(address);
    case EADDRNOTAVAIL:
        return Tx("uportfault.saddrnotavail").arg(address);
    case EACCES:
        return Tx("uportfault.sbindaccess").arg(address);
    default:
        return Tx("uportfault.sbind").arg(address, SystemText(error));
    }
}

// A device that could not be reached over TCP.
QString ReachFault(int error, const QString& address) {
    switch (error) {
    case ECONNREFUSED:
        return Tx("uportfault.srefused").arg(address);
    case ETIMEDOUT:
        // Counting in double keeps fractions of a second: a limit of 2500 ms would read as 2.5.
        return Tx("uportfault.stimeout")
            .arg(address)
            .arg(std::chrono::duration<double>(kTcpConnectTimeout).count());
    case EHOSTUNREACH:
    case ENETUNREACH:
        // Two errors share this text, so the system's message is added to tell an unreachable host
        // from an unreachable network.
        return Tx("uportfault.sunreachable").arg(address, SystemText(error));
    default:
        return Tx("uportfault.sreach").arg(address, SystemText(error));
    }
}

QString PasswordVariablePrefix() {
    // The length is passed along, so the conversion does not depend on a terminating zero.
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
        // Error 0 means that the system reported nothing, and its message would read like a
        // success; the text for a closed connection takes its place.
        return Tx("uportfault.sbrokerunreachable")
            .arg(detail, fault.error != 0 ? SystemText(fault.error) : Tx("uportfault.sbrokerclosed"));
    case Step::Refused:
        // For this step the error is the broker's reason code, not an errno value. Codes 4 and 5
        // give the login text and 2 the client id text; another code, such as 3, is shown as a
        // number.
        if (fault.error == kBadLogin || fault.error == kNotAuthorized)
            return Tx("uportfault.sbrokerlogin").arg(detail);
        if (fault.error == kIdentifierRejected)
            return Tx("uportfault.sbrokerclientid").arg(detail);
        return Tx("uportfault.sbrokerrefused").arg(detail).arg(fault.error);
    case Step::Password:
        return Tx("uportfault.snopassword").arg(detail);
    case Step::PasswordVariable:
        // The name itself comes from the file and is shown in the settings; the text says what
        // a name must look like.
        return Tx("uportfault.spasswordvariable").arg(PasswordVariablePrefix());
    case Step::Tls:
        return Tx("uportfault.stls").arg(detail);
    case Step::NoAnswer:
        return Tx("uportfault.snoanswer").arg(detail).arg(TMQTTPort::kAnswerWaitMs / 1000);
    case Step::Subscribe:
        return Tx("uportfault.ssubscribe").arg(detail);
    default:
        // The empty text tells PortFaultText to go on to its common switch.
        return {};
    }
}

} // namespace

QString PortFaultText(const TPXPort& port) {
    const TPXPort::TFault& fault = port.LastFault();
    const QString detail = QString::fromStdString(fault.detail);
    using Step = TPXPort::TFaultStep;
    // Step::Connect has a text in both switches, so an MQTT port must be looked at here first or
    // it would get the wording of a plain connection.
    if (fault.step != Step::None && dynamic_cast<const TMQTTPort*>(&port)) {
        const QString text = BrokerFault(fault, detail);
        if (!text.isEmpty())
            return text;
    }
    // Without a default label, a compiler that warns about unhandled enum values can point out a
    // step added later.
    switch (fault.step) {
    case Step::None:
        return {};
    case Step::Open:
        return DeviceFault(fault.error, detail);
    case Step::Lock:
        return Tx("uportfault.sbusy").arg(detail);
    case Step::NotSerial:
        return Tx("uportfault.snotserial").arg(detail);
    case Step::Terminal:
        return Tx("uportfault.sterminal").arg(detail);
    case Step::Configure:
        return Tx("uportfault.sconfigure").arg(detail, SystemText(fault.error));
    case Step::Resolve:
        return Tx("uportfault.sresolve").arg(detail);
    case Step::Bind:
        return BindFault(fault.error, detail);
    case Step::Connect:
        return Tx("uportfault.sconnect").arg(detail, SystemText(fault.error));
    case Step::Reach:
        return ReachFault(fault.error, detail);
    case Step::Peers:
        return fault.error == E2BIG ? Tx("uportfault.speerscount").arg(detail)
                                    : Tx("uportfault.speers").arg(detail);
    case Step::Refused:
    case Step::Password:
    case Step::PasswordVariable:
    case Step::Tls:
    case Step::NoAnswer:
    case Step::Subscribe:
        return BrokerFault(fault, detail);
    }
    return {};
}

QString ConnectFailedText(const TPortList& ports) {
    const TPXPort* port = ports.FirstFailed();
    if (!port)
        return {};
    // Name and reason go into one arg call, so a percent sign in either of them is left alone.
    return Tx("uportfault.sfailed").arg(QString::fromStdString(port->GetDescription()), PortFaultText(*port));
}

QString PasswordVariableHint() {
    return Tx("umqttpassword.svariablehint").arg(PasswordVariablePrefix());
}
