#pragma once
// Which files the program may write for a project (the recorder's file, the console log). A
// project file comes from anywhere, so a name it gives is written only where that is safe:
// inside the project's folder (or, for a project not saved yet, the folder the program works
// in), where the user picked the file in a file dialog during this session, or after the user
// agreed to that very file. The question names the full path; the answer is kept per user (in
// the user's settings), never in the project.
#include <QString>
#include <functional>
#include <set>
#include <string>

class QSettings;

class TWriteGuard {
public:
    // Asks the user whether the file at path may be written; true if agreed. Unset: nobody can
    // agree, so only safe places are written.
    std::function<bool(const QString& path)> ask;
    // Told when a file was not written because the user did not agree.
    std::function<void(const QString& path)> refused;

    // Agreements are kept here beyond the session; without a store they last for the session.
    void SetStore(QSettings* store) { store_ = store; }

    // The file to open for writing a file name that resolves to path, for a project in
    // projectDirectory: the real file (links resolved), which must be opened without following
    // a link; empty when it may not be written (or its folder does not exist).
    std::string Permit(const std::string& path, const std::string& projectDirectory);
    // The user picked path in a file dialog for writing.
    void Chosen(const std::string& path);
    // Whether path may be written without a question.
    bool Safe(const std::string& realPath, const std::string& projectDirectory) const;

private:
    bool Agreed(const std::string& realPath) const;
    void Agree(const std::string& realPath);

    QSettings* store_ = nullptr;
    std::set<std::string> chosen_;
    std::set<std::string> agreed_;
};
