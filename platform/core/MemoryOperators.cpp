// The global memory operators: every new and delete of the program goes to the root heap, and memory the root
// heap does not own (blocks of the C library's malloc) goes back to free.
//
// This file replaces operator new and delete for a whole program, so it is built only into the separate
// memory-operators object that the game and the programs wanting it link (QV_MEMORY_OPERATORS_OBJECT); in
// every other library it is empty. Under AddressSanitizer the sanitizer's own operators stay in place.
//
// Small blocks pass through the root heap's thread cache (runtime/allocator/HeapThreadCache.h): a freed block of up
// to 1016 bytes is kept by the freeing thread and handed out again without taking the heap's lock.
#if defined(QV_MEMORY_OPERATORS_OBJECT) && !defined(QV_SANITIZER_ADDRESS)

#include <cstdio>
#include <cstdlib>
#include <new>

#include "runtime/allocator/HeapThreadCache.h"
#include "runtime/allocator/SharedAllocator.h"
#include "runtime/allocator/VimbleGeneralAllocator.h"
#include "runtime/trace/Log.h"

namespace {

using Qel::Allocator::GeneralAllocator;
using Chunk = GeneralAllocator::Chunk;

GeneralAllocator* Root() {
    GeneralAllocator* root = Qel::Vimble::GetRootAllocator();
    return root ? root : Qel::Allocator::GetQelGeneralAllocator();
}

inline void* Allocate(size_t size) {
    if (size <= Qel::Allocator::HeapThreadCache::kMaxCachedDataSize)
        return Qel::Allocator::GetRootHeapThreadCache()->Malloc(size);
    return Root()->Malloc(size, 0);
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
    Qel::Allocator::GetRootHeapThreadCache()->Free(p);
}

[[noreturn]] void OutOfMemory(size_t size) {
    Qel::Log::Error("Out of memory: a request for %zu bytes cannot be met.", size);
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
