#pragma once
#include <string>
#include <string_view>

// Replaces the file at path by content without ever leaving a half-written file: the text goes
// to a new file in the same directory, is flushed to the disk and then renamed over the old one.
// On any failure (directory missing or not writable, disk full, path is a directory) the old
// file stays untouched, the new one is removed, the result is false and errno says why. A symbolic link is
// followed, so the link stays and its target is replaced; an existing file keeps its permissions.
bool ReplaceFileContents(const std::string& path, std::string_view content);
