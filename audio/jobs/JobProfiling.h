// Job profiling: with profiling on, every instance carries a JobMetrics record that its dispatch fills and puts on
// the scheduler's completed list; flushing hands the completed records, in batches of up to 32 in completion
// order (the newest batch first), to every enabled callback of the list, then recycles them.
#pragma once

#include <cstdint>

#include "audio/jobs/EntryPoint.h"
#include "audio/jobs/JobTypes.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Jobs {

struct JobMetrics {
    uint64_t mTimeAdded;     // ticks when the instance was created
    uint64_t mTimeStarted;   // ticks when its run began
    uint64_t mTimeFinished;  // ticks when its run ended
    uint64_t mJobId;
    uint64_t mReleasedById;  // the instance whose completion released this one, 0 if none
    uint64_t mJobThreadId;
    EntryPoint mEntryPoint;  // copied when the instance was created
    int32_t mProcessor;
    uintptr_t mLink;  // only while on the completed list
};

namespace Detail {

class ProfilingCallbackList {
public:
    struct Entry {
        Entry* mpNext;
        ProfilingCallback mpCallback;
        void* mpContext;
        bool mbEnabled;
    };

    // Entries come from the given allocator (the scheduler passes the jobs allocator, or its own).
    explicit ProfilingCallbackList(Allocator::ICoreAllocator* pAllocator) : mpAllocator(pAllocator) {}
    ~ProfilingCallbackList();
    ProfilingCallbackList(const ProfilingCallbackList&) = delete;
    ProfilingCallbackList& operator=(const ProfilingCallbackList&) = delete;

    // Enables the first disabled entry of the pair, else adds a new enabled entry at the head.
    void Add(ProfilingCallback pCallback, void* pContext);
    // Disables the first entry of the pair; entries are removed only by the destructor.
    void Disable(ProfilingCallback pCallback, void* pContext);
    // Every enabled entry, newest first.
    void Invoke(const JobMetrics* pMetrics, int count);

private:
    Entry* Head() const { return __atomic_load_n(&mpHead, __ATOMIC_ACQUIRE); }

    Entry* mpHead = nullptr;
    Allocator::ICoreAllocator* mpAllocator;
};

}  // namespace Detail
}  // namespace Qel::Jobs
