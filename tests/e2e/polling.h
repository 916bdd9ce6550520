#pragma once

#include <chrono>
#include <thread>

// The X server and the program run beside the test, at whatever speed the machine allows.
// Every wait is therefore a poll against a generous deadline, never a guessed sleep.
inline constexpr std::chrono::milliseconds PollInterval{10};

// Calls probe until its result tests true or the timeout has passed; returns the last result.
template <typename Probe> auto pollFor(Probe probe, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto result = probe();
        if (result || std::chrono::steady_clock::now() >= deadline)
            return result;
        std::this_thread::sleep_for(PollInterval);
    }
}
