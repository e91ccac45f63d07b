/*
 * Finds out whether the desktop prefers dark colours and converts the user's scheme choice to and
 * from its name. The constructor takes a first guess from GTK_THEME and the platform palette, then
 * may ask the desktop portal over D-Bus, whose clear answer outranks both. Later portal signals go
 * through TakePortalValue, which emits Changed only when the resulting preference flips.
 */
#include "app/color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>

namespace {
constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
// A portal that does not answer at once must not hold up the start.
constexpr int kPortalTimeoutMs = 300;

uint UnwrappedUInt(QVariant v) {
    // Read answers a variant inside a variant.
    while (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint n = v.toUInt(&ok);
    // Anything that is not a number counts as 0, which PrefersDark treats as no preference.
    return ok ? n : 0;
}

// Only a bus that is there: without one, asking for the session bus may start a daemon.
bool SessionBusThere(const TEnvironment& env) {
    if (!env("DBUS_SESSION_BUS_ADDRESS").isEmpty())
        return true;
    const QByteArray runtime = env("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus");
}
} // namespace

QString SchemeName(TSchemeChoice choice) {
    switch (choice) {
    case TSchemeChoice::Light:
        return "light";
    case TSchemeChoice::Dark:
        return "dark";
    case TSchemeChoice::Desktop:
        break;
    }
    return "desktop";
}

// Reverses SchemeName; an empty, unknown or differently capitalised name such as "Dark" means
// Desktop.
TSchemeChoice SchemeFromName(const QString& name) {
    if (name == "light")
        return TSchemeChoice::Light;
    if (name == "dark")
        return TSchemeChoice::Dark;
    return TSchemeChoice::Desktop;
}

TDesktopColors::TDesktopColors(const TEnvironment& env, const QPalette& platformPalette, bool askPortal,
                               QObject* parent)
    : QObject(parent) {
    const QByteArray theme = env("GTK_THEME").toLower();
    themeDark_ = theme.endsWith(":dark") || theme.endsWith("-dark");
    // Lightness runs from 0 to 255, so a window background in the lower half counts as dark.
    paletteDark_ = platformPalette.color(QPalette::Window).lightness() < 128;
    if (askPortal && SessionBusThere(env))
        AskPortal();
}

bool TDesktopColors::PrefersDark() const {
    // 1 means dark and 2 light. A 2 therefore wins even over a GTK_THEME ending in ":dark"; other
    // values leave the decision to theme and palette.
    if (portal_ == 1 || portal_ == 2)
        return portal_ == 1;
    return themeDark_ || paletteDark_;
}

void TDesktopColors::TakePortalValue(uint value) {
    // Taken before portal_ changes: going from 0 to 2 on a light desktop alters nothing visible
    // and emits nothing.
    const bool before = PrefersDark();
    portal_ = value;
    if (PrefersDark() != before)
        emit Changed();
}

void TDesktopColors::AskPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, "Read");
    read << QString(kAppearance) << QString(kColorScheme);
    const QDBusMessage reply = bus.call(read, QDBus::Block, kPortalTimeoutMs);
    // Set without Changed, since this runs inside the constructor, before anyone can be connected.
    // An error or timeout leaves portal_ as it was, and the subscription below still follows.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        portal_ = UnwrappedUInt(reply.arguments().constFirst());
    bus.connect(kPortalService, kPortalPath, kPortalSettings, "SettingChanged", this,
                SLOT(PortalSettingChanged(QString, QString, QDBusVariant)));
}

void TDesktopColors::PortalSettingChanged(const QString& group, const QString& key,
                                          const QDBusVariant& value) {
    // The portal sends this signal for other settings too.
    if (group == kAppearance && key == kColorScheme)
        TakePortalValue(UnwrappedUInt(value.variant()));
}
