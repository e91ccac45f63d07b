#include "codec/write_target.h"

#include <cerrno>
#include <climits>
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
} // namespace

std::string RealWriteTarget(const std::string& path) {
    std::string p = path;
    // As the kernel does: a chain of links ends after 40 steps.
    for (int hops = 0; hops < 40; ++hops) {
        const std::string base = BaseOf(p);
        if (base.empty() || base == "." || base == "..")
            return {};
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            const std::string dir = RealDirectory(DirOf(p));
            if (dir.empty())
                return {};
            return (dir == "/" ? dir : dir + "/") + base;
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return {};
        const std::string to(target, size_t(n));
        p = to.front() == '/' ? to : DirOf(p) + "/" + to;
    }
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
