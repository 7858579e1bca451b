/*
 * Adds reported values to counters chosen by index, where an index without a counter changes
 * nothing and a paused stopwatch takes no values.
 */
#include "graphics/ogles20/Statistics.h"

#include "runtime/stdc/Memory.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

namespace {

// Adds as unsigned numbers because signed overflow is undefined in C++; 2147483647 plus 1 becomes
// -2147483648.
int32_t WrappingAdd(int32_t a, int value) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(value));
}

}  // namespace

void GlobalStatistics::AddValue(int type, int value) {
    if (type < 0 || type >= kGlobalStatisticsCount) return;
    m_values[type] = WrappingAdd(m_values[type], value);
}

// An unknown index reads as 0, just like a counter that was never raised.
int GlobalStatistics::GetValue(int type) const {
    return type < 0 || type >= kGlobalStatisticsCount ? 0 : m_values[type];
}

void StopwatchStatistics::AddValue(int type, int value) {
    if (m_paused || type < 0 || type >= kStopwatchStatisticsCount) return;
    m_values[type] = WrappingAdd(m_values[type], value);
}

int StopwatchStatistics::GetValue(int type) const {
    return type < 0 || type >= kStopwatchStatisticsCount ? 0 : m_values[type];
}

void StopwatchStatistics::Reset() {
    Qel::StdC::Memset8(m_values, 0, sizeof m_values);
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
