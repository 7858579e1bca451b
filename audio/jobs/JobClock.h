// The job system's allocator setting and tick clock.
//
// Ticks are milliseconds of the monotonic clock reduced modulo 2^32, held in an unsigned 64-bit value whose upper
// half is 0. TicksToSeconds multiplies by 1e-6, not 1e-3: the job system's thresholds (12.0 for a full priority
// queue, 8.0 for a wait's time-out, 1.0 between affinity warnings) are stated on that scale. Code that wants real
// seconds from a span of ticks multiplies the integer span by 1e-3 itself.
#pragma once

#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Jobs {

// The jobs allocator: where a scheduler takes its memory when its parameters name none, and where the priority
// queue's storage, the profiling callback entries and the jobs' overflow lists always come from. Set while no
// job system object is in use, and kept valid until every one is destroyed.
Allocator::ICoreAllocator* GetAllocatorPtr();
// Stores the new allocator and returns the previous one.
Allocator::ICoreAllocator* SetAllocatorPtr(Allocator::ICoreAllocator* pAllocator);
Allocator::ICoreAllocator& GetAllocator();
void SetAllocator(Allocator::ICoreAllocator& allocator);

// Milliseconds now, modulo 2^32. Any thread.
uint64_t GetTicks();
// Milliseconds from seconds and nanoseconds of a clock reading, in wrapping 32-bit arithmetic.
uint64_t TicksFromTime(uint64_t seconds, uint64_t nanoseconds);
// The tick count rounded to float, times 1e-6 in double, rounded to float.
float TicksToSeconds(uint64_t ticks);
uint64_t WallClockGetFrequency();

}  // namespace Qel::Jobs
