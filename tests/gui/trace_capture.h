#pragma once
// The core's trace lines captured for a test. The sink is called from the GUI thread and, under
// the decoder lock, from the receive threads at the same time, so every access takes the lock.
#include "protocol/trace.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TTraceCapture {
public:
    TTraceCapture() = default;
    TTraceCapture(const TTraceCapture&) = delete;
    TTraceCapture& operator=(const TTraceCapture&) = delete;

    void Install() {
        SetTraceSink([this](std::string_view line) {
            std::lock_guard lock(lock_);
            lines_.emplace_back(line);
        });
    }
    // Removes the sink; called before the capture goes away.
    static void Remove() { SetTraceSink({}); }

    // How often line was traced so far.
    int Count(std::string_view line) const {
        std::lock_guard lock(lock_);
        int n = 0;
        for (const std::string& t : lines_)
            n += t == line ? 1 : 0;
        return n;
    }
    bool Has(std::string_view line) const { return Count(line) > 0; }
    void Clear() {
        std::lock_guard lock(lock_);
        lines_.clear();
    }
    // A copy of the lines so far.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(lock_);
        return lines_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};
