// A per-thread cache in front of a general heap, for blocks of up to 1016 bytes (chunks of up to 1 KiB). A freed
// block is kept by the freeing thread, whichever thread allocated it, and handed out again by that thread without
// any lock. A thread whose cache of one size runs over moves a batch of blocks to a central list of that size,
// and a thread whose cache runs dry takes a batch from there: blocks freed by one thread and wanted by another
// cross over in batches under a short spin lock, and the heap's own lock is taken only when the central list is
// empty or full. To the heap, a cached block is simply in use.
//
// The global memory operators keep one of these over the root heap. Any thread may call Malloc and Free; a
// thread's cache goes back (to the central lists) when the thread ends. A cache object may be destroyed only
// while no other thread uses it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/allocator/GeneralAllocator.h"

namespace Qel {
namespace Allocator {

namespace detail {
// Chunks of 32 bytes to 1 KiB in steps of 16: about 2 KiB of blocks, from 4 to 32, per batch.
struct HeapCacheBatchSizes {
    uint8_t mSizes[63];
    constexpr HeapCacheBatchSizes() : mSizes() {
        for (size_t c = 0; c < 63; ++c) {
            const size_t n = 2048 / ((c + 2) * 16);
            mSizes[c] = static_cast<uint8_t>(n < 4 ? 4 : (n > 32 ? 32 : n));
        }
    }
};
inline constexpr HeapCacheBatchSizes kHeapCacheBatchSizes{};
}  // namespace detail

class HeapThreadCache {
public:
    static constexpr size_t kMaxCachedDataSize = 1016;
    static constexpr size_t kClassCount = (GeneralAllocator::kSizeTypeSize + kMaxCachedDataSize) / 16 - 1;
    static_assert(kClassCount == sizeof detail::kHeapCacheBatchSizes.mSizes, "one batch size per class");
    // How many cache objects may exist at once (the global operators need one).
    static constexpr size_t kMaxInstances = 8;

    explicit HeapThreadCache(GeneralAllocator* heap);
    ~HeapThreadCache();
    HeapThreadCache(const HeapThreadCache&) = delete;
    HeapThreadCache& operator=(const HeapThreadCache&) = delete;

    // False when no instance slot was free: every call then goes to the heap directly.
    bool IsActive() const { return mnSlot != kNoSlot; }
    GeneralAllocator* GetHeap() const { return mpHeap; }

    // Blocks of the heap; a request above the cached sizes goes to the heap as it is.
    void* Malloc(size_t size) {
        if (size <= kMaxCachedDataSize) {
            if (ThreadData* data = CurrentThreadData()) {
                const size_t c = ClassOfDataSize(size);
                if (void* p = data->mHeads[c]) {
                    data->mHeads[c] = *static_cast<void**>(p);
                    --data->mCounts[c];
                    return p;
                }
                return Refill(data, c);
            }
        }
        return mpHeap->Malloc(size, 0);
    }
    // The block must be one of the heap's (or null).
    void Free(void* p) {
        if (!p) return;
        const size_t chunkSize = CachedChunkSizeOf(p);
        if (chunkSize) {
            if (ThreadData* data = CurrentThreadData()) {
                const size_t c = chunkSize / 16 - 2;
                if (data->mCounts[c] >= kThreadBatches * BatchSize(c)) Spill(data, c);
                *static_cast<void**>(p) = data->mHeads[c];
                data->mHeads[c] = p;
                ++data->mCounts[c];
                return;
            }
        }
        mpHeap->Free(p);
    }

    // The calling thread's blocks go back to the heap.
    void FlushThread();
    // Every cached block goes back to the heap: the central lists and every thread's cache. Only while no other
    // thread uses this cache.
    void FlushAll();
    // Blocks held in the central lists (not in the threads' caches).
    size_t GetCentralBlockCount() const;
    // Blocks in the calling thread's cache.
    size_t GetThreadBlockCount() const;

