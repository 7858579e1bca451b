#include "runtime/allocator/SharedAllocator.h"

#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/allocator/CoreAllocator.h"
#include "runtime/allocator/VimbleGeneralAllocator.h"

namespace Qel {
namespace Vimble {
// The application's answer, when the program has an application; weak so that programs without one link.
unsigned GetRootAllocatorInitialCoreSize() __attribute__((weak));
}  // namespace Vimble

namespace Allocator {

namespace {

constexpr unsigned kDefaultRootCoreSize = 0x1000000;

// The root heap lives in static storage of its own: it is never taken from a heap and never freed.
alignas(Qel::Vimble::GeneralAllocator) unsigned char gRootStorage[sizeof(Qel::Vimble::GeneralAllocator)];
std::atomic<Qel::Vimble::GeneralAllocator*> gpRootAllocator{nullptr};
pthread_mutex_t gRootCreation = PTHREAD_MUTEX_INITIALIZER;

alignas(CoreAllocatorGeneral) unsigned char gDefaultAllocatorStorage[sizeof(CoreAllocatorGeneral)];

// A fork must not happen while another thread is inside the root heap, or the child would find the heap locked
// for good: the forking thread holds the lock across the fork.
void LockRootForFork() {
    if (GeneralAllocator* root = gpRootAllocator.load(std::memory_order_acquire)) root->Lock(true);
}
void UnlockRootInParent() {
    if (GeneralAllocator* root = gpRootAllocator.load(std::memory_order_acquire)) root->Lock(false);
}
void ResetRootInChild() {
    if (GeneralAllocator* root = gpRootAllocator.load(std::memory_order_acquire)) root->ResetLockAfterFork();
}

}  // namespace

bool InitSharedAllocator() {
    if (gpRootAllocator.load(std::memory_order_acquire)) return true;
    pthread_mutex_lock(&gRootCreation);
    if (!gpRootAllocator.load(std::memory_order_relaxed)) {
        auto* root = new (gRootStorage) Qel::Vimble::GeneralAllocator(nullptr, 0);
        root->SetName("QelmCoreRoot");
        const unsigned coreSize = Qel::Vimble::GetRootAllocatorInitialCoreSize
                                      ? Qel::Vimble::GetRootAllocatorInitialCoreSize()
                                      : kDefaultRootCoreSize;
        root->AddCore(nullptr, coreSize, false, false, nullptr, nullptr);
        gpRootAllocator.store(root, std::memory_order_release);
        gpGeneralAllocator = root;
        pthread_atfork(LockRootForFork, UnlockRootInParent, ResetRootInChild);
        pthread_mutex_unlock(&gRootCreation);
        // Brings the global operators into use once; a fresh root heap keeps the block in its fast bins.
        ::operator delete(::operator new(1));
        return true;
    }
    pthread_mutex_unlock(&gRootCreation);
    return true;
}

void ShutdownSharedAllocator() {
    // The root heap lives until the process ends: blocks freed after main returns still find it.
}

GeneralAllocator* GetQelGeneralAllocator() {
    GeneralAllocator* root = gpRootAllocator.load(std::memory_order_acquire);
    if (!root) {
        InitSharedAllocator();
        root = gpRootAllocator.load(std::memory_order_acquire);
    }
    return root;
}

bool RootHeapOwns(const void* pointer) {
    GeneralAllocator* root = gpRootAllocator.load(std::memory_order_acquire);
    return root && root->ValidateAddress(pointer, -1) != nullptr;
}

void FreeRootOrSystem(void* pointer) {
    if (!pointer) return;
    GeneralAllocator* root = gpRootAllocator.load(std::memory_order_acquire);
    if (root && root->FreeIfOwned(pointer)) return;
    std::free(pointer);
}

// Made once, never destroyed: code that runs during exit may still allocate through it.
ICoreAllocator* ICoreAllocator::GetDefaultAllocator() {
    static CoreAllocatorGeneral* const allocator =
        new (gDefaultAllocatorStorage) CoreAllocatorGeneral(GetQelGeneralAllocator(), false, nullptr, nullptr);
    return allocator;
}

__attribute__((init_priority(500))) AutoInitSharedAllocator gAutoInitSharedAllocator;

}  // namespace Allocator

namespace Vimble {
GeneralAllocator* GetRootAllocator() {
    return Qel::Allocator::gpRootAllocator.load(std::memory_order_acquire);
}
}  // namespace Vimble
}  // namespace Qel

using Qel::Allocator::GetQelGeneralAllocator;

void* operator new(size_t size, const char*, int flags, unsigned, const char*, int) {
    return GetQelGeneralAllocator()->Malloc(size, flags);
}
void* operator new[](size_t size, const char*, int flags, unsigned, const char*, int) {
    return GetQelGeneralAllocator()->Malloc(size, flags);
}
void* operator new(size_t size, size_t alignment, size_t alignmentOffset, const char*, int flags, unsigned, const char*,
                   int) {
    return GetQelGeneralAllocator()->MallocAligned(size, alignment, alignmentOffset, flags);
}
void* operator new[](size_t size, size_t alignment, size_t alignmentOffset, const char*, int flags, unsigned,
                     const char*, int) {
    return GetQelGeneralAllocator()->MallocAligned(size, alignment, alignmentOffset, flags);
}
void* operator new(size_t size, const char*, int) {
    return ::operator new(size);
}
void* operator new[](size_t size, const char*, int) {
    return ::operator new[](size);
}
void operator delete(void* p, const char*, int, unsigned, const char*, int) noexcept {
    Qel::Allocator::FreeRootOrSystem(p);
}
void operator delete[](void* p, const char*, int, unsigned, const char*, int) noexcept {
    Qel::Allocator::FreeRootOrSystem(p);
}
void operator delete(void* p, size_t, size_t, const char*, int, unsigned, const char*, int) noexcept {
    Qel::Allocator::FreeRootOrSystem(p);
}
void operator delete[](void* p, size_t, size_t, const char*, int, unsigned, const char*, int) noexcept {
    Qel::Allocator::FreeRootOrSystem(p);
}
void operator delete(void* p, const char*, int) noexcept {
    ::operator delete(p);
}
void operator delete[](void* p, const char*, int) noexcept {
    ::operator delete[](p);
}
