#pragma once
// Where a file name a project gives really writes to, and opening it for writing without
// following links or blocking. A project file is not trusted: the write guard checks the real
// target, and the file is then opened exactly there.
#include <cstdio>
#include <string>

// The file path names after resolving: its directory with every link and "..", and a final
// symbolic link followed to where it points (even to a file that does not exist yet). Empty if
// the directory does not exist or the links loop.
std::string RealWriteTarget(const std::string& path);

// Whether the real path lies in the real directory dir or below it (dir itself does not count).
bool PathInside(const std::string& realPath, const std::string& dir);

// Opens path for writing, created if missing, appended to or emptied: only a regular file,
// never a final symbolic link (O_NOFOLLOW), never waiting on a named pipe. errno tells why on
// failure (null).
std::FILE* OpenRegularForWriting(const std::string& path, bool append);
