/*
 * Keeps each channel's receiver and output-user lists and the single sheet handler; nothing here
 * takes the decoder lock itself.
 */
#include "protocol/terminal.h"

#include <algorithm>

void TTerminal::SetSheetHandler(const void* owner, std::function<int(int)> handler) {
    sheetHandler_ = std::move(handler);
    // Tests the member because handler is already moved from; an empty function clears the owner
    // too.
    sheetHandlerOwner_ = sheetHandler_ ? owner : nullptr;
}

void TTerminal::RemoveSheetHandler(const void* owner) {
    if (sheetHandlerOwner_ == owner)
        SetSheetHandler(nullptr, {});
}

void TTerminal::AddReceiver(int channel, TReceiver* receiver) {
    auto& list = Kanal(channel).receivers;
    if (std::find(list.begin(), list.end(), receiver) == list.end())
        list.push_back(receiver);
}

void TTerminal::AddOutputUser(int channel, TReceiver* user) {
    // Unlike AddReceiver, a user added twice is listed twice.
    Kanal(channel).outputUsers.push_back(user);
}

void TTerminal::ClearReceivers() {
    for (auto& k : *channels_)
        k.receivers.clear();
}

void TTerminal::ClearOutputUsers() {
    for (auto& k : *channels_)
        k.outputUsers.clear();
}
