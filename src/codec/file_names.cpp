/*
 * Splits and joins file names as plain text, without asking the file system whether anything
 * exists. DirectoryPart decides for MakeRelative and MakeAbsolute whether a name has a directory.
 */
#include "codec/file_names.h"

#include "protocol/trace.h"

std::string DirectoryPart(std::string_view name) {
    const size_t s = name.find_last_of("/\\");
    if (s == std::string_view::npos)
        return {};
    std::string dir(name.substr(0, s + 1));
    Trace("Name:", name, std::string(" Extracted Path:") + dir);
    return dir;
}

std::string MakeRelative(std::string_view name, std::string_view projectDirectory) {
    const std::string dir = DirectoryPart(name);
    // The match is exact: with "/p/" as project directory, "/p/a.bmp" becomes "a.bmp", but
    // "/p/sub/a.bmp" stays whole.
    if (dir == projectDirectory)
        return std::string(name.substr(dir.size()));
    return std::string(name);
}

std::string MakeAbsolute(std::string_view name, std::string_view projectDirectory) {
    if (name.empty())
        return {};
    // projectDirectory is put in front as it stands, so it must already end with its separator.
    if (DirectoryPart(name).empty())
        return std::string(projectDirectory).append(name);
    return std::string(name);
}

std::string ResolveFileName(std::string_view name, std::string_view projectDirectory) {
    std::string file(name);
    if (file.empty() || file.front() == '/' || projectDirectory.empty())
        return file;
    std::string dir(projectDirectory);
    if (dir.back() != '/')
        dir += '/';
    return dir + file;
}

std::string StripExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}
