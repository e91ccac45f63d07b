#pragma once
// The command line: language, view, a project file, run mode and connect, applied once at the
// first idle moment after start-up; and before any window exists, whether it asks for the usage,
// the version, or holds an option the program does not know.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class TCmdArgs {
public:
    // What the command line can ask of the program; a missing function is skipped.
    struct THost {
        std::function<void(const QString& language)> setLanguage; // "de", "en" or "zh"
        std::function<void()> fullScreen;
        std::function<void()> fullWindow;
        std::function<void(const std::string& projectFile)> openProject;
        std::function<void(int index)> setPage; // ribbon page bar: 0 run
        // False when a port did not open: the interface page is shown then (no mouse is on a
        // page yet at start-up).
        std::function<bool()> connect;
    };

    // Whether some parameter begins with option, compared without regard to case ("-LANG=EN"
    // and "-lang=english" both count as "-lang=en"), with one dash or two ("--lang=en"). An
    // empty parameter matches nothing.
    static bool Present(const QStringList& params, const QString& option);

    // What the command line asks before the program starts. The first parameter that decides
    // counts: -h or --help, -v or --version, or one that begins with a dash and is none of the
    // program's options nor one of Qt's own (-platform NAME, -style=NAME, -reverse, ...), which
    // then is option. Project files and other parameters without a dash decide nothing.
    struct TEarly {
        enum TKind { Run, Help, Version, Unknown } kind = Run;
        QString option;
    };
    static TEarly Check(const QStringList& params);

    // The language the command line chooses, as Apply sets it ("de", "en" or "zh"), or an empty
    // text when it chooses none.
    static QString Language(const QStringList& params);

    // Applies the parameters (without the program name) in the fixed order: languages, full
    // screen, full window; then, only when the first parameter is not an option, the project
    // file (a first parameter ending in ".pnlx"), run mode and connect.
    static void Apply(const QStringList& params, const THost& host);
};
