#include <gtest/gtest.h>
#include <time.h>

#include "runtime/stdc/Stopwatch.h"

namespace {

using Qel::StdC::LimitStopwatch;
using Qel::StdC::Stopwatch;

void SleepNs(long ns) {
    timespec ts{ns / 1000000000, ns % 1000000000};
    nanosleep(&ts, nullptr);
}

// The reference clock in microseconds, so upper bounds follow what really elapsed on a loaded machine.
uint64_t MonotonicUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

TEST(Stopwatch, RateIsTheMonotonicNanosecondClock) {
    EXPECT_EQ(Stopwatch::GetStopwatchFrequency(), 1000000000ull);
    EXPECT_EQ(Stopwatch::GetCPUFrequency(), 1000000000ull);
    EXPECT_FLOAT_EQ(Stopwatch::GetUnitsPerStopwatchCycle(Stopwatch::kUnitNanoseconds), 1.0f);
    EXPECT_FLOAT_EQ(Stopwatch::GetUnitsPerCPUCycle(Stopwatch::kUnitMilliseconds), 1e-6f);
    EXPECT_FLOAT_EQ(Stopwatch::GetUnitsPerStopwatchCycle(Stopwatch::kUnitMinutes), 1.0f / 60e9f);
    EXPECT_FLOAT_EQ(Stopwatch::GetUnitsPerStopwatchCycle(7), 1.0f);
    // Successive readings never go backwards and are never 0 (0 means "stopped").
    uint64_t prev = Stopwatch::GetStopwatchCycle();
    EXPECT_NE(prev, 0u);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = Stopwatch::GetCPUCycle();
        EXPECT_GE(now, prev);
        prev = now;
    }
}

TEST(Stopwatch, StoppedRunningAndPausedStates) {
    Stopwatch sw(Stopwatch::kUnitMicroseconds);
    EXPECT_FALSE(sw.IsRunning());
    EXPECT_EQ(sw.GetElapsedTime(), 0u);
    sw.Stop();
    EXPECT_EQ(sw.GetElapsedTime(), 0u);

    sw.Start();
    EXPECT_TRUE(sw.IsRunning());
    SleepNs(3000000);
    sw.Start();  // ignored: the first start stays
    sw.Stop();
    const uint64_t first = sw.GetElapsedTime();
    EXPECT_GE(first, 3000u);
    SleepNs(20000000);  // a pause that must not count
    EXPECT_EQ(sw.GetElapsedTime(), first);
    const uint64_t resumed = MonotonicUs();
    sw.Start();
    SleepNs(3000000);
    sw.Stop();
    const uint64_t resumedFor = MonotonicUs() - resumed;
    const uint64_t both = sw.GetElapsedTime();
    EXPECT_GE(both, first + 3000u);
    EXPECT_LE(both, first + resumedFor + 5u);  // the 20 ms pause is not in it (5: rounding of both clocks)

    const uint64_t restarted = MonotonicUs();
    sw.Restart();
    EXPECT_TRUE(sw.IsRunning());
    EXPECT_LE(sw.GetElapsedTime(), MonotonicUs() - restarted + 5u);
}

TEST(Stopwatch, UnitsKeptAsGivenAndChangeableWhileAccumulated) {
    Stopwatch odd(-1);
    EXPECT_EQ(odd.GetUnits(), -1);
    odd.SetElapsedTime(12345);
    EXPECT_EQ(odd.GetElapsedTime(), 12345u);  // factor 1.0

    Stopwatch sw(Stopwatch::kUnitMilliseconds);
    sw.SetElapsedTime(1600);
    EXPECT_EQ(sw.GetElapsedTime(), 1600u);
    sw.SetUnits(Stopwatch::kUnitSeconds);
    EXPECT_EQ(sw.GetElapsedTime(), 2u);
    EXPECT_FLOAT_EQ(sw.GetElapsedTimeFloat(), 1.6f);
    sw.SetUnits(Stopwatch::kUnitCPUCycles);
    // The single-precision millisecond coefficient is within 3e-9 of 1e-6.
    EXPECT_NEAR(static_cast<double>(sw.GetElapsedTime()), 1.6e9, 10.0);
}

