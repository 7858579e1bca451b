#include <gtest/gtest.h>
#include <time.h>

#include "runtime/stdc/TimedCallback.h"

namespace {

int64_t MonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

TEST(TimedCallbackTiming, GetTimeAdvancesWithTheMonotonicClock) {
    // Two calls a millisecond apart differ by the time that passed; a few attempts absorb preemption between the
    // paired readings on a loaded machine.
    bool ok = false;
    int64_t diff = 0, reference = 0;
    for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
        const int64_t r0 = MonotonicNs();
        const int64_t a = Qel::StdC::GetTime();
        timespec ts{0, 1000000};
        nanosleep(&ts, nullptr);
        const int64_t b = Qel::StdC::GetTime();
        reference = MonotonicNs() - r0;
        diff = b - a;
        ok = diff >= 1000000 && diff <= reference && reference - diff < 500000;
    }
    EXPECT_TRUE(ok) << "GetTime advanced " << diff << " ns, the monotonic clock " << reference << " ns";
}

}  // namespace
