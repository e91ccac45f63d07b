/*
 * Saves text by building a complete temporary file beside the target and renaming it into place.
 * ReplaceFileContents first settles which file is meant and refuses an existing one that is not
 * regular. The rename runs only if write, sync and close all succeeded; otherwise the temporary
 * file is removed.
 */
#include "codec/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write may take fewer bytes than offered: if it takes 4 of 10, the loop goes on with the
// remaining 6.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so EIO gives the caller a reason.
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The file a save really replaces: the target of a symbolic link, else the path itself.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; failures are ignored because the new content is already in
// place.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool ReplaceFileContents(const std::string& path, std::string_view content) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::string target = ResolveTarget(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        return false;
    }

    // rename cannot cross file systems, so the temporary file goes beside the target.
    const std::string dir = DirectoryOf(target);
    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = dir + "/.pxsave-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        // O_EXCL refuses a name already in use; the loop then tries the next counter value.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0) {
        errno = EEXIST;
        return false;
    }
    if (exists)
        ::fchmod(fd, old.st_mode & 07777);

    bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) {
        // unlink may overwrite errno, so the reason is kept across it.
        const int error = errno;
        ::unlink(tmp.c_str());
        errno = error;
        return false;
    }
    SyncDirectory(dir);
    return true;
}
