// The command line before any window: which parameters ask for the usage or the version or are
// unknown, the language of the answers, and the answers themselves.
#include "app/command_line.h"
#include "document/cmd_args.h"
#include "panelyx_version.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

struct TCheckCase {
    QStringList params;
    TCmdArgs::TEarly::TKind kind;
    QString option; // the unknown one
};

TEST(AppCommandLine, TheFirstParameterThatDecidesCounts) {
    using E = TCmdArgs::TEarly;
    const TCheckCase cases[] = {
        {{}, E::Run, {}},
        {{"tank.pnlx", "-runmode", "-connect", "-fullwindow", "-fullscreen", "-lang=zh"}, E::Run, {}},
        // Two dashes, any case, and "begins with" as for applying them.
        {{"--runmode", "--CONNECT", "--lang=en", "-lang=english", "-FullScreen", "-runmodex"}, E::Run, {}},
        {{"tank.pnlx", "other.pnlx", "", "plain"}, E::Run, {}},
        {{"-h"}, E::Help, {}},
        {{"tank.pnlx", "--help"}, E::Help, {}},
        {{"-v"}, E::Version, {}},
        {{"--version", "--help"}, E::Version, {}},
        {{"--help", "--bogus"}, E::Help, {}},
        {{"--bogus", "--help"}, E::Unknown, "--bogus"},
        {{"tank.pnlx", "-runmode", "-x"}, E::Unknown, "-x"},
        // Only the three languages; help and version only as written.
        {{"-lang=fr"}, E::Unknown, "-lang=fr"},
        {{"-lang="}, E::Unknown, "-lang="},
        {{"-HELP"}, E::Unknown, "-HELP"},
        {{"-help"}, E::Unknown, "-help"},
        {{"---runmode"}, E::Unknown, "---runmode"},
        {{"-"}, E::Unknown, "-"},
        {{"--"}, E::Unknown, "--"},
        // Qt's own options, with their values, are left to Qt.
        {{"-platform", "offscreen", "-style=Fusion", "--reverse", "tank.pnlx"}, E::Run, {}},
        {{"-qwindowtitle", "-x", "-widgetcount"}, E::Run, {}},
        {{"-reverse=1"}, E::Unknown, "-reverse=1"},
        {{"-platforms"}, E::Unknown, "-platforms"},
    };
    for (const TCheckCase& c : cases) {
        const TCmdArgs::TEarly early = TCmdArgs::Check(c.params);
        EXPECT_EQ(early.kind, c.kind) << c.params.join(' ').toStdString();
        EXPECT_EQ(early.option, c.option) << c.params.join(' ').toStdString();
    }
}

TEnvironment EnvironmentOf(const std::map<std::string, QByteArray>& variables) {
    return [&variables](const char* name) {
        const auto it = variables.find(name);
        return it != variables.end() ? it->second : QByteArray();
    };
}

struct TLanguageCase {
    QStringList params;
    std::map<std::string, QByteArray> env;
    QString language;
};

TEST(AppCommandLine, LanguageFromTheOptionElseTheFirstLocaleVariableSet) {
    const TLanguageCase cases[] = {
        {{}, {}, "en"},
        {{}, {{"LANG", "de_DE.UTF-8"}}, "de"},
        {{}, {{"LANG", "zh_CN.UTF-8"}}, "zh"},
        {{}, {{"LANG", "fr_FR.UTF-8"}}, "en"},
        {{}, {{"LC_ALL", "zh_TW"}, {"LC_MESSAGES", "de_AT"}, {"LANG", "de_DE"}}, "zh"},
        {{}, {{"LC_MESSAGES", "de_AT"}, {"LANG", "zh_CN"}}, "de"},
        // An empty variable counts as not set; the first one set decides, also for English.
        {{}, {{"LC_ALL", ""}, {"LANG", "de_DE"}}, "de"},
        {{}, {{"LC_ALL", "C"}, {"LANG", "de_DE"}}, "en"},
        {{"-lang=zh"}, {{"LANG", "de_DE"}}, "zh"},
        {{"--LANG=en", "--help"}, {{"LC_ALL", "de_DE"}}, "en"},
        {{}, {{"LANGUAGE", "fr:de"}, {"LANG", "zh_CN"}}, "de"},
        // As when applied: the last of de, en, zh stays.
        {{"-lang=en", "-lang=de"}, {}, "en"},
    };
    for (const TLanguageCase& c : cases)
        EXPECT_EQ(CommandLineLanguage(c.params, EnvironmentOf(c.env)), c.language)
            << c.params.join(' ').toStdString();
}

