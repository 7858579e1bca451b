// The stopwatch against the monotonic clock across real sleeps.
#include "runtime/stdc/Stopwatch.h"

#include <gtest/gtest.h>

#include <time.h>

namespace {

using Qel::StdC::Stopwatch;

double MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

TEST(StopwatchTiming, MeasuresNanosleepIntervalsWithinTwoMilliseconds) {
  for (long ms : {10L, 50L, 200L}) {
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
    EXPECT_NEAR(msFloat, reference, 2.0) << ms;
    EXPECT_NEAR(ns / 1e6, reference, 2.0) << ms;
    EXPECT_GE(msFloat, static_cast<float>(ms));  // nanosleep never returns early
    EXPECT_NEAR(msFloat, static_cast<double>(ms), 2.0) << "the sleep itself overran";
  }
}

}  // namespace
