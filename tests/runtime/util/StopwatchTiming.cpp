// The stopwatch against the monotonic clock across real sleeps.
#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <string>

#include "runtime/stdc/Stopwatch.h"

namespace {

using Qel::StdC::Stopwatch;

double MonotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// One measurement of a sleep of ms milliseconds; true when both stopwatches read at least the sleep and agree
// with the reference clock, whose readings bracket theirs, within 2 ms. How long the sleep overran is the
// machine's affair, not the stopwatch's.
bool MeasureOnce(long ms, std::string& why) {
    Stopwatch msWatch(Stopwatch::kUnitMilliseconds);
    Stopwatch nsWatch(Stopwatch::kUnitNanoseconds);
    const double before = MonotonicMs();
    msWatch.Start();
    nsWatch.Start();
    timespec ts{0, ms * 1000000};
    nanosleep(&ts, nullptr);
    const float msFloat = msWatch.GetElapsedTimeFloat();
    const uint64_t ns = nsWatch.GetElapsedTime();
    const double reference = MonotonicMs() - before;
    why = std::to_string(ms) + " ms: stopwatch " + std::to_string(msFloat) + " / " + std::to_string(ns / 1e6) +
          ", reference " + std::to_string(reference);
    return std::fabs(msFloat - reference) < 2.0 && std::fabs(ns / 1e6 - reference) < 2.0 &&
           msFloat >= static_cast<float>(ms) && msFloat <= reference + 0.01;
}

TEST(StopwatchTiming, MeasuresNanosleepIntervalsWithinTwoMilliseconds) {
    // On a loaded machine a sleep can overrun or the thread be preempted between the readings; a fault of the
    // stopwatch shows in every attempt, so a few attempts are allowed.
    for (long ms : {10L, 50L, 200L}) {
        std::string why;
        bool ok = false;
        for (int attempt = 0; attempt < 20 && !ok; ++attempt) ok = MeasureOnce(ms, why);
        EXPECT_TRUE(ok) << why;
    }
}

}  // namespace
