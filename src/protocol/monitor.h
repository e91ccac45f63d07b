#pragma once
// What the terminal page takes from the monitored port: raw characters and decoded commands.
// Called from receive threads; implementations hand the data over through double buffers.
#include <string_view>

class TMonitorSink {
public:
    virtual ~TMonitorSink() = default;
    virtual void MonitorChars(std::string_view chars) = 0;
    // command is enclosed in apostrophes ("'#5F1;'"); forwarded as the decoder reported it.
    virtual void MonitorCommand(std::string_view command, bool forwarded) = 0;
};
