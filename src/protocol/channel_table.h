#pragma once
#include "protocol/lists.h"
#include <string>

constexpr int kChannelCount = 1000;
constexpr int kBroadcastChannels = 50; // channels below this pass every port filter

// One channel of the decoder's channel table (Kanal: channel).
struct TKanal {
    double value = 0;     // last number received ("F")
    std::string text;     // last text received ("S")
    TPtrList receivers;   // instruments whose formula reads this channel
    TPtrList outputUsers; // output instruments sending on this channel
};
