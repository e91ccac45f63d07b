/*
 * Decides whether a file may be written by resolving its real path and checking it against the
 * files picked, the project folder and earlier agreements, in that order. Only when none of them
 * fits is the user asked, and a yes is remembered.
 */
#include "panel/write_guard.h"

#include "codec/write_target.h"
#include "protocol/trace.h"
#include <QSettings>
#include <QStringList>
#include <climits>
#include <cstdlib>

namespace {
constexpr const char* kStoreKey = "files/agreedWrites";

std::string RealFolder(const std::string& dir) {
    // The folder's own real path: a target inside a linked project folder still counts.
    char buffer[PATH_MAX];
    // An empty directory stands for the working directory. If it cannot be resolved the result is
    // empty, and Safe then accepts no file by its folder.
    return ::realpath(dir.empty() ? "." : dir.c_str(), buffer) ? std::string(buffer) : std::string();
}
} // namespace

bool TWriteGuard::Safe(const std::string& realPath, const std::string& projectDirectory) const {
    if (chosen_.count(realPath))
        return true;
    const std::string folder = RealFolder(projectDirectory);
    return !folder.empty() && PathInside(realPath, folder);
}

std::string TWriteGuard::Permit(const std::string& path, const std::string& projectDirectory) {
    // Resolved first, so the checks, the question and the stored agreement all concern the same
    // real file.
    const std::string real = RealWriteTarget(path);
    if (real.empty())
        return {};
    if (Safe(real, projectDirectory) || Agreed(real))
        return real;
    const QString shown = QString::fromStdString(real);
    Trace("Write asks: ", real);
    if (ask && ask(shown)) {
        Agree(real);
        return real;
    }
    Trace("Write refused: ", real);
    if (refused)
        refused(shown);
    return {};
}

void TWriteGuard::Chosen(const std::string& path) {
    const std::string real = RealWriteTarget(path);
    if (!real.empty())
        chosen_.insert(real);
}

bool TWriteGuard::Agreed(const std::string& realPath) const {
    if (agreed_.count(realPath))
        return true;
    return store_ && store_->value(kStoreKey).toStringList().contains(QString::fromStdString(realPath));
}

void TWriteGuard::Agree(const std::string& realPath) {
    // Entered in the set first, so the agreement holds for this session without a store too.
    agreed_.insert(realPath);
    if (!store_)
        return;
    QStringList list = store_->value(kStoreKey).toStringList();
    list << QString::fromStdString(realPath);
    store_->setValue(kStoreKey, list);
    store_->sync();
}
