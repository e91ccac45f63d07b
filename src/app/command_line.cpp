/*
 * Turns the command line into an answer: text for one of the output streams plus an exit status,
 * or the word to go on. TCmdArgs::Check picks the case; for the usage and the unknown-option
 * message CommandLineLanguage then settles a language, and a short-lived TTexts finds the text in
 * that language's PO text, with the German table here behind it. The environment is read only
 * through the function passed in, so a caller can supply variables of its own. Nothing is kept
 * between calls.
 */
#include "app/command_line.h"

#include "document/cmd_args.h"
#include "panel/po_text.h"
#include "panel/texts.h"
#include "panelyx_version.h"

#include <QFile>
#include <algorithm>
#include <array>

namespace {

// Sorted by key.
constexpr auto kTexts = std::to_array<TTextEntry>({
    {"ucmdline.sunknown", "panelyx: unbekannte Option \"%1\" (panelyx --help zeigt alle Optionen)"},
    {"ucmdline.susage",
     "Aufruf: panelyx [PROJEKT.pnlx] [OPTION …]\n"
     "\n"
     "Baut und bedient Bedienpanels für kleine Geräte.\n"
     "\n"
     "  PROJEKT.pnlx     das Projekt, das geöffnet wird; es muss zuerst stehen\n"
     "  -runmode         nach dem Laden die Seite Ausführen zeigen (nur mit Projekt)\n"
     "  -connect         die Seite Ausführen zeigen und verbinden (nur mit Projekt)\n"
     "  -fullwindow      Vollfenster: ohne Menüband\n"
     "  -fullscreen      Vollbild ohne Fensterrahmen\n"
     "  -lang=de|en|zh   Texte auf Deutsch, Englisch oder Chinesisch (sonst die zuletzt\n"
     "                   im Menü gewählte Sprache, die des Desktops oder Deutsch)\n"
     "  -h, --help       diese Hilfe zeigen und beenden\n"
     "  -v, --version    die Version zeigen und beenden\n"
     "\n"
     "Jede Option geht auch mit zwei Strichen (--runmode), groß oder klein geschrieben.\n"
     "Die eigenen Optionen von Qt wie -platform und -style gehen an Qt.\n"
     "\n"
     "Umgebungsvariablen:\n"
     "  PANELYX_…          das Passwort eines MQTT-Brokers, aus der Variablen, die der\n"
     "                     MQTT-Port des Projekts nennt (nur Namen, die mit PANELYX_ beginnen)\n"
     "  QT_LOGGING_RULES   \"panelyx.trace=true\" schreibt die Ablaufmeldungen nach stderr\n"
     "  QT_QPA_PLATFORM    die Anzeige von Qt; \"offscreen\" läuft ohne Bildschirm\n"
     "  LANGUAGE, LC_ALL, LC_MESSAGES, LANG\n"
     "                     die Sprache, wenn -lang= fehlt und im Menü keine gewählt wurde\n"
     "  XDG_CONFIG_HOME    der Ort der Einstellungen (~/.config/Panelyx/Panelyx.conf)\n"
     "\n"
     "Handbuch: man panelyx\n"},
});

// A key the table lacks gives a null QString, which then shows as empty text rather than stopping
// the program.
QString BuiltIn(std::string_view key) {
    const auto* e =
        std::find_if(kTexts.begin(), kTexts.end(), [key](const TTextEntry& t) { return t.key == key; });
    return e != kTexts.end() ? QString::fromUtf8(e->text.data(), qsizetype(e->text.size())) : QString();
}

// The texts of one language: the PO text's translation of each key, the built-in one where the PO
// text has none or cannot be read.
class TTexts {
public:
    // The language code is the file's suffix, so ":/PO/" and "en" open ":/PO/Panelyx.en";
    // poDirectory must end in its slash. If the file cannot be opened or parsed, translations_
    // stays empty and each lookup falls back to the German text.
    TTexts(const QString& language, const QString& poDirectory) {
        QFile file(poDirectory + QStringLiteral("Panelyx.") + language);
        if (file.open(QIODevice::ReadOnly))
            if (std::optional<TPoText> po = ParsePoText(file.readAll()))
                translations_ = std::move(po->byKey);
    }
    QString operator()(std::string_view key) const {
        return translations_.value(QString::fromUtf8(key.data(), qsizetype(key.size())), BuiltIn(key));
    }

private:
    QHash<QString, QString> translations_;
};

} // namespace

QString DesktopLanguage(const TEnvironment& env) {
    // Compares only the beginning, so "de_AT.UTF-8" and "de" both give "de", while "fr_FR" gives
    // an empty text.
    const auto known = [](const QByteArray& tag) -> QString {
        for (const char* code : {"de", "en", "zh"})
            if (tag.startsWith(code))
                return QString::fromLatin1(code);
        return {};
    };
    QByteArray locale;
    // A variable set to an empty value is passed over like an unset one. If all three are empty,
    // locale ends up empty too, which does not count as plain, so LANGUAGE is still heard.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = env(name); !locale.isEmpty())
            break;
    // As with gettext, LANGUAGE does not override a locale set to C or POSIX: "LC_ALL=C" in a
    // script asks for the plain texts.
    const bool plain = locale == "C" || locale.startsWith("C.") || locale == "POSIX";
    // A LANGUAGE list that is heard has the last word, even without a known entry: "fr" with
    // LANG=de_DE returns an empty text, not "de", and CommandLineLanguage then answers in English.
    if (const QByteArray preferences = env("LANGUAGE"); !plain && !preferences.isEmpty()) {
        for (const QByteArray& tag : preferences.split(':'))
            if (QString code = known(tag); !code.isEmpty())
                return code;
        return {};
    }
    return known(locale);
}

QString CommandLineLanguage(const QStringList& params, const TEnvironment& env) {
    if (QString chosen = TCmdArgs::Language(params); !chosen.isEmpty())
        return chosen;
    if (QString desktop = DesktopLanguage(env); !desktop.isEmpty())
        return desktop;
    // English is a choice of PO text, not of the built-in table: should Panelyx.en be unreadable,
    // the answer comes out in German.
    return QStringLiteral("en");
}

TCommandLineAnswer AnswerCommandLine(const QStringList& params, const TEnvironment& env,
                                     const QString& poDirectory) {
    const TCmdArgs::TEarly early = TCmdArgs::Check(params);
    TCommandLineAnswer answer;
    switch (early.kind) {
    case TCmdArgs::TEarly::Run:
        return answer;
    case TCmdArgs::TEarly::Version:
        answer.out = QByteArray("panelyx ") + kPanelyxVersion + '\n';
        break;
    case TCmdArgs::TEarly::Help:
        answer.out = TTexts(CommandLineLanguage(params, env), poDirectory)("ucmdline.susage").toUtf8();
        break;
    case TCmdArgs::TEarly::Unknown:
        answer.exitCode = 2;
        // The built-in message has no line end, so one is added here; the usage text brings its
        // own.
        answer.err = TTexts(CommandLineLanguage(params, env), poDirectory)("ucmdline.sunknown")
                         .arg(early.option)
                         .toUtf8() +
                     '\n';
        break;
    }
    answer.run = false;
    return answer;
}