TEST(Stopwatch, SetElapsedTimeStoppedAndRunning) {
    Stopwatch stopped(Stopwatch::kUnitMilliseconds);
    stopped.SetElapsedTime(100);
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_EQ(stopped.GetElapsedTime(), 100u);

    Stopwatch running(Stopwatch::kUnitMilliseconds, true);
    SleepNs(30000000);
    const uint64_t set = MonotonicUs();
    running.SetElapsedTime(100);  // restarts from now with the new total
    EXPECT_TRUE(running.IsRunning());
    SleepNs(10000000);
    const uint64_t t = running.GetElapsedTime();
    const uint64_t sinceSet = (MonotonicUs() - set) / 1000u;
    EXPECT_GE(t, 110u);
    EXPECT_LE(t, 100u + sinceSet + 2u);  // the 30 ms before the set are gone
    running.SetElapsedTimeFloat(2.75f);
    EXPECT_LT(running.GetElapsedTimeFloat(), 10.0f);
}

TEST(Stopwatch, RoundingAddendAndLargeCountsUnderAFixedRate) {
    // A rate of 4 makes the seconds coefficient exactly 0.25.
    QelStdCStopwatchDisableCPUCalibration(4);
    {
        Stopwatch sw(Stopwatch::kUnitSeconds);
        sw.SetElapsedTimeFloat(2.5f);        // 10 cycles
        EXPECT_EQ(sw.GetElapsedTime(), 2u);  // 2.5 + 0.49999 truncates to 2
        EXPECT_FLOAT_EQ(sw.GetElapsedTimeFloat(), 2.5f);
        sw.SetUnits(Stopwatch::kUnitStopwatchCycles);
        sw.SetElapsedTime((1ull << 40) + 1);  // exact: counts are not squeezed through single precision
        EXPECT_EQ(sw.GetElapsedTime(), (1ull << 40) + 1);
    }
    QelStdCStopwatchSetup();  // keeps the installed rate
    EXPECT_EQ(Stopwatch::GetStopwatchFrequency(), 4u);
    QelStdCStopwatchDisableCPUCalibration(0);
    EXPECT_EQ(Stopwatch::GetStopwatchFrequency(), 2000000000u);
    EXPECT_EQ(Stopwatch::GetCPUFrequency(), 2000000000u);
    QelStdCStopwatchDisableCPUCalibration(1000000000);
    EXPECT_EQ(Stopwatch::GetStopwatchFrequency(), 1000000000u);
}

TEST(LimitStopwatch, ExpiresAfterItsLimit) {
    LimitStopwatch zero(Stopwatch::kUnitMilliseconds, 0, false);
    // A zero limit is up at the first later reading.
    bool up = false;
    for (int i = 0; i < 100000 && !up; ++i) up = zero.IsTimeUp();
    EXPECT_TRUE(up);
    EXPECT_LT(zero.GetTimeRemainingFloat(), 0.0f);
    EXPECT_FALSE(zero.IsRunning());

    // A long limit, so that a loaded machine's pause between the start and the reading stays well inside it.
    LimitStopwatch running(Stopwatch::kUnitMilliseconds, 20000, true);
    EXPECT_TRUE(running.IsRunning());
    EXPECT_FALSE(running.IsTimeUp());
    const float left = running.GetTimeRemainingFloat();
    EXPECT_GT(left, 10000.0f);
    EXPECT_LE(left, 20000.0f);

    // Slept past its limit, however much longer the sleep takes.
    LimitStopwatch limit(Stopwatch::kUnitMilliseconds, 30, true);
    SleepNs(40000000);
    EXPECT_TRUE(limit.IsTimeUp());
    EXPECT_LT(limit.GetTimeRemainingFloat(), -5.0f);

    limit.SetTimeLimit(20000, false);  // a new limit counts from now
    EXPECT_FALSE(limit.IsTimeUp());
}

}  // namespace