// The window's language without -lang= and without a choice made before: the desktop's, or none
// (the built-in German texts) for a language the program does not speak.
TEST(AppCommandLine, DesktopLanguageFromTheFirstVariableSet) {
    const std::pair<std::map<std::string, QByteArray>, QString> cases[] = {
        {{}, ""},
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "de_CH.UTF-8"}}, "de"},
        {{{"LANG", "zh_TW.UTF-8"}}, "zh"},
        {{{"LANG", "fr_FR.UTF-8"}}, ""},
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, ""},
        {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "zh"},
        // LANGUAGE comes first and lists preferences: the first one the program speaks counts.
        {{{"LANGUAGE", "en_GB:en"}, {"LC_ALL", "de_DE.UTF-8"}}, "en"},
        {{{"LANGUAGE", "fr:zh_CN:en"}, {"LANG", "de_DE.UTF-8"}}, "zh"},
        {{{"LANGUAGE", "fr:it"}, {"LANG", "en_US.UTF-8"}}, ""},
        {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, "en"},
        // A locale of C or POSIX asks for the plain texts: LANGUAGE does not override it.
        {{{"LANGUAGE", "en"}, {"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, ""},
        {{{"LANGUAGE", "zh_CN"}, {"LANG", "POSIX"}}, ""},
        {{{"LANGUAGE", "zh_CN"}}, "zh"},
    };
    for (const auto& [env, language] : cases) {
        std::string shown;
        for (const auto& [name, value] : env)
            shown += name + "=" + value.toStdString() + " ";
        EXPECT_EQ(DesktopLanguage(EnvironmentOf(env)), language) << shown;
    }
}

QByteArray NoEnvironment(const char*) {
    return {};
}

TEST(AppCommandLine, HelpNamesEveryOptionAndVariableInEachLanguage) {
    for (const auto& [lang, first] : std::map<QString, QByteArray>{
             {"de", "Aufruf: panelyx"}, {"en", "Usage: panelyx"}, {"zh", "用法：panelyx"}}) {
        const TCommandLineAnswer a = AnswerCommandLine({"--help", "-lang=" + lang}, NoEnvironment);
        EXPECT_FALSE(a.run);
        EXPECT_EQ(a.exitCode, 0);
        EXPECT_TRUE(a.err.isEmpty());
        EXPECT_TRUE(a.out.startsWith(first)) << a.out.left(40).toStdString();
        for (const char* named :
             {".pnlx", "-runmode", "-connect", "-fullwindow", "-fullscreen", "-lang=de|en|zh", "-h, --help",
              "-v, --version", "--runmode", "-platform", "PANELYX_", "QT_LOGGING_RULES", "QT_QPA_PLATFORM",
              "LANGUAGE", "LC_ALL", "XDG_CONFIG_HOME", "man panelyx"})
            EXPECT_TRUE(a.out.contains(named)) << lang.toStdString() << ": " << named;
        EXPECT_TRUE(a.out.endsWith('\n'));
    }
}

TEST(AppCommandLine, VersionUnknownOptionAndAMissingPoText) {
    const TCommandLineAnswer version = AnswerCommandLine({"tank.pnlx", "-v"}, NoEnvironment);
    EXPECT_FALSE(version.run);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("panelyx ") + kPanelyxVersion + "\n");

    const TCommandLineAnswer unknown = AnswerCommandLine({"-lang=zh", "--runmod"}, NoEnvironment);
    EXPECT_FALSE(unknown.run);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
    EXPECT_EQ(unknown.err, "panelyx：未知选项 \"--runmod\"（panelyx --help 列出所有选项）\n");

    // Without the PO texts the built-in German ones answer.
    const TCommandLineAnswer german = AnswerCommandLine(
        {"-x"}, [](const char*) { return QByteArray("en_GB.UTF-8"); }, "/nonexistent/");
    EXPECT_EQ(german.err, "panelyx: unbekannte Option \"-x\" (panelyx --help zeigt alle Optionen)\n");

    EXPECT_TRUE(AnswerCommandLine({"tank.pnlx", "-runmode"}, NoEnvironment).run);
}

} // namespace
