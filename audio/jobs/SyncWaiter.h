// Sync objects, waiters and waiter lists.
//
// Everything in the job system that can be waited for is a sync object (a job instance handle, a job queue, a
// sync event, a termination barrier). Waiting on one means handing it a waiter: a small pooled record whose
// callback runs exactly once, when the object signals, on the thread that signals it. A waiter list is one
// 16-byte word {most recently added waiter, dispatch sequence}; running the list detaches the whole chain and
// advances the sequence in one step, and the sequences of a job's two lists tell its start and completion apart
// from earlier uses of its record.
//
// A waiter's {next, state} is one 16-byte word too. State bit 0 marks a waiter claimed by a conditional run;
// bits 1 to 31 count its dispatches (2 per dispatch) and survive its return to the pool, so a reused waiter goes
// on counting. Waiter records are reused in place and never constructed again.
//
// Callbacks must be short and must not wait. A callback copies what it needs from the waiter before anything it
// does can run jobs nested (immediate dispatch), since the waiter may be freed meanwhile.
#pragma once

#include <cstdint>

#include "audio/jobs/Atomic128.h"
#include "audio/jobs/JobTypes.h"

namespace Qel::Jobs {

class SyncObject {
public:
    struct TypeDescriptor {
        void (*mpAddWaiterImpl)(SyncObject* pObject, SyncWaiter* pWaiter);
    };

    explicit constexpr SyncObject(const TypeDescriptor* pTypeDesc) : mpTypeDesc(pTypeDesc) {}

    void AddWaiter(SyncWaiter* pWaiter) { mpTypeDesc->mpAddWaiterImpl(this, pWaiter); }
    const TypeDescriptor* GetTypeDescriptor() const { return mpTypeDesc; }

protected:
    const TypeDescriptor* mpTypeDesc;
};

using SyncWaiterCallback = void (*)(void* pUserData, SyncWaiter* pWaiter, SyncObject* pObject);

// Trivial on purpose (see above): a waiter is set up through its setters, never by a constructor.
class SyncWaiter {
public:
    void SetCallback(SyncWaiterCallback pCallback, void* pUserData) {
        __atomic_store_n(&mpCallback, pCallback, __ATOMIC_RELAXED);
        __atomic_store_n(&mpUserData, pUserData, __ATOMIC_RELAXED);
    }
    void SetAllocator(AtomicAllocator* pAllocator) { mpAllocator = pAllocator; }
    AtomicAllocator* GetAllocator() const { return mpAllocator; }
    SyncWaiterCallback GetCallback() const { return __atomic_load_n(&mpCallback, __ATOMIC_RELAXED); }
    void* GetUserData() const { return __atomic_load_n(&mpUserData, __ATOMIC_RELAXED); }

    SyncWaiter* GetNext() const { return reinterpret_cast<SyncWaiter*>(mWord.LoadLo()); }
    uint32_t GetState() const { return static_cast<uint32_t>(mWord.LoadHi()); }
    // Links the waiter in front of next; only while no other thread can see it.
    void SetNext(SyncWaiter* pNext) { mWord.StoreLo(reinterpret_cast<uint64_t>(pNext)); }

    // The dispatch run: unlinks the waiter, advances its state by 2, runs the callback unless a conditional run
    // claimed it, and returns the waiter to its pool.
    void Run(SyncObject* pObject);
    // The conditional run: if the state (without bit 0) still equals armed, claims the waiter and runs the
    // callback now. The waiter stays where it is; the dispatch run that later takes it frees it without running
    // the callback again.
    void Run(uint32_t armed, SyncObject* pObject);
    // Back to the pool it came from, if any.
    void Free();

    static constexpr uintptr_t kLinkPosition = 0;

protected:
    Detail::Atomic128 mWord;  // lo: next, hi: state
    SyncWaiterCallback mpCallback;
    void* mpUserData;
    AtomicAllocator* mpAllocator;
};

// The size of a waiter chunk: the largest waiter kind built on SyncWaiter fits it.
inline constexpr unsigned kSyncWaiterChunkSize = 80;

class SyncWaiterList {
public:
    // Only while no other thread uses the list; the sequence restarts at 0.
    void Clear() { mWord.Clear(); }

    void Add(SyncWaiter* pWaiter);
    // Detaches the chain, advances the sequence and dispatch-runs every waiter, the most recent first.
    void Run(SyncObject* pObject);
    // For lists whose sequence marks a moment: runs the waiter now if the sequence has moved past expected,
    // else adds it, and runs it at once if the moment passes meanwhile. Either way its callback runs once.
    void AddOrRunWaiter(SyncWaiter* pWaiter, uint32_t expected, SyncObject* pObject);

    uint32_t GetSequence() const { return static_cast<uint32_t>(mWord.LoadHi()); }
    SyncWaiter* GetHead() const { return reinterpret_cast<SyncWaiter*>(mWord.LoadLo()); }
    bool IsEmpty() const { return mWord.LoadLo() == 0; }

private:
    Detail::Atomic128 mWord;  // lo: head, hi: sequence (32 bits used)
};

void DispatchWaiterList(SyncWaiter* pFirst, SyncObject* pObject);

}  // namespace Qel::Jobs
