// Ends every main-loop pass by sleeping what is left of a fixed frame budget in whole milliseconds. It only
// caps: a frame over budget is followed by no sleep and no compensation.
#pragma once

#include <cstdint>

#include "runtime/stdc/Stopwatch.h"

namespace Qel {
namespace Vimble {

class FpsLimiter {
public:
    static constexpr unsigned kMinFps = 1;
    static constexpr unsigned kMaxFps = 1000;

    explicit FpsLimiter(unsigned framesPerSecond);

    // Limits outside 1 to 1000 are clamped into that range (0 would divide by zero, and above 1000 the budget
    // would be 0 ms, after which the limit read back would divide by zero).
    void SetFpsLimit(unsigned framesPerSecond);
    unsigned GetFpsLimit() const { return static_cast<unsigned>(1000 / mFrameTimeMs); }
    uint64_t GetFrameTimeMs() const { return mFrameTimeMs; }
    void OnEndOfFrame();
    // The sleep OnEndOfFrame would take after a frame of that many milliseconds.
    uint64_t SleepForElapsed(uint64_t elapsedMs) const {
        return elapsedMs < mFrameTimeMs ? mFrameTimeMs - elapsedMs : 0;
    }

    // Tests give the limiter a clock in milliseconds and a sleep of their own, in place of its stopwatch and the
    // thread's sleep; null functions go back to those. The frame starts anew at the clock's reading.
    using ClockFunction = uint64_t (*)(void* context);
    using SleepFunction = void (*)(void* context, uint64_t milliseconds);
    void SetClock(ClockFunction clock, SleepFunction sleep, void* context);

private:
    uint64_t mFrameTimeMs = 0;
    Qel::StdC::Stopwatch mStopwatch;
    ClockFunction mClock = nullptr;
    SleepFunction mSleep = nullptr;
    void* mClockContext = nullptr;
    uint64_t mFrameStartMs = 0;  // on the test clock
};

}  // namespace Vimble
}  // namespace Qel
