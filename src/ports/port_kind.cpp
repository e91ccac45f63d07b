/*
 * Looks up port kinds by file section or by port, and caches their icons. The list is filled once
 * by RegisterPortKinds, and every lookup walks it in that order.
 */
#include "ports/port_kind.h"

#include "panel/icon_paint.h"

#include <QHash>
#include <algorithm>

QPixmap TPortKind::Icon(int size) const {
    static QHash<QString, QPixmap> cache;
    // Variant is part of the key, so a change of it leads to a new drawing instead of the cached
    // one. Sections must differ between kinds, or they would share pictures.
    const QString key = QString::fromUtf8(section.data(), qsizetype(section.size())) + "/" +
                        QString::number(size) + "/" + QString::number(icon_paint::Variant());
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QPixmap pm = PaintIcon(size, drawIcon);
    cache.insert(key, pm);
    return pm;
}

const std::vector<const TPortKind*>& TPortKinds::All() {
    // Built on the first call and then kept, so the pointers handed out must outlive it.
    static const std::vector<const TPortKind*> kinds = [] {
        std::vector<const TPortKind*> v;
        RegisterPortKinds(v);
        return v;
    }();
    return kinds;
}

const TPortKind* TPortKinds::Find(std::string_view section) {
    const auto& kinds = All();
    auto it = std::find_if(kinds.begin(), kinds.end(),
                           [section](const TPortKind* k) { return k->section == section; });
    return it == kinds.end() ? nullptr : *it;
}

const TPortKind* TPortKinds::Of(const TPXPort& port) {
    const auto& kinds = All();
    // The first kind that claims the port wins.
    auto it = std::find_if(kinds.begin(), kinds.end(), [&port](const TPortKind* k) { return k->owns(port); });
    return it == kinds.end() ? nullptr : *it;
}

void TPortKinds::InstallPrompts(TPortList& ports, QWidget* window) {
    for (const TPortKind* kind : All())
        if (kind->installPrompts)
            kind->installPrompts(ports, window);
}
