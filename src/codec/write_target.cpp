#include "codec/write_target.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string RealDirectory(const std::string& dir) {
    char buffer[PATH_MAX];
    if (!::realpath(dir.empty() ? "." : dir.c_str(), buffer))
        return {};
    return buffer;
}

std::string DirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Renames from to to unless to exists. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: a new link does not replace an existing name either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}
} // namespace

std::string RealWriteTarget(const std::string& path) {
    std::string p = path;
    // As the kernel does: a chain of links ends after 40 steps.
    for (int hops = 0; hops < 40; ++hops) {
        const std::string base = BaseOf(p);
        if (base.empty() || base == "." || base == "..") {
            errno = EISDIR;
            return {};
        }
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            const std::string dir = RealDirectory(DirOf(p));
            if (dir.empty())
                return {};
            return (dir == "/" ? dir : dir + "/") + base;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), target, sizeof target - 1);
        if (n <= 0) {
            errno = n == 0 ? ENOENT : errno;
            return {};
        }
        const std::string to(target, size_t(n));
        p = to.front() == '/' ? to : DirOf(p) + "/" + to;
    }
    errno = ELOOP;
    return {};
}

bool PathInside(const std::string& realPath, const std::string& dir) {
    if (dir.empty() || realPath.size() <= dir.size() || realPath.compare(0, dir.size(), dir) != 0)
        return false;
    return dir.back() == '/' || realPath[dir.size()] == '/';
}

std::FILE* OpenRegularForWriting(const std::string& path, bool append) {
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | (append ? O_APPEND : 0), 0666);
    if (fd < 0)
        return nullptr;
    // Emptied only once the file is known to be a regular one.
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if ((!append && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, append ? O_APPEND : 0) != 0)
        error = errno;
    std::FILE* f = error ? nullptr : ::fdopen(fd, append ? "a" : "w");
    if (!f) {
        error = error ? error : errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

std::string AsideName(const std::string& path, std::time_t when, int attempt) {
    const auto slash = path.rfind('/');
    const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot starts a hidden name, not an extension.
    auto dot = path.rfind('.');
    if (dot == std::string::npos || dot <= baseStart)
        dot = path.size();
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
    std::string name = path.substr(0, dot) + "." + stamp;
    if (attempt > 1) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%02d", attempt);
        name += suffix;
    }
    return name + path.substr(dot);
}

int KeepAside(const std::string& path, std::string& keptAs) {
    keptAs.clear();
    // Nothing to keep: no file to be seen there (opening it will say why), or no regular one
    // (which is never replaced), or an empty one.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return 0;
    constexpr int kAttempts = 99;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::string aside = AsideName(path, st.st_mtime, attempt);
        const int error = RenameNoReplace(path, aside);
        if (error == 0) {
            keptAs = aside;
            return 0;
        }
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}
