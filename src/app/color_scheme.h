#pragma once
// The colour scheme of the program's own surroundings: light, dark, or as the desktop says.
#include "app/command_line.h"

#include <QObject>
#include <QPalette>
#include <QString>

class QDBusVariant;

enum class TSchemeChoice { Desktop, Light, Dark };

// The user's settings value of a choice, and back (anything unknown: Desktop).
QString SchemeName(TSchemeChoice choice);
TSchemeChoice SchemeFromName(const QString& name);

// Whether the desktop wants dark colours. The desktop portal's colour scheme (published by GNOME,
// KDE and others) decides where it says one; else a GTK_THEME ending in ":dark"; else the palette
// the platform gave the program (a dark KDE palette, say). Later changes of the portal's value
// are followed.
class TDesktopColors : public QObject {
    Q_OBJECT
public:
    // env: the desktop's variables; platformPalette: the application palette before the program
    // set one; askPortal: read and follow the portal on the session bus (not in tests).
    TDesktopColors(const TEnvironment& env, const QPalette& platformPalette, bool askPortal,
                   QObject* parent = nullptr);
    bool PrefersDark() const;
    // The portal's value: 0 no preference, 1 dark, 2 light; anything else counts as none.
    void TakePortalValue(uint value);

signals:
    void Changed();

private slots:
    void PortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void AskPortal();

    uint portal_ = 0;
    bool themeDark_ = false;
    bool paletteDark_ = false;
};
