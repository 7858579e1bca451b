#include "audio/jobs/AtomicAllocator.h"

#include <atomic>
#include <cstring>

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs {

namespace {

// Slots of live threads: a bit per slot, taken on a thread's first allocation or release and given back when
// the thread ends.
std::atomic<uint64_t> gUsedSlots{0};

struct ThreadSlot {
    int mIndex = -2;  // -2: not asked yet, -1: none free
    ~ThreadSlot() {
        if (mIndex >= 0) gUsedSlots.fetch_and(~(uint64_t(1) << mIndex));
    }
    int Get() {
        if (mIndex != -2) return mIndex;
        uint64_t used = gUsedSlots.load();
        for (;;) {
            if (~used == 0) return mIndex = -1;
            const int i = __builtin_ctzll(~used);
            if (gUsedSlots.compare_exchange_weak(used, used | (uint64_t(1) << i))) return mIndex = i;
        }
    }
};
thread_local ThreadSlot tSlot;

}  // namespace

AtomicAllocator::AtomicAllocator(Allocator::ICoreAllocator* pAllocator, unsigned initialCount, unsigned growthCount,
                                 unsigned chunkSize, unsigned alignment, uintptr_t linkPosition,
                                 ExhaustionCallback pCallback, void* pCallbackContext)
    : mpAllocator(pAllocator),
      mStride((chunkSize + alignment - 1) & ~(alignment - 1)),
      mAlignment(alignment),
      mGrowthCount(growthCount),
      mLinkPosition(linkPosition),
      mHighWaterMark(0),
      mUsed(0),
      mpCallback(pCallback),
      mpCallbackContext(pCallbackContext),
      mpBlockName("Qel::Jobs::AtomicAllocator::(memory block)"),
      mbAssertOnExhaustion(false),
      mThreadLists{} {
    if (initialCount != 0) Grow(initialCount);
}

AtomicAllocator::~AtomicAllocator() {
    FlushMemory();
}

bool AtomicAllocator::Grow(unsigned count) {
    if (count == 0) return false;
    // The block's header lies in the alignment's bytes before the first chunk: a smaller alignment (or one that is
    // no power of two, which the stride cannot follow) would put it before the block.
    if (mAlignment < kBlockHeaderSize || (mAlignment & (mAlignment - 1)) != 0) {
        Qel::Log::Error(
            "jobs: %s: an alignment of %u leaves no room for a block's header (at least %u, a power of two)",
            mpBlockName, mAlignment, kBlockHeaderSize);
        return false;
    }
    const size_t bytes = size_t(mAlignment) + size_t(count) * mStride + 8;
    char* block = static_cast<char*>(mpAllocator->Alloc(bytes, mpBlockName, 1, mAlignment, 0));
    if (!block) {
        Qel::Log::Error("jobs: the allocator refused a block of %u chunks (%zu bytes) for %s", count, bytes,
                        mpBlockName);
        return false;
    }
    char* header = block + mAlignment - kBlockHeaderSize;
    Detail::StoreLink(header, 0, reinterpret_cast<uintptr_t>(block));
    char* chunks = block + mAlignment;
    std::memset(chunks, 0, size_t(count) * mStride);
    mBlocks.Push(header, kBlockLinkPosition);
    for (unsigned i = 0; i < count; ++i) mFreeChunks.Push(chunks + size_t(i) * mStride, mLinkPosition);
    return true;
}

void AtomicAllocator::CountShared(ThreadList* pList, int n) {
    if (!pList) {
        mUsed.Add(static_cast<unsigned>(n));
        return;
    }
    const int balance = pList->mBalance + n;
    if (balance < kCountBatch && balance > -kCountBatch) {
        __atomic_store_n(&pList->mBalance, balance, __ATOMIC_RELAXED);
        return;
    }
    // A Used racing with this may count the balance twice or not at all; it is exact only while no thread
    // allocates or frees, and never reads below zero.
    mUsed.Add(static_cast<unsigned>(balance));
    __atomic_store_n(&pList->mBalance, 0, __ATOMIC_RELAXED);
}

void* AtomicAllocator::PopShared() {
    const int slot = tSlot.Get();
    ThreadList* list = slot >= 0 ? &mThreadLists[slot] : nullptr;
    if (list) {
        if (void* chunk = list->mpHead) {
            list->mpHead = reinterpret_cast<void*>(Detail::LoadLink(chunk, mLinkPosition));
            __atomic_store_n(&list->mCount, list->mCount - 1, __ATOMIC_RELAXED);
            Detail::StoreLink(chunk, mLinkPosition, 0);
            return chunk;
        }
    }
    void* chunk = mFreeChunks.Pop(mLinkPosition);
    if (chunk) {
        CountShared(list, 1);
        // Chunks on the shared list were mostly freed by other threads and are still in their caches: start
        // bringing the next one here for writing while this one is in use.
        if (const char* next = static_cast<const char*>(mFreeChunks.GetTop()))
            for (unsigned at = 0; at < mStride; at += 64) __builtin_prefetch(next + at, 1);
    }
    return chunk;
}

unsigned AtomicAllocator::Used() const {
    int64_t used = static_cast<int32_t>(mUsed.GetValue());
    for (const ThreadList& list : mThreadLists)
        used += __atomic_load_n(&list.mBalance, __ATOMIC_RELAXED) -
                int64_t(__atomic_load_n(&list.mCount, __ATOMIC_RELAXED));
    return used > 0 ? static_cast<unsigned>(used) : 0;
}

void* AtomicAllocator::AllocWithoutUpdatingHighWaterMark(bool bGrowAtOnce) {
    for (;;) {
        if (void* chunk = PopShared()) return chunk;
        if (!bGrowAtOnce && mpCallback) {
            mpCallback(mpCallbackContext);
            return AllocWithoutUpdatingHighWaterMark(true);
        }
        if (!Grow(mGrowthCount)) return nullptr;
    }
}

void* AtomicAllocator::Alloc(bool) {
    void* chunk = AllocWithoutUpdatingHighWaterMark(false);
    UpdateHighWaterMark();
    return chunk;
}

void AtomicAllocator::UpdateHighWaterMark() {
    const int slot = tSlot.Get();
    auto out = [&] {
        const int64_t used = static_cast<int32_t>(mUsed.GetValue()) +
                             (slot >= 0 ? int64_t(__atomic_load_n(&mThreadLists[slot].mBalance, __ATOMIC_RELAXED)) : 0);
        return used > 0 ? static_cast<unsigned>(used) : 0u;
    };
    unsigned used = out();
    unsigned mark = mHighWaterMark.GetValue();
    while (mark < used) {
        if (mHighWaterMark.SetValueConditional(used, mark)) return;
        used = out();
        mark = mHighWaterMark.GetValue();
    }
}

void AtomicAllocator::Free(void* pChunk) {
    if (!pChunk) return;
    const int slot = tSlot.Get();
    if (slot < 0) {
        Detail::StoreLink(pChunk, mLinkPosition, 0);
        mFreeChunks.Push(pChunk, mLinkPosition);
        CountShared(nullptr, -1);
        return;
    }
    ThreadList& list = mThreadLists[slot];
    Detail::StoreLink(pChunk, mLinkPosition, reinterpret_cast<uintptr_t>(list.mpHead));
    list.mpHead = pChunk;
    const unsigned count = list.mCount + 1;
    __atomic_store_n(&list.mCount, count, __ATOMIC_RELAXED);
    if (count <= kThreadListMax) return;
    // Half of the list goes back to the shared one: the most recently freed chunks stay here, still warm.
    void* last = pChunk;
    for (unsigned i = 1; i < kThreadListMax / 2; ++i)
        last = reinterpret_cast<void*>(Detail::LoadLink(last, mLinkPosition));
    void* rest = reinterpret_cast<void*>(Detail::LoadLink(last, mLinkPosition));
    Detail::StoreLink(last, mLinkPosition, 0);
    void* restLast = rest;
    while (void* next = reinterpret_cast<void*>(Detail::LoadLink(restLast, mLinkPosition))) restLast = next;
    // The list's count drops before the balance does: a Used racing with this reads high, never below zero.
    __atomic_store_n(&list.mCount, kThreadListMax / 2, __ATOMIC_RELAXED);
    CountShared(&list, -static_cast<int>(count - kThreadListMax / 2));
    mFreeChunks.PushChain(rest, restLast, mLinkPosition);
}

void AtomicAllocator::FlushMemory() {
    while (void* header = mBlocks.Pop(kBlockLinkPosition)) {
        void* block = reinterpret_cast<void*>(Detail::LoadLink(header, 0));
        mpAllocator->Free(block, 0);
    }
    mFreeChunks.Clear();
    for (ThreadList& list : mThreadLists) list = {nullptr, 0, 0};
}

}  // namespace Qel::Jobs
