/*
 * Opens and reads files only after checking that they are regular ones. ReadRegularFile relies on
 * OpenRegularFile for that check, then reads until the end, an error or the limit.
 */
#include "codec/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    // Checks the open descriptor, not the path, so the file tested is the one that will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out) {
    out.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return TFileRead::NotRegular;
    struct stat st {};
    TFileRead result = TFileRead::Ok;
    if (::fstat(fd, &st) != 0)
        result = TFileRead::Failed;
    else if (std::size_t(st.st_size) > maxBytes)
        result = TFileRead::TooLarge;
    else {
        // The stated size is only a hint (a file may grow, /proc files state 0): read up to one
        // byte beyond the limit to see whether there is more.
        out.resize(std::size_t(st.st_size) + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == out.size()) {
                // With maxBytes 10 and a stated size of 0, the buffer grows 1, 2, 4, 8, 11; only
                // an 11th byte proves the file too large, and exactly 10 bytes pass.
                if (filled > maxBytes) {
                    result = TFileRead::TooLarge;
                    break;
                }
                out.resize(std::min(maxBytes + 1, out.size() * 2));
            }
            const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = TFileRead::Failed;
                break;
            }
            if (n == 0)
                break;
            filled += std::size_t(n);
        }
        out.resize(filled);
    }
    ::close(fd);
    // Drops what was read before an error or the limit, so callers never see part of a file.
    if (result != TFileRead::Ok)
        out.clear();
    return result;
}
