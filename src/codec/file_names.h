#pragma once
// Rules that relate file names to the project directory: names inside the project's directory
// are stored relative to it (picture files, record files) and resolved against it again. Plain
// text operations; "/" and "\" both count as directory separators.
#include <string>
#include <string_view>

// The directory part of name, ending with its separator, or empty when the name has none. Only
// the last separator counts, so dots in directory names (/home/jo.smith/tank.pnlx) do not hide it.
std::string DirectoryPart(std::string_view name);

// name without its directory part when that part is exactly projectDirectory; otherwise name.
std::string MakeRelative(std::string_view name, std::string_view projectDirectory);

// projectDirectory + name for a name without a directory part; an empty name stays empty, and
// any other name is returned unchanged.
std::string MakeAbsolute(std::string_view name, std::string_view projectDirectory);

// The file a stored name means: a name not starting with "/" lies in projectDirectory (when
// there is one), so a project finds its pictures and records wherever the program was started.
// Absolute and empty names are returned unchanged.
std::string ResolveFileName(std::string_view name, std::string_view projectDirectory);

// name up to, not including, its last "."; a name without "." is returned unchanged.
std::string StripExtension(std::string_view name);
