// Loads arbitrary bytes as a project file, then checks that what was loaded saves to a text that
// loads and saves to the very same text again.
#include "../tests/codec/codec_test_util.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The projects and their entry sets live for the whole run: registering the sets costs more than
// a small load, and the program, too, registers them once and loads many files with them. What a
// run loads is freed again before it returns: a run that ends holding more memory than it found
// makes libFuzzer replay it under LeakSanitizer and scan the whole heap, which took a tenth of the
// time.
void Release(TProbeProject& project) {
    std::vector<std::unique_ptr<TSheetLike>>().swap(project.sheets);
    project.general = TGeneralLike{};
    project.load.LoadText({}); // forgets the report of the last load
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TProbeProject first, second;
    first.load.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = first.Text();
    second.load.LoadText(text);
    if (second.Text() != text)
        std::abort();
    Release(first);
    Release(second);
    return 0;
}
