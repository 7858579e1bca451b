// The global memory operators: every new and delete of the program goes to the root heap, and memory the root
// heap does not own (blocks of the C library's malloc) goes back to free.
//
// This file replaces operator new and delete for a whole program, so it is built only into the separate
// memory-operators object that the game and the programs wanting it link (QV_MEMORY_OPERATORS_OBJECT); in
// every other library it is empty. Under AddressSanitizer the sanitizer's own operators stay in place.
//
// Small blocks pass through a per-thread cache in front of the root heap: a freed block of up to 1016 bytes is
// kept by the freeing thread and handed out again by it without taking the heap's lock. To the heap a cached
// block is simply in use. A thread's cache goes back to the heap when the thread ends.
#if defined(QV_MEMORY_OPERATORS_OBJECT) && !defined(QV_SANITIZER_ADDRESS)

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/core/GeneralAllocator.h"
#include "runtime/allocator/SharedAllocator.h"

namespace {

using Qel::Allocator::GeneralAllocator;
using Chunk = GeneralAllocator::Chunk;

GeneralAllocator* Root() {
    GeneralAllocator* root = Qel::Vimble::GetRootAllocator();
    return root ? root : Qel::Allocator::GetQelGeneralAllocator();
}

#if !defined(QV_SANITIZER_THREAD)
// The cache reads a live block's size word without the heap's lock: only its in-use flag of the chunk below can
// change meanwhile, never the size bits. ThreadSanitizer would rightly call that a race, so its builds go
// without the cache.
#define QV_THREAD_CACHE 1

constexpr size_t kCachedDataSize = 1016;
constexpr size_t kClassCount = (GeneralAllocator::kSizeTypeSize + kCachedDataSize) / 16 - 1;  // chunks 32..1024
// Many of the smallest blocks, few of the larger ones: a thread keeps at most about 180 KiB.
constexpr size_t kSmallClassChunkSize = 144;

inline unsigned ClassLimit(size_t c) {
    return (c + 2) * 16 <= kSmallClassChunkSize ? 64 : 4;
}
inline unsigned RefillCount(size_t c) {
    return (c + 2) * 16 <= kSmallClassChunkSize ? 8 : 2;
}

struct ThreadCache {
    void* mHeads[kClassCount];
    unsigned mCounts[kClassCount];
    bool mbRegistered;
    bool mbDead;
};

thread_local ThreadCache tCache;  // zero-initialised, no constructor: usable at any point of a thread's life

inline size_t ClassOfChunkSize(size_t chunkSize) {
    return chunkSize / 16 - 2;
}

void FlushCache(ThreadCache& cache) {
    GeneralAllocator* root = Qel::Vimble::GetRootAllocator();
    if (!root) return;
    root->Lock(true);
    for (size_t c = 0; c < kClassCount; ++c) {
        void* p = cache.mHeads[c];
        while (p) {
            void* next = *static_cast<void**>(p);
            root->FreeInternal(p);
            p = next;
        }
        cache.mHeads[c] = nullptr;
        cache.mCounts[c] = 0;
    }
    root->Lock(false);
}

struct CacheFlusher {
    ~CacheFlusher() {
        tCache.mbDead = true;
        FlushCache(tCache);
    }
};

void RegisterFlusher() {
    tCache.mbRegistered = true;
    static thread_local CacheFlusher flusher;
    (void)flusher;
}

inline void* AllocateSmall(GeneralAllocator* root, size_t size) {
    ThreadCache& cache = tCache;
    const size_t c = ClassOfChunkSize(GeneralAllocator::GetChunkSizeFromDataSize(size));
    if (void* p = cache.mHeads[c]) {
        cache.mHeads[c] = *static_cast<void**>(p);
        --cache.mCounts[c];
        return p;
    }
    if (cache.mbDead) return root->Malloc(size, 0);
    // Take a few blocks of this class under one lock.
    const size_t request = (c + 2) * 16 - GeneralAllocator::kSizeTypeSize;
    root->Lock(true);
    void* result = root->MallocInternal(request, 0);
    if (result) {
        for (unsigned i = 1, n = RefillCount(c); i < n; ++i) {
            void* p = root->MallocInternal(request, 0);
            if (!p) break;
            *static_cast<void**>(p) = cache.mHeads[c];
            cache.mHeads[c] = p;
            ++cache.mCounts[c];
        }
    }
    root->Lock(false);
    if (!cache.mbRegistered) RegisterFlusher();
    return result;
}

// Returns true when the block went into the cache.
inline bool CacheSmall(GeneralAllocator* root, void* p, size_t chunkSize) {
    ThreadCache& cache = tCache;
    if (cache.mbDead) return false;
    const size_t c = ClassOfChunkSize(chunkSize);
    const unsigned limit = ClassLimit(c);
    if (cache.mCounts[c] >= limit) {
        // Give half of the class back under one lock.
        root->Lock(true);
        for (unsigned i = 0; i < limit / 2; ++i) {
            void* q = cache.mHeads[c];
            cache.mHeads[c] = *static_cast<void**>(q);
            root->FreeInternal(q);
        }
        root->Lock(false);
        cache.mCounts[c] -= limit / 2;
    }
    *static_cast<void**>(p) = cache.mHeads[c];
    cache.mHeads[c] = p;
    ++cache.mCounts[c];
    if (!cache.mbRegistered) RegisterFlusher();
    return true;
}
#endif

inline void* Allocate(size_t size) {
    GeneralAllocator* root = Root();
#if defined(QV_THREAD_CACHE)
    if (size <= kCachedDataSize) return AllocateSmall(root, size);
#endif
    return root->Malloc(size, 0);
}

inline void* AllocateAligned(size_t size, size_t alignment) {
    if (alignment <= GeneralAllocator::kMinAlignment) return Allocate(size);
    return Root()->MallocAligned(size, alignment, 0, 0);
}

void Release(void* p) {
    if (!p) return;
    GeneralAllocator* root = Qel::Vimble::GetRootAllocator();
    if (!root) {
        free(p);
        return;
    }
    const int owned = root->GetAddressIsInCore(p);
    if (owned == 0) {
        free(p);
        return;
    }
    if (owned < 0) {
        if (!root->FreeIfOwned(p)) free(p);
        return;
    }
#if defined(QV_THREAD_CACHE)
    const size_t chunkSize = GeneralAllocator::GetChunkSize(GeneralAllocator::GetChunkPtrFromDataPtr(p));
    if (chunkSize <= GeneralAllocator::GetChunkSizeFromDataSize(kCachedDataSize) && CacheSmall(root, p, chunkSize))
        return;
#endif
    root->Free(p);
}

[[noreturn]] void OutOfMemory(size_t size) {
    fprintf(stderr, "Out of memory: a request for %zu bytes cannot be met.\n", size);
    abort();
}

// The throwing forms never return null: they ask the new-handler for memory while there is one, and end the
// program when there is none, as there is no exception to recover from an exhausted heap in this program.
void* AllocateOrDie(size_t size, size_t alignment) {
    for (;;) {
        void* p = AllocateAligned(size, alignment);
        if (p) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) OutOfMemory(size);
        handler();
    }
}

}  // namespace

void* operator new(size_t size) {
    return AllocateOrDie(size, 0);
}
void* operator new[](size_t size) {
    return AllocateOrDie(size, 0);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    return AllocateOrDie(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return AllocateOrDie(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, static_cast<size_t>(alignment));
}

void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}

#endif
