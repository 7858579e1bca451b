// Counters of GL work. GlobalStatistics is a fixed set the shadow-state context holds; StopwatchStatistics is a
// listener that adds up every value a statistics provider reports while it runs. What each index counts is
// fixed by the code that reports it. Indexes outside the counters are ignored.
#pragma once

#include <cstdint>

#include "graphics/common/IGraphicsContext.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

class GlobalStatistics {
public:
    enum GlobalStatisticsType : int32_t { kGlobalStatisticsCount = 6 };

    GlobalStatistics() = default;

    void AddValue(int type, int value);
    int GetValue(int type) const;

private:
    int32_t m_values[kGlobalStatisticsCount] = {};
};

class StopwatchStatistics : public IStatisticsListener {
public:
    enum StopwatchStatisticsType : int32_t { kStopwatchStatisticsCount = 33 };

    StopwatchStatistics() {
        Reset();
        Start();
    }
    ~StopwatchStatistics() override {}

    void OnAddValue(int statistic, int value) override { AddValue(statistic, value); }

    // Adds while running; sums wrap like 32-bit signed integers.
    void AddValue(int type, int value);
    int GetValue(int type) const;
    void Start() { m_paused = 0; }
    void Pause() { m_paused = 1; }
    bool IsPaused() const { return m_paused != 0; }
    // Clears the counters; the paused flag stays.
    void Reset();

private:
    int32_t m_values[kStopwatchStatisticsCount] = {};
    int32_t m_paused = 0;
};

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
