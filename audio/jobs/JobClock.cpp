#include "audio/jobs/JobClock.h"

#include <ctime>

namespace Qel::Jobs {

namespace {
Allocator::ICoreAllocator* gAllocator = nullptr;
}

Allocator::ICoreAllocator* GetAllocatorPtr() {
    return gAllocator;
}

Allocator::ICoreAllocator* SetAllocatorPtr(Allocator::ICoreAllocator* pAllocator) {
    Allocator::ICoreAllocator* previous = gAllocator;
    gAllocator = pAllocator;
    return previous;
}

Allocator::ICoreAllocator& GetAllocator() {
    return *gAllocator;
}

void SetAllocator(Allocator::ICoreAllocator& allocator) {
    gAllocator = &allocator;
}

uint64_t TicksFromTime(uint64_t seconds, uint64_t nanoseconds) {
    const uint32_t ms = static_cast<uint32_t>(seconds) * 1000u + static_cast<uint32_t>(nanoseconds / 1000000u);
    return ms;
}

uint64_t GetTicks() {
    // The monotonic clock, so that setting the date never stretches or cuts a wait.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return TicksFromTime(static_cast<uint64_t>(now.tv_sec), static_cast<uint64_t>(now.tv_nsec));
}

float TicksToSeconds(uint64_t ticks) {
    const float f = static_cast<float>(ticks);
    return static_cast<float>(static_cast<double>(f) * 0.000001);
}

uint64_t WallClockGetFrequency() {
    // Nothing reads the wall clock through the job clock: a frequency of 1 keeps any division defined.
    return 1;
}

}  // namespace Qel::Jobs
