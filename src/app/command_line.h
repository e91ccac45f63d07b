#pragma once
// Answers to the command line that need no window: the usage, the version, and the message for an
// option the program does not know. They are made before any QApplication exists, so they work
// without a display, in the language the command line or the environment asks for.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct TCommandLineAnswer {
    bool run = true;  // nothing to answer: start the program
    int exitCode = 0; // otherwise: end with this status
    QByteArray out;   // for standard output (UTF-8)
    QByteArray err;   // for standard error
};

// The value of an environment variable, empty when it is not set.
using TEnvironment = std::function<QByteArray(const char* name)>;

// The desktop's language as the program knows it ("de", "en" or "zh"), or an empty text for any
// other: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not empty decides.
// LANGUAGE is a list of preferences ("fr:en"), and its first known language counts; as with
// gettext it is passed over while the locale is C or POSIX.
QString DesktopLanguage(const TEnvironment& env);

// The language of the answers: -lang= if given, else the desktop's, else English.
QString CommandLineLanguage(const QStringList& params, const TEnvironment& env);

// The answer to params (without the program name). poDirectory is where the PO texts are looked up,
// as for a language switch.
TCommandLineAnswer AnswerCommandLine(const QStringList& params, const TEnvironment& env,
                                     const QString& poDirectory = QStringLiteral(":/PO/"));
