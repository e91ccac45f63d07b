#include "protocol/serial_devices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct TFamily {
    std::string_view prefix;
    bool needsDevice; // listed only with a device behind it in sysfs
};
// In the order of the list. A bound rfcomm port has no device behind it until it connects.
constexpr TFamily kFamilies[] = {
    {"ttyS", true}, {"ttyUSB", true}, {"ttyACM", true}, {"ttyAMA", true}, {"rfcomm", false}};

bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Index of the name's family in kFamilies and its number, or false for other names.
bool Classify(std::string_view name, size_t& group, long& number) {
    for (size_t g = 0; g < std::size(kFamilies); ++g) {
        std::string_view prefix = kFamilies[g].prefix;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
            continue;
        std::string_view digits = name.substr(prefix.size());
        if (!AllDigits(digits))
            continue;
        group = g;
        number = digits.size() > 9 ? 999999999 : std::stol(std::string(digits));
        return true;
    }
    return false;
}

// The kernel creates ttyS entries for every legacy port slot; only those with a UART detected
// behind them report a type other than 0 (PORT_UNKNOWN).
bool LegacyPortPresent(const fs::path& entry) {
    std::ifstream in(entry / "type");
    int type = 0;
    return in >> type && type != 0;
}

// The terminal number in a /proc/<pid>/stat line (field 7, tty_nr), or 0. The command name in
// parentheses may hold blanks and parentheses itself, so the fields are counted after the last ")".
unsigned long TerminalOfStat(const std::string& stat) {
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    char state = 0;
    long ppid = 0, pgrp = 0, session = 0;
    unsigned long tty = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %ld %lu", &state, &ppid, &pgrp, &session, &tty) !=
        5)
        return 0;
    return tty;
}

} // namespace

std::vector<std::string> SerialDeviceNames(const std::string& sysClassTty, const std::string& devDir) {
    struct TFound {
        size_t group;
        long number;
        std::string name;
    };
    std::vector<TFound> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sysClassTty, ec)) {
        std::string name = entry.path().filename().string();
        size_t group = 0;
        long number = 0;
        if (!Classify(name, group, number))
            continue;
        std::error_code ec2;
        if (kFamilies[group].needsDevice && !fs::exists(entry.path() / "device", ec2))
            continue; // virtual terminal devices have no device behind them
        if (kFamilies[group].prefix == "ttyS" && !LegacyPortPresent(entry.path()))
            continue;
        found.push_back({group, number, std::move(name)});
    }
    std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
        return a.group != b.group ? a.group < b.group : a.number < b.number;
    });
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& f : found)
        names.push_back((fs::path(devDir) / f.name).string());
    return names;
}

std::string NewSerialDevice(const std::vector<std::string>& present) {
    return present.empty() ? std::string("/dev/ttyACM0") : present.front();
}

bool IsSerialDevicePath(const std::string& path, std::string& real, const std::string& sysClassTty) {
    std::error_code ec;
    // A device that is not there now is judged by its name, so it fails later as missing.
    fs::path p = fs::canonical(path, ec);
    if (ec)
        p = fs::absolute(path, ec).lexically_normal();
    if (ec)
        return false;
    real = p.string();
    const std::string name = p.filename().string();
    const fs::path dir = p.parent_path();
    if (dir == "/dev/pts")
        return AllDigits(name);
    if (dir != "/dev")
        return false;
    size_t group = 0;
    long number = 0;
    if (Classify(name, group, number))
        return true;
    // Other drivers' serial lines (ttymxc, ttyTHS, ...); consoles and /dev/tty have no device.
    return name.starts_with("tty") && fs::exists(fs::path(sysClassTty) / name / "device", ec);
}

bool IsSessionTerminal(int fd, const std::string& procDir) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(procDir, ec)) {
        const std::string pid = entry.path().filename().string();
        if (!AllDigits(pid))
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line))
            continue; // the process ended meanwhile
        // tty_nr packs the numbers as the kernel's new_encode_dev does.
        const unsigned long tty = TerminalOfStat(line);
        if (tty != 0 && ((tty >> 8) & 0xfff) == major(st.st_rdev) &&
            ((tty & 0xff) | ((tty >> 12) & 0xfff00)) == minor(st.st_rdev))
            return true;
    }
    return false;
}
