/*
 * Delivers a signal to its waiters without locks. A list is detached whole and its waiters are
 * dispatched one by one, each going back to its pool. When the awaited moment may already have
 * passed, a waiter can also be claimed early, and its state then keeps the later dispatch from
 * calling back again.
 */
#include "audio/jobs/SyncWaiter.h"

#include <cstring>

#include "audio/jobs/AtomicAllocator.h"

namespace Qel::Jobs {

void SyncWaiter::Run(SyncObject* pObject) {
    Detail::Word128 seen = mWord.Load();
    // State 4 becomes 6 and the callback runs; state 5, claimed by a conditional run, also becomes
    // 6 but skips it.
    while (!mWord.CompareExchange(seen, {0, uint64_t(((static_cast<uint32_t>(seen.hi) & ~1u) + 2u))})) {
    }
    if ((seen.hi & 1) == 0) {
        if (SyncWaiterCallback callback = GetCallback()) callback(GetUserData(), this, pObject);
    }
    __atomic_store_n(&mpCallback, SyncWaiterCallback(nullptr), __ATOMIC_RELAXED);
    Free();
}

void SyncWaiter::Run(uint32_t armed, SyncObject* pObject) {
    // The callback is given a copy of the waiter taken before the claim: once claimed, the waiter may be freed by
    // its list's next dispatch on another thread while the callback still runs here.
    alignas(16) unsigned char copy[kSyncWaiterChunkSize];
    Detail::Word128 seen = mWord.Load();
    for (;;) {
        if ((static_cast<uint32_t>(seen.hi) & ~1u) != armed) return;
        // The copy's first 16 bytes, its link and state, stay unset, so a callback may use only
        // the fields after them.
        std::memcpy(copy + sizeof(Detail::Atomic128), reinterpret_cast<const unsigned char*>(this) + sizeof(mWord),
                    kSyncWaiterChunkSize - sizeof(Detail::Atomic128));
        if (mWord.CompareExchange(seen, {seen.lo, seen.hi | 1u})) break;
    }
    SyncWaiter* pCopy = reinterpret_cast<SyncWaiter*>(copy);
    if (SyncWaiterCallback callback = pCopy->mpCallback) callback(pCopy->mpUserData, pCopy, pObject);
}

void SyncWaiter::Free() {
    if (mpAllocator) mpAllocator->Free(this);
}

void SyncWaiterList::Add(SyncWaiter* pWaiter) {
    Detail::Word128 seen = mWord.Load();
    for (;;) {
        pWaiter->SetNext(reinterpret_cast<SyncWaiter*>(seen.lo));
        if (mWord.CompareExchange(seen, {reinterpret_cast<uint64_t>(pWaiter), seen.hi})) return;
    }
}

void SyncWaiterList::Run(SyncObject* pObject) {
    Detail::Word128 seen = mWord.Load();
    while (!mWord.CompareExchange(seen, {0, uint64_t(static_cast<uint32_t>(seen.hi) + 1u)})) {
    }
    DispatchWaiterList(reinterpret_cast<SyncWaiter*>(seen.lo), pObject);
}

void SyncWaiterList::AddOrRunWaiter(SyncWaiter* pWaiter, uint32_t expected, SyncObject* pObject) {
    // Taken before Add: once listed, the waiter may be dispatched by another thread, and its
    // advanced state then makes the conditional run below return without a second callback.
    const uint32_t armed = pWaiter->GetState() & ~1u;
    if (GetSequence() != expected) {
        pWaiter->Run(pObject);
        return;
    }
    Add(pWaiter);
    if (GetSequence() != expected) pWaiter->Run(armed, pObject);
}

void DispatchWaiterList(SyncWaiter* pFirst, SyncObject* pObject) {
    for (SyncWaiter* w = pFirst; w;) {
        // Read before Run, which clears the link and may free the waiter.
        SyncWaiter* next = w->GetNext();
        w->Run(pObject);
        w = next;
    }
}

}  // namespace Qel::Jobs
