#pragma once
// Waiting in a test for what another thread or process does: look at the condition itself, often,
// until it holds or a generous time-out has passed, instead of sleeping for a guessed while. The
// time-out only bounds a failing test; a passing one goes on as soon as the condition holds.
#include <chrono>
#include <thread>

// Polls cond every millisecond until it holds or limit has passed; returns its last result.
template <class TCond> bool WaitFor(TCond cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
