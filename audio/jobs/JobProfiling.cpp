/*
 * Keeps profiling callbacks in a singly linked list that threads can read while others add to it.
 * Entries are pushed at the head by compare and swap and stay linked until the destructor, so a
 * walk takes no lock, and switching a callback off only clears its flag.
 */
#include "audio/jobs/JobProfiling.h"

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs::Detail {

ProfilingCallbackList::~ProfilingCallbackList() {
    for (Entry* e = mpHead; e;) {
        Entry* next = e->mpNext;
        mpAllocator->Free(e, 0);
        e = next;
    }
    mpHead = nullptr;
}

void ProfilingCallbackList::Add(ProfilingCallback pCallback, void* pContext) {
    for (Entry* e = Head(); e; e = e->mpNext) {
        if (e->mpCallback == pCallback && e->mpContext == pContext &&
            !__atomic_load_n(&e->mbEnabled, __ATOMIC_RELAXED)) {
            __atomic_store_n(&e->mbEnabled, true, __ATOMIC_RELAXED);
            return;
        }
    }
    auto* e = static_cast<Entry*>(
        mpAllocator->Alloc(sizeof(Entry), "Qel::Jobs::Detail::ProfilingCallbackList::Entry", 1, 16, 0));
    if (!e) {
        Qel::Log::Error("jobs: no memory for a profiling callback");
        return;
    }
    e->mpCallback = pCallback;
    e->mpContext = pContext;
    e->mbEnabled = true;
    Entry* head = Head();
    // A failed swap reloads head, so mpNext is set again on each try; the release half publishes
    // the filled entry to readers using Head().
    do {
        e->mpNext = head;
    } while (!__atomic_compare_exchange_n(&mpHead, &head, e, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE));
}

void ProfilingCallbackList::Disable(ProfilingCallback pCallback, void* pContext) {
    for (Entry* e = Head(); e; e = e->mpNext) {
        if (e->mpCallback == pCallback && e->mpContext == pContext) {
            // An Invoke already past its flag check can still make the call after this, so the
            // context must outlive it.
            __atomic_store_n(&e->mbEnabled, false, __ATOMIC_RELAXED);
            return;
        }
    }
}

void ProfilingCallbackList::Invoke(const JobMetrics* pMetrics, int count) {
    for (Entry* e = Head(); e; e = e->mpNext)
        if (__atomic_load_n(&e->mbEnabled, __ATOMIC_RELAXED)) e->mpCallback(pMetrics, count, e->mpContext);
}

}  // namespace Qel::Jobs::Detail
