#include "protocol/serial_devices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefixes[] = {"ttyS", "ttyUSB", "ttyACM"};

// Index of the name's prefix in kPrefixes and its number, or false for other names.
bool Classify(std::string_view name, size_t& group, long& number) {
    for (size_t g = 0; g < std::size(kPrefixes); ++g) {
        std::string_view prefix = kPrefixes[g];
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
            continue;
        std::string_view digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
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
        if (!fs::exists(entry.path() / "device", ec2))
            continue; // virtual terminal devices have no device behind them
        if (group == 0 && !LegacyPortPresent(entry.path()))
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
