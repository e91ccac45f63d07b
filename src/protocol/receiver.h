#pragma once
#include <string_view>
// What the decoder needs of an instrument: the instrument base implements it.
// Both calls run under the decoder lock, usually in a port's receive thread; implementations
// only store values and set flags, they never touch widgets.
class TReceiver {
public:
    virtual ~TReceiver() = default;
    // Numeric delivery: a number arrived on one of the receiver's channels.
    virtual void Calculate() = 0;
    // Text delivery: a text arrived on one of the receiver's channels (the receiver reads the
    // current text of its channel from the channel table).
    virtual void CalculateStr() = 0;
};

// Takes channel 0 texts for the console page.
class TConsoleSink {
public:
    virtual ~TConsoleSink() = default;
    // Returns true if the console took the text (it is active or recording).
    virtual bool TakeConsoleText(std::string_view text) = 0;
};
