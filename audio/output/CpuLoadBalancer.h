// Keeps the engine's processor use per mixer frame within the System's CPU budget by expelling the voices of lowest
// priority, and measures the output stage's overhead (its time outside the voices' processing) per frame.
//
// Its one clock is System::GetCpuCycleMasked(kCyclesTotals): with the System's cycle-count off mask set, as it is
// from creation, every reading is 0, and with the budget at 100 percent no voice is ever expelled.
//
// Threads: the output stage's audio thread (or whoever mixes offline); it has no lock of its own.
#pragma once

#include <cstdint>

#include "audio/core/Utility.h"

namespace Qel::Audio::Core {

class System;
class Voice;

class CpuCycleCounter {
public:
    void Start();
    // Adds the cycles since the last start (32-bit, wrapping).
    void Stop();
    void Reset() { mCycles = 0; }
    uint32_t GetCycles() const { return mCycles; }

private:
    uint32_t mCycles = 0;
    uint32_t mStartCycle = 0;
};

class CpuLoadBalancer {
public:
    CpuLoadBalancer() = default;

    // Stores the System, resets, and gives the System the processor's cycle rate.
    void Init(System* system);
    // Clears the overhead count and its average.
    void Reset();
    void ResumeOverheadCounting() { mOverheadCounter.Start(); }
    void PauseOverheadCounting() { mOverheadCounter.Stop(); }
    System* GetSystem() const { return mpSystem; }

    // Takes the overhead of the frame into the average and, with a budget below 100 percent, expels voices until
    // the estimate fits.
    void Balance();
    // The overhead average plus every active voice's average (expelled ones included).
    float GetCyclesRequired() const;
    // The non-expelled active voice of lowest priority; among equals one created by the latest command batch,
    // then the oldest. Null when that priority is 100 or more.
    Voice* FindLowestPriorityVoice() const;
    void CullVoices(float excess);

    float GetOverheadAverage() const { return mOverheadAverager.GetAverage(); }

private:
    System* mpSystem = nullptr;
    CpuCycleCounter mOverheadCounter;
    CpuCycleAverager mOverheadAverager;
};

}  // namespace Qel::Audio::Core
