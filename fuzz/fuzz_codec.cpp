// Loads arbitrary bytes as a project file, then checks that what was loaded saves to a text that
// loads and saves to the very same text again.
#include "../tests/codec/codec_test_util.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TProbeProject first;
    first.load.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = first.Text();
    TProbeProject second;
    second.load.LoadText(text);
    if (second.Text() != text)
        std::abort();
    return 0;
}
