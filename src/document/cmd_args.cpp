#include "document/cmd_args.h"

#include "protocol/trace.h"

#include <array>

namespace {
constexpr int kRunPage = 0;
constexpr int kInterfacePage = 4; // the page bar: run, edit, console, terminal, interface
constexpr std::array kLanguages{"de", "en", "zh"};
constexpr std::array kOptions{"-runmode", "-connect", "-fullwindow", "-fullscreen",
                              "-lang=de", "-lang=en", "-lang=zh"};
// Qt's own options, which QApplication takes out of the command line (exact names, one dash or
// two). Those of the first list take a value, as the next parameter or after "=".
constexpr std::array kQtValued{"-display",       "-geometry",     "-platform",      "-platformpluginpath",
                               "-platformtheme", "-plugin",       "-qmljsdebugger", "-qwindowgeometry",
                               "-qwindowicon",   "-qwindowtitle", "-session",       "-style",
                               "-stylesheet"};
constexpr std::array kQtFlags{"-dograb", "-nograb", "-reverse", "-sync", "-widgetcount"};

// "--name" is read as "-name".
QString OneDash(const QString& p) {
    return p.startsWith(QLatin1String("--")) ? p.mid(1) : p;
}

template <std::size_t N> bool OneOf(const QString& name, const std::array<const char*, N>& names) {
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}
} // namespace

bool TCmdArgs::Present(const QStringList& params, const QString& option) {
    for (const QString& p : params)
        if (!p.isEmpty() && OneDash(p).startsWith(option, Qt::CaseInsensitive))
            return true;
    return false;
}

TCmdArgs::TEarly TCmdArgs::Check(const QStringList& params) {
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString& p = params[i];
        if (p == QLatin1String("-h") || p == QLatin1String("--help"))
            return {TEarly::Help, {}};
        if (p == QLatin1String("-v") || p == QLatin1String("--version"))
            return {TEarly::Version, {}};
        if (!p.startsWith('-'))
            continue;
        bool known = false;
        for (const char* option : kOptions)
            known = known || Present({p}, QLatin1String(option));
        if (known)
            continue;
        const QString name = OneDash(p).section('=', 0, 0);
        if (OneOf(name, kQtFlags) && !p.contains('='))
            continue;
        if (OneOf(name, kQtValued)) {
            if (!p.contains('='))
                ++i; // the value
            continue;
        }
        return {TEarly::Unknown, p};
    }
    return {};
}

QString TCmdArgs::Language(const QStringList& params) {
    QString chosen;
    // The last language of this order stays in force.
    for (const char* lang : kLanguages)
        if (Present(params, QString("-lang=") + lang))
            chosen = QLatin1String(lang);
    return chosen;
}

void TCmdArgs::Apply(const QStringList& params, const THost& host) {
    if (params.isEmpty())
        return;
    // The last language of this order stays in force.
    for (const char* lang : kLanguages)
        if (Present(params, QString("-lang=") + lang) && host.setLanguage)
            host.setLanguage(lang);
    if (Present(params, "-fullscreen") && host.fullScreen)
        host.fullScreen();
    // Full window is entered only from the normal view, so after full screen it does nothing.
    if (Present(params, "-fullwindow") && host.fullWindow)
        host.fullWindow();

    const QString& first = params.constFirst();
    if (first.startsWith('-'))
        return;
    const std::string name = first.toStdString();
    Trace("filename:", "\"" + name + "\"");
    if (first.endsWith(".pnlx") && host.openProject)
        host.openProject(name);
    if (Present(params, "-runmode") && host.setPage)
        host.setPage(kRunPage);
    if (Present(params, "-connect")) {
        if (host.setPage)
            host.setPage(kRunPage);
        if (host.connect && !host.connect() && host.setPage)
            host.setPage(kInterfacePage);
    }
}
