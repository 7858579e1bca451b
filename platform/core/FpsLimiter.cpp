/*
 * Measures the time since the last frame ended and sleeps for the rest of the budget, using either
 * the stopwatch or a supplied clock. Both paths share SleepForElapsed, so they follow the same
 * rule.
 */
#include "platform/core/FpsLimiter.h"

#include "runtime/thread/Thread.h"

namespace Qel {
namespace Vimble {

FpsLimiter::FpsLimiter(unsigned framesPerSecond) : mFrameTimeMs(0), mStopwatch(0, false) {
    SetFpsLimit(framesPerSecond);
    mStopwatch.SetUnits(Qel::StdC::Stopwatch::kUnitMilliseconds);
    mStopwatch.Start();
}

void FpsLimiter::SetFpsLimit(unsigned framesPerSecond) {
    if (framesPerSecond < kMinFps) framesPerSecond = kMinFps;
    if (framesPerSecond > kMaxFps) framesPerSecond = kMaxFps;
    // Whole milliseconds round the budget down: 60 gives 16 ms, and GetFpsLimit then reports 62.
    mFrameTimeMs = 1000 / framesPerSecond;
}

void FpsLimiter::SetClock(ClockFunction clock, SleepFunction sleep, void* context) {
    // Clock and sleep are accepted only as a pair; one alone selects the stopwatch.
    mClock = clock && sleep ? clock : nullptr;
    mSleep = mClock ? sleep : nullptr;
    mClockContext = mClock ? context : nullptr;
    if (mClock)
        mFrameStartMs = mClock(mClockContext);
    else
        mStopwatch.Restart();
}

void FpsLimiter::OnEndOfFrame() {
    if (mClock) {
        const uint64_t sleep = SleepForElapsed(mClock(mClockContext) - mFrameStartMs);
        if (sleep > 0) mSleep(mClockContext, sleep);
        // Read again after the sleep, so that the sleep does not count towards the next frame.
        mFrameStartMs = mClock(mClockContext);
        return;
    }
    uint64_t elapsed = mStopwatch.GetElapsedTime();
    uint64_t sleep = SleepForElapsed(elapsed);
    if (sleep > 0) Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(static_cast<long long>(sleep)));
    mStopwatch.Restart();
}

}  // namespace Vimble
}  // namespace Qel
