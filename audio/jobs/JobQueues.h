// The three queues of ready job instances of the scheduler's one environment: a priority queue for high-priority
// jobs and two normal (last-in, first-out) queues for normal and low-priority jobs. All are lock-free and are sync
// objects: a waiter added to a queue runs as soon as the queue holds a job, which is how sleeping workers learn of
// new work. With immediate dispatch ready jobs never enter them; they serve deferred and worker configurations.
#pragma once

#include <cstdint>

#include "audio/jobs/Atomic128.h"
#include "audio/jobs/AtomicStack.h"
#include "audio/jobs/JobTypes.h"
#include "audio/jobs/SyncWaiter.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Atomic.h"

namespace Qel::Jobs::Detail {

class PriorityJobQueue : public SyncObject {
public:
    // One 16-byte slot read and replaced only as a whole: lo the instance (null for a free slot), hi the key word
    // with the affinity in bits 0 to 7, the priority in bits 8 to 15 and the sequence number in bits 16 to 31.
    struct Entry {
        Word128 mWord{0, 0};

        Entry() = default;
        explicit Entry(const Word128& w) : mWord(w) {}
        JobInstance* GetInstance() const { return reinterpret_cast<JobInstance*>(mWord.lo); }
        uint32_t GetKeyWord() const { return static_cast<uint32_t>(mWord.hi); }
        uint8_t GetAffinity() const { return static_cast<uint8_t>(mWord.hi); }
        uint8_t GetPriority() const { return static_cast<uint8_t>(mWord.hi >> 8); }
        uint16_t GetSequence() const { return static_cast<uint16_t>(mWord.hi >> 16); }
        // The order of the queue: sequence first, priority second; the affinity takes no part.
        uint32_t GetSortKey() const { return GetKeyWord() & ~0xFFu; }
    };
    static Entry ConstructEntry(const JobInstance* pInstance);

    // An element of the free-slot stack; element i stands for plain slot i.
    struct IndexListElement {
        int mIndex;
        uintptr_t mLink;
        int GetIndex() const { return mIndex; }
    };

    PriorityJobQueue();
    ~PriorityJobQueue();
    PriorityJobQueue(const PriorityJobQueue&) = delete;
    PriorityJobQueue& operator=(const PriorityJobQueue&) = delete;

    // Storage from the given allocator (the scheduler passes the jobs allocator, or its own when none is set);
    // false when it was refused, and the queue then stays uninitialised.
    bool Initialize(int plainSlots, int enablableGroups, unsigned yieldTimeUs, Allocator::ICoreAllocator* pAllocator);
    void Destroy();
    // A queue of no plain slots is initialised too: it holds its two one-element arrays.
    bool IsInitialized() const { return mPlainSlots >= 0; }
    int GetSize() const { return mPlainSlots + 16 * mEnablableGroups; }

    // The slot index, or -1 when no slot is free.
    int TryPushEntry(JobInstance* pInstance);
    int TryPushEnablableEntry(JobInstance* pInstance);
    JobInstance* TryPopEntry(JobAffinity mask);
    JobInstance* TryPopEntry() { return TryPopEntry(kJobAffinityAll); }

    bool IsEmpty();
    bool CheckWaiters();
    void RunWaiters() { mWaiters.Run(this); }
    static void AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter);
    void Print() const;

    Entry GetEntry(int index) const { return Entry(mpEntries[index].Load()); }
    Atomic128& GetEntryRef(int index) { return mpEntries[index]; }
    unsigned GetEntryCount() const { return mEntryCount.GetValue(); }
    int GetPlainSlots() const { return mPlainSlots; }
    int GetEnablableGroups() const { return mEnablableGroups; }
    // Instances held over all slots.
    int GetNumInFlight() const;

    static const TypeDescriptor sTypeDesc;

private:
    JobInstance* TryPopEntryImpl(uint8_t mask);

    Thread::AtomicInt<unsigned> mEntryCount;
    Atomic128* mpEntries;
    int mPlainSlots;
    int mEnablableGroups;
    SyncWaiterList mWaiters;
    AtomicStack mFreeSlots;
    IndexListElement* mpElements;
    unsigned mYieldTimeUs;
    Allocator::ICoreAllocator* mpAllocator;
};

// The index of the entry with the smallest sort key whose affinity shares a bit with the mask (the earlier index
// on equal keys), or -1. Examines the plain slots, then one slot per enablable group.
int FindHighestPriorityEntry(const Atomic128* pEntries, int plainSlots, int enablableGroups, uint8_t mask);

class NormalJobQueue : public SyncObject {
public:
    NormalJobQueue();
    NormalJobQueue(const NormalJobQueue&) = delete;
    NormalJobQueue& operator=(const NormalJobQueue&) = delete;

    void Push(JobInstance* pInstance);
    JobInstance* Pop();
    bool IsEmpty();
    bool CheckWaiters();
    void RunWaiters() { mWaiters.Run(this); }
    // Without running the due waiters.
    bool IsEmptyNoWaiters() const { return mJobs.IsEmpty(); }
    static void AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter);
    void Print() const;

    static const TypeDescriptor sTypeDesc;

private:
    AtomicStack mJobs;
    SyncWaiterList mWaiters;
};

}  // namespace Qel::Jobs::Detail
