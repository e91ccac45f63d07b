// Loads arbitrary bytes as a project file, then checks that what was loaded saves to a text that
// loads and saves to the very same text again.
#include "../tests/codec/codec_test_util.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The projects and their entry sets live for the whole run: registering the sets costs more than
// a small load, and the program, too, registers them once and loads many files with them.
TProbeProject& Fresh(TProbeProject& project) {
    project.sheets.clear();
    project.general = TGeneralLike{};
    return project;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TProbeProject first, second;
    Fresh(first).load.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = first.Text();
    Fresh(second).load.LoadText(text);
    if (second.Text() != text)
        std::abort();
    return 0;
}