    // A thread keeps up to this many batches of each size before it passes one on.
    static constexpr size_t kThreadBatches = 4;
    // The blocks of one size moved in one step between a thread and the central list: about 2 KiB, from 4 to
    // 32 blocks.
    static size_t BatchSize(size_t sizeClass) { return detail::kHeapCacheBatchSizes.mSizes[sizeClass]; }

private:
    static constexpr size_t kMaxCachedChunkSize = (kClassCount + 1) * 16;

    static constexpr size_t kNoSlot = ~size_t(0);
    // Batches a central list keeps before it gives blocks back to the heap.
    static constexpr size_t kMaxCentralBatches = 64;

    struct ThreadData {
        void* mHeads[kClassCount];
        uint32_t mCounts[kClassCount];
        HeapThreadCache* mpOwner;
        ThreadData* mpPrev;
        ThreadData* mpNext;
    };

    // A stack of batches: a batch's first block holds the link to the next block of its batch in its first word
    // and the link to the next batch in its second.
    struct alignas(64) CentralList {
        std::atomic<bool> mbLocked{false};
        // Changed only under the lock; read without it to skip an empty list.
        std::atomic<void*> mpBatches{nullptr};
        size_t mnBatchCount = 0;
    };

    struct TlsSlots {
        uint64_t mGeneration[kMaxInstances];
        ThreadData* mpData[kMaxInstances];
        uint64_t mDeadGeneration[kMaxInstances];  // the cache of this instance ended with the thread
    };
    // Zero at a thread's start, with no initialiser to run: reading it is one access relative to the thread.
    static constinit thread_local TlsSlots tSlots;

    static GeneralAllocator::Chunk* Chunk(void* p) { return GeneralAllocator::GetChunkPtrFromDataPtr(p); }
    static size_t ClassOfDataSize(size_t size) { return GeneralAllocator::GetChunkSizeFromDataSize(size) / 16 - 2; }
    // The chunk size of a block the cache may keep, else 0.
#if defined(QV_SANITIZER_THREAD)
    size_t CachedChunkSizeOf(void* p) const;
#else
    // Only the in-use flag of a live block's size word can change under another thread (under the heap's lock),
    // never its size or its mapped flag.
    static size_t CachedChunkSizeOf(void* p) {
        const size_t word = Chunk(p)->mnSize;
        const size_t size = word & GeneralAllocator::kChunkSizeMask;
        return (word & GeneralAllocator::kChunkFlagMMapped) || size > kMaxCachedChunkSize ? 0 : size;
    }
#endif

    ThreadData* CurrentThreadData() {
        if (mnSlot == kNoSlot) return nullptr;
        TlsSlots& slots = tSlots;
        if (slots.mGeneration[mnSlot] == mnGeneration) return slots.mpData[mnSlot];
        return CreateThreadData();
    }
    ThreadData* CreateThreadData();
    void* Refill(ThreadData* data, size_t sizeClass);
    void Spill(ThreadData* data, size_t sizeClass);
    void FlushThreadData(ThreadData* data);
    void ReleaseThreadData(ThreadData* data);
    static void ThreadExit(void* value);

    void LockCentral(CentralList& list);
    static void UnlockCentral(CentralList& list) {
        list.mbLocked.store(false, std::memory_order_release);
    }
    void FreeBatchToHeap(void* batch);

    friend struct HeapThreadCacheRegistry;

    GeneralAllocator* mpHeap;
    size_t mnSlot = kNoSlot;
    uint64_t mnGeneration = 0;
    pthread_key_t mKey{};
    pthread_mutex_t mThreadListLock = PTHREAD_MUTEX_INITIALIZER;
    ThreadData* mpThreads = nullptr;
    CentralList mCentral[kClassCount];
};

// The cache in front of the root heap, made on first use and never destroyed.
HeapThreadCache* MakeRootHeapThreadCache();
extern HeapThreadCache* gpRootHeapThreadCache;
inline HeapThreadCache* GetRootHeapThreadCache() {
    HeapThreadCache* cache = gpRootHeapThreadCache;
    return cache ? cache : MakeRootHeapThreadCache();
}

}  // namespace Allocator
}  // namespace Qel
