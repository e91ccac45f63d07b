/*
 * Turns the fault a port recorded at its last connect into a sentence for the user. PortFaultText
 * asks the port's kind for its words first and falls back to the shared ones, where the failed
 * step picks the text and, for opening, binding and reaching, the errno value refines it.
 * ConnectFailedText puts that sentence after the description of the first failed port.
 * PortLostText makes the same kind-first choice for a connection that broke later.
 */
#include "ports/common/port_fault.h"

#include "ports/common/port_texts.h"
#include "ports/port_kind.h"
#include "protocol/port.h"
#include "protocol/tcp_port.h"

#include <cerrno>
#include <system_error>

namespace {

QString SystemText(int error) {
    return ErrnoText(error);
}

// Errors with the same remedy share a text: ENOENT, ENODEV and ENXIO all read as a missing device.
// Any other value gets the device name plus the system's own words, so an unforeseen error still
// says something.
QString DeviceFault(int error, const QString& device) {
    switch (error) {
    case EACCES:
    case EPERM:
        return PortText("uportfault.saccess").arg(device);
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PortText("uportfault.snodevice").arg(device);
    case EBUSY:
        return PortText("uportfault.sbusy").arg(device);
    default:
        return PortText("uportfault.sopen").arg(device, SystemText(error));
    }
}

// EACCES is worded apart from DeviceFault: for an address it points to a reserved port number, not
// to a missing group membership.
QString BindFault(int error, const QString& address) {
    switch (error) {
    case EADDRINUSE:
        return PortText("uportfault.saddrinuse").arg(address);
    case EADDRNOTAVAIL:
        return PortText("uportfault.saddrnotavail").arg(address);
    case EACCES:
        return PortText("uportfault.sbindaccess").arg(address);
    default:
        return PortText("uportfault.sbind").arg(address, SystemText(error));
    }
}

// A device that could not be reached over TCP.
QString ReachFault(int error, const QString& address) {
    switch (error) {
    case ECONNREFUSED:
        return PortText("uportfault.srefused").arg(address);
    case ETIMEDOUT:
        // The seconds come from the timeout constant, so the sentence follows a change of it; a
        // double keeps fractions, so 1500 ms would read 1.5.
        return PortText("uportfault.stimeout")
            .arg(address)
            .arg(std::chrono::duration<double>(kTcpConnectTimeout).count());
    case EHOSTUNREACH:
    case ENETUNREACH:
        return PortText("uportfault.sunreachable").arg(address, SystemText(error));
    default:
        return PortText("uportfault.sreach").arg(address, SystemText(error));
    }
}

} // namespace

QString PortFaultText(const TPXPort& port) {
    const TPXPort::TFault& fault = port.LastFault();
    const QString detail = QString::fromStdString(fault.detail);
    using Step = TPXPort::TFaultStep;
    const TPortKind* kind = TPortKinds::Of(port);
    // The kind goes first so that it can reword a shared step too, as MQTT does for Connect. An
    // empty answer means it has no words for this step, and the switch below decides.
    if (fault.step != Step::None && kind && kind->faultText) {
        const QString text = kind->faultText(port);
        if (!text.isEmpty())
            return text;
    }
    switch (fault.step) {
    case Step::None:
        return {};
    case Step::Open:
        return DeviceFault(fault.error, detail);
    case Step::Lock:
        return PortText("uportfault.sbusy").arg(detail);
    case Step::NotSerial:
        return PortText("uportfault.snotserial").arg(detail);
    case Step::Terminal:
        return PortText("uportfault.sterminal").arg(detail);
    case Step::Configure:
        return PortText("uportfault.sconfigure").arg(detail, SystemText(fault.error));
    case Step::Resolve:
        return PortText("uportfault.sresolve").arg(detail);
    case Step::Bind:
        return BindFault(fault.error, detail);
    case Step::Connect:
        return PortText("uportfault.sconnect").arg(detail, SystemText(fault.error));
    case Step::Reach:
        return ReachFault(fault.error, detail);
    // With E2BIG the detail is the highest number of entries allowed; otherwise it is the entry
    // that could not be read as an address or range.
    case Step::Peers:
        return fault.error == E2BIG ? PortText("uportfault.speerscount").arg(detail)
                                    : PortText("uportfault.speers").arg(detail);
    case Step::Refused:
    case Step::Password:
    case Step::PasswordVariable:
    case Step::Tls:
    case Step::NoAnswer:
    case Step::Subscribe:
        return {}; // only a kind that has these steps words them
    }
    return {};
}

QString ErrnoText(int error) {
    return QString::fromStdString(std::system_category().message(error));
}

QString PortLostText(const TPXPort& port) {
    if (const TPortKind* kind = TPortKinds::Of(port); kind && kind->lostText)
        if (QString text = kind->lostText(port); !text.isEmpty())
            return text;
    return PortText("uportfault.slost").arg(QString::fromStdString(port.GetDescription()));
}

QString ConnectFailedText(const TPortList& ports) {
    const TPXPort* port = ports.FirstFailed();
    if (!port)
        return {};
    // Both values go in with one arg call: a percent sign with a digit inside the description is
    // then not taken for the place of the second value.
    return PortText("uportfault.sfailed")
        .arg(QString::fromStdString(port->GetDescription()), PortFaultText(*port));
}
