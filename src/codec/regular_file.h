#pragma once
// Reading files that a project names (the project itself, its pictures). Such a name may point
// at a named pipe or a device, whose open or read would wait for a writer that never comes, so
// only regular files are read, opened without blocking.
#include <cstddef>
#include <string>

// Opens path for reading if it is a regular file; -1 otherwise (missing, unreadable, a
// directory, a named pipe, a device). Opened without waiting, so a named pipe is refused at once.
int OpenRegularFile(const std::string& path);

enum class TFileRead {
    Ok,
    NotRegular, // missing, unreadable or no regular file
    TooLarge,   // more than the limit
    Failed,     // a read error
};

// Reads the regular file at path into out, at most maxBytes of it; a larger file is refused
// before it is read (and also one that grows beyond the limit while it is read). out is empty
// unless the result is Ok.
TFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out);
