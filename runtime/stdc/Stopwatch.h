// Stopwatches over the free-running cycle counter, read in a unit chosen per stopwatch, and a limit
// stopwatch that turns "time up" after a given amount of its unit.
#pragma once

#include <sys/time.h>

#include <cstdint>

// Process-wide set-up of the cycle rate and the unit coefficients. Runs before main; safe to call again.
void QelStdCStopwatchSetup();
void QelStdCStopwatchSetupCoefficients();
// Installs a fixed rate (0 means 2,000,000,000) in place of the published one.
void QelStdCStopwatchDisableCPUCalibration(uint64_t nFrequency);

namespace Qel::StdC {

class Stopwatch {
public:
    enum Units : int32_t {
        kUnitStopwatchCycles = 0,
        kUnitCPUCycles = 1,
        kUnitNanoseconds = 2,
        kUnitMicroseconds = 3,
        kUnitMilliseconds = 4,
        kUnitSeconds = 5,
        kUnitMinutes = 6,
    };

    explicit Stopwatch(int32_t units = kUnitStopwatchCycles, bool bStartImmediately = false);
    ~Stopwatch() = default;

    void Start();
    void Stop();
    void Restart();
    bool IsRunning() const { return mnStartCycle != 0; }

    void SetUnits(int32_t units);
    int32_t GetUnits() const { return mnSelectedUnits; }

    uint64_t GetElapsedTime() const;
    void SetElapsedTime(uint64_t t);
    float GetElapsedTimeFloat() const;
    void SetElapsedTimeFloat(float t);

    static uint64_t GetStopwatchCycle();
    static uint64_t GetCPUCycle();
    static float GetUnitsPerStopwatchCycle(int32_t units);
    static float GetUnitsPerCPUCycle(int32_t units);
    static uint64_t GetStopwatchFrequency();
    static uint64_t GetCPUFrequency();

protected:
    uint64_t Reading() const { return mnSelectedUnits == kUnitCPUCycles ? GetCPUCycle() : GetStopwatchCycle(); }
    uint64_t TotalCycles() const;

    uint64_t mnStartCycle;         // reading at the last start; 0 while stopped
    uint64_t mnAccumulatedCycles;  // cycles of all completed running intervals
    int32_t mnSelectedUnits;
    float mfUnitsPerCycle;
    timeval mStartWallTime;  // wall-clock time of the last start; meaningful only while running
};

class LimitStopwatch : public Stopwatch {
public:
    explicit LimitStopwatch(int32_t units = kUnitStopwatchCycles, uint32_t nLimit = 0, bool bStartImmediately = false);

    // The limit is in the stopwatch's units and counts from now, whether or not the stopwatch runs.
    void SetTimeLimit(uint32_t nLimit, bool bStartImmediately);
    bool IsTimeUp() const;
    // Negative once the limit has passed.
    float GetTimeRemainingFloat() const;

protected:
    uint64_t mnEndCycle;
};

struct AutoStopwatchSetup {
    AutoStopwatchSetup() { QelStdCStopwatchSetup(); }
};
extern AutoStopwatchSetup gAutoStopwatchSetup;

}  // namespace Qel::StdC
