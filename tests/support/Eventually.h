#pragma once
// Waiting in tests: a condition polled until it holds or a deadline passes, never a fixed sleep.

#include <algorithm>
#include <chrono>
#include <thread>

namespace qv_test {

// The default deadline is generous: on a loaded machine the thread that makes the condition true may wait a
// long time for a core.
inline constexpr std::chrono::milliseconds kEventuallyDeadline = std::chrono::seconds(30);

// True as soon as the condition holds; false when it still does not at the deadline. The pauses between polls
// grow from 50 microseconds to 10 milliseconds, so a quick condition is seen at once.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds deadline = kEventuallyDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::chrono::microseconds pause(50);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace qv_test
