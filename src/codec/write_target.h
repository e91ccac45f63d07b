#pragma once
// Where a file name a project gives really writes to, and opening it for writing without
// following links or blocking. A project file is not trusted: the write guard checks the real
// target, and the file is then opened exactly there.
#include <cstdio>
#include <ctime>
#include <string>

// The file path names after resolving: its directory with every link and "..", and a final
// symbolic link followed to where it points (even to a file that does not exist yet). Empty if
// the directory does not exist or the links loop; errno then tells why.
std::string RealWriteTarget(const std::string& path);

// Whether the real path lies in the real directory dir or below it (dir itself does not count).
bool PathInside(const std::string& realPath, const std::string& dir);

// Opens path for writing, created if missing, appended to or emptied: only a regular file,
// never a final symbolic link (O_NOFOLLOW), never waiting on a named pipe. errno tells why on
// failure (null).
std::FILE* OpenRegularForWriting(const std::string& path, bool append);

// The name a file at path is kept under beside itself: the time when (local time) between its
// stem and its extension, so that the kept files sort by time ("rec.csv" at 18:37:49 on
// 16 Dec 2026: "rec.2026-12-16T18-37-49.csv"). attempt 2 and up add "_02", "_03", ... for a
// name that is taken already; they sort after the first.
std::string AsideName(const std::string& path, std::time_t when, int attempt = 1);

// Before a file is replaced: a regular file at path that holds anything is renamed to its
// AsideName (by its modification time), never over an existing file. keptAs is the new path,
// empty when there was nothing to keep (no such file, an empty one, or no regular file, which is
// never replaced). Returns 0 or the errno value that stopped it; then the file is where it was.
int KeepAside(const std::string& path, std::string& keptAs);
