#include "runtime/allocator/HeapThreadCache.h"

#include <sched.h>

#include <cstring>
#include <new>

#include "runtime/allocator/SharedAllocator.h"

namespace Qel {
namespace Allocator {

constinit thread_local HeapThreadCache::TlsSlots HeapThreadCache::tSlots{};
HeapThreadCache* gpRootHeapThreadCache = nullptr;

// The live cache objects, for the fork handlers and for handing out instance slots. No lock of a cache is ever
// taken while the heap's lock is held, or the other way round, so the handlers may take them in any order.
struct HeapThreadCacheRegistry {
    static pthread_mutex_t sLock;
    static HeapThreadCache* sInstances[HeapThreadCache::kMaxInstances];
    static uint64_t sNextGeneration;
    static pthread_once_t sForkHandlersOnce;

    static void Prepare() {
        pthread_mutex_lock(&sLock);
        for (HeapThreadCache* cache : sInstances) {
            if (!cache) continue;
            pthread_mutex_lock(&cache->mThreadListLock);
            for (auto& list : cache->mCentral) cache->LockCentral(list);
        }
    }
    static void Resume() {
        for (HeapThreadCache* cache : sInstances) {
            if (!cache) continue;
            for (auto& list : cache->mCentral) HeapThreadCache::UnlockCentral(list);
            pthread_mutex_unlock(&cache->mThreadListLock);
        }
        pthread_mutex_unlock(&sLock);
    }
    static void RegisterForkHandlers() { pthread_atfork(Prepare, Resume, Resume); }
};

pthread_mutex_t HeapThreadCacheRegistry::sLock = PTHREAD_MUTEX_INITIALIZER;
HeapThreadCache* HeapThreadCacheRegistry::sInstances[HeapThreadCache::kMaxInstances] = {};
uint64_t HeapThreadCacheRegistry::sNextGeneration = 1;
pthread_once_t HeapThreadCacheRegistry::sForkHandlersOnce = PTHREAD_ONCE_INIT;

namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// The words of a batch head beyond the link to the next block (every cached block holds at least three words).
inline void*& NextBatch(void* batch) {
    return static_cast<void**>(batch)[1];
}
inline uintptr_t& BatchCount(void* batch) {
    return reinterpret_cast<uintptr_t*>(batch)[2];
}
inline void*& NextBlock(void* block) {
    return *static_cast<void**>(block);
}

}  // namespace

HeapThreadCache::HeapThreadCache(GeneralAllocator* heap) : mpHeap(heap) {
    pthread_once(&HeapThreadCacheRegistry::sForkHandlersOnce, HeapThreadCacheRegistry::RegisterForkHandlers);
    if (!heap || pthread_key_create(&mKey, ThreadExit) != 0) return;
    pthread_mutex_lock(&HeapThreadCacheRegistry::sLock);
    for (size_t i = 0; i < kMaxInstances; ++i) {
        if (HeapThreadCacheRegistry::sInstances[i]) continue;
        HeapThreadCacheRegistry::sInstances[i] = this;
        mnSlot = i;
        mnGeneration = HeapThreadCacheRegistry::sNextGeneration++;
        break;
    }
    pthread_mutex_unlock(&HeapThreadCacheRegistry::sLock);
    if (mnSlot == kNoSlot) pthread_key_delete(mKey);
}

HeapThreadCache::~HeapThreadCache() {
    if (mnSlot == kNoSlot) return;
    FlushAll();
    pthread_key_delete(mKey);
    // Records of threads that still run: their blocks stay in use in the heap, their records go.
    pthread_mutex_lock(&mThreadListLock);
    ThreadData* threads = mpThreads;
    mpThreads = nullptr;
    pthread_mutex_unlock(&mThreadListLock);
    while (threads) {
        ThreadData* next = threads->mpNext;
        mpHeap->Free(threads);
        threads = next;
    }
    TlsSlots& slots = tSlots;
    slots.mGeneration[mnSlot] = 0;
    pthread_mutex_lock(&HeapThreadCacheRegistry::sLock);
    HeapThreadCacheRegistry::sInstances[mnSlot] = nullptr;
    pthread_mutex_unlock(&HeapThreadCacheRegistry::sLock);
}

#if defined(QV_SANITIZER_THREAD)
size_t HeapThreadCache::CachedChunkSizeOf(void* p) const {
    // Only the in-use flag of a live block's size word changes under another thread, never its size; the thread
    // sanitizer would still see the read as a race, so its builds read it under the heap's lock.
    mpHeap->Lock(true);
    const size_t word = Chunk(p)->mnSize;
    mpHeap->Lock(false);
    const size_t size = word & GeneralAllocator::kChunkSizeMask;
    return (word & GeneralAllocator::kChunkFlagMMapped) || size > kMaxCachedChunkSize ? 0 : size;
}
#endif

HeapThreadCache::ThreadData* HeapThreadCache::CreateThreadData() {
    TlsSlots& slots = tSlots;
    if (slots.mDeadGeneration[mnSlot] == mnGeneration) return nullptr;  // this thread is ending
    // On lines of its own: a thread's counts and heads change with every operation of that thread.
    mpHeap->Lock(true);
    void* memory = mpHeap->MallocAlignedInternal((sizeof(ThreadData) + 63) & ~size_t(63), 64, 0, 0);
    mpHeap->Lock(false);
    if (!memory) return nullptr;
    ThreadData* data = static_cast<ThreadData*>(memory);
    std::memset(data, 0, sizeof *data);
    data->mpOwner = this;
    pthread_mutex_lock(&mThreadListLock);
    data->mpNext = mpThreads;
    if (mpThreads) mpThreads->mpPrev = data;
    mpThreads = data;
    pthread_mutex_unlock(&mThreadListLock);
    pthread_setspecific(mKey, data);
    slots.mpData[mnSlot] = data;
    slots.mGeneration[mnSlot] = mnGeneration;
    return data;
}

void HeapThreadCache::ThreadExit(void* value) {
    ThreadData* data = static_cast<ThreadData*>(value);
    HeapThreadCache* cache = data->mpOwner;
    TlsSlots& slots = tSlots;
    // Blocks freed later in this thread's end go to the heap directly.
    slots.mGeneration[cache->mnSlot] = 0;
    slots.mDeadGeneration[cache->mnSlot] = cache->mnGeneration;
    cache->FlushThreadData(data);
    cache->ReleaseThreadData(data);
}

void HeapThreadCache::ReleaseThreadData(ThreadData* data) {
    pthread_mutex_lock(&mThreadListLock);
    if (data->mpPrev)
        data->mpPrev->mpNext = data->mpNext;
    else
        mpThreads = data->mpNext;
    if (data->mpNext) data->mpNext->mpPrev = data->mpPrev;
    pthread_mutex_unlock(&mThreadListLock);
    mpHeap->Free(data);
}

void HeapThreadCache::LockCentral(CentralList& list) {
    for (int spins = 0; list.mbLocked.exchange(true, std::memory_order_acquire); ++spins) {
        // The holder only moves a pointer or two; one that was preempted gets the processor back by a yield.
        if (spins < 64)
            CpuRelax();
        else
            sched_yield();
    }
}

void* HeapThreadCache::Refill(ThreadData* data, size_t sizeClass) {
    CentralList& list = mCentral[sizeClass];
    void* batch = nullptr;
    if (list.mpBatches.load(std::memory_order_relaxed)) {
        LockCentral(list);
        batch = list.mpBatches.load(std::memory_order_relaxed);
        if (batch) {
            list.mpBatches.store(NextBatch(batch), std::memory_order_relaxed);
            --list.mnBatchCount;
        }
        UnlockCentral(list);
    }
    if (batch) {
        data->mHeads[sizeClass] = NextBlock(batch);
        data->mCounts[sizeClass] = static_cast<uint32_t>(BatchCount(batch) - 1);
        return batch;
    }
    // Nothing crossed over from other threads: a batch from the heap under one lock, cut from the top chunk while
    // it has room. The bins hold what ending threads and full central lists gave back, in the order it came, so
    // a batch taken there would lie scattered between other threads' blocks, and threads writing blocks that
    // share a cache line slow each other down; a batch cut from the top is one piece of its own. When the top
    // has no room the heap serves the request from its bins as usual, so the heap grows no sooner than before.
    const size_t request = (sizeClass + 2) * 16 - GeneralAllocator::kSizeTypeSize;
    const size_t count = BatchSize(sizeClass);
    const int flags = GeneralAllocator::kAllocationFlagTopFirst;
    mpHeap->Lock(true);
    void* first = mpHeap->MallocInternal(request, flags);
    void* head = nullptr;
    uint32_t got = 0;
    if (first) {
        for (size_t i = 1; i < count; ++i) {
            void* p = mpHeap->MallocInternal(request, flags);
            if (!p) break;
            NextBlock(p) = head;
            head = p;
            ++got;
        }
    }
    mpHeap->Lock(false);
    data->mHeads[sizeClass] = head;
    data->mCounts[sizeClass] = got;
    return first;
}

void HeapThreadCache::Spill(ThreadData* data, size_t sizeClass) {
    const size_t count = BatchSize(sizeClass);
    void* batch = data->mHeads[sizeClass];
    void* last = batch;
    for (size_t i = 1; i < count; ++i) last = NextBlock(last);
    data->mHeads[sizeClass] = NextBlock(last);
    data->mCounts[sizeClass] -= static_cast<uint32_t>(count);
    NextBlock(last) = nullptr;
    BatchCount(batch) = count;
    CentralList& list = mCentral[sizeClass];
    LockCentral(list);
    if (list.mnBatchCount < kMaxCentralBatches) {
        NextBatch(batch) = list.mpBatches.load(std::memory_order_relaxed);
        list.mpBatches.store(batch, std::memory_order_relaxed);
        ++list.mnBatchCount;
        batch = nullptr;
    }
    UnlockCentral(list);
    if (batch) FreeBatchToHeap(batch);
}

void HeapThreadCache::FreeBatchToHeap(void* batch) {
    mpHeap->Lock(true);
    while (batch) {
        void* next = NextBlock(batch);
        mpHeap->FreeInternal(batch);
        batch = next;
    }
    mpHeap->Lock(false);
}

void HeapThreadCache::FlushThreadData(ThreadData* data) {
    mpHeap->Lock(true);
    for (size_t c = 0; c < kClassCount; ++c) {
        for (void* p = data->mHeads[c]; p;) {
            void* next = NextBlock(p);
            mpHeap->FreeInternal(p);
            p = next;
        }
        data->mHeads[c] = nullptr;
        data->mCounts[c] = 0;
    }
    mpHeap->Lock(false);
}

void HeapThreadCache::FlushThread() {
    if (mnSlot == kNoSlot) return;
    TlsSlots& slots = tSlots;
    if (slots.mGeneration[mnSlot] == mnGeneration) FlushThreadData(slots.mpData[mnSlot]);
}

void HeapThreadCache::FlushAll() {
    FlushThread();
    for (CentralList& list : mCentral) {
        LockCentral(list);
        void* batches = list.mpBatches.load(std::memory_order_relaxed);
        list.mpBatches.store(nullptr, std::memory_order_relaxed);
        list.mnBatchCount = 0;
        UnlockCentral(list);
        while (batches) {
            void* next = NextBatch(batches);
            FreeBatchToHeap(batches);
            batches = next;
        }
    }
}

size_t HeapThreadCache::GetCentralBlockCount() const {
    size_t total = 0;
    for (const CentralList& list : mCentral) {
        CentralList& l = const_cast<CentralList&>(list);
        const_cast<HeapThreadCache*>(this)->LockCentral(l);
        for (void* b = l.mpBatches.load(std::memory_order_relaxed); b; b = NextBatch(b)) total += BatchCount(b);
        UnlockCentral(l);
    }
    return total;
}

size_t HeapThreadCache::GetThreadBlockCount() const {
    if (mnSlot == kNoSlot) return 0;
    const TlsSlots& slots = tSlots;
    if (slots.mGeneration[mnSlot] != mnGeneration) return 0;
    size_t total = 0;
    for (uint32_t count : slots.mpData[mnSlot]->mCounts) total += count;
    return total;
}

HeapThreadCache* MakeRootHeapThreadCache() {
    // The root heap first: making it runs the global operators once, which come back here before the cache
    // below exists; that inner call makes the cache, and this one then finds it made.
    GeneralAllocator* root = GetQelGeneralAllocator();
    alignas(HeapThreadCache) static unsigned char storage[sizeof(HeapThreadCache)];
    // Never destroyed: blocks are freed through it until the process ends.
    static HeapThreadCache* const cache = new (storage) HeapThreadCache(root);
    __atomic_store_n(&gpRootHeapThreadCache, cache, __ATOMIC_RELEASE);
    return cache;
}

}  // namespace Allocator
}  // namespace Qel
