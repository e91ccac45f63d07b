#pragma once
// The command line: language, view, a project file, run mode and connect, applied once at the
// first idle moment after start-up.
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
        std::function<void()> connect;
    };

    // Whether some parameter begins with option, compared without regard to case ("-LANG=EN"
    // and "-lang=english" both count as "-lang=en"). An empty parameter matches nothing.
    static bool Present(const QStringList& params, const QString& option);

    // Applies the parameters (without the program name) in the fixed order: languages, full
    // screen, full window; then, only when the first parameter is not an option, the project
    // file (a first parameter ending in ".pnlx"), run mode and connect.
    static void Apply(const QStringList& params, const THost& host);
};
