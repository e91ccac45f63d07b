#include "document/cmd_args.h"

#include "protocol/trace.h"

namespace {
constexpr int kRunPage = 0;
}

bool TCmdArgs::Present(const QStringList& params, const QString& option) {
    for (const QString& p : params)
        if (!p.isEmpty() && p.startsWith(option, Qt::CaseInsensitive))
            return true;
    return false;
}

void TCmdArgs::Apply(const QStringList& params, const THost& host) {
    if (params.isEmpty())
        return;
    // The last language of this order stays in force.
    for (const char* lang : {"de", "en", "zh"})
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
        if (host.connect)
            host.connect();
    }
}
