/*
 * Serves memory for package objects through one global pointer, consulted on each call.
 */
#include "runtime/thread/ThreadAllocator.h"

#include <new>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Thread {

Qel::Allocator::ICoreAllocator* gpAllocator = nullptr;

void SetAllocator(Qel::Allocator::ICoreAllocator* pAllocator) {
    gpAllocator = pAllocator;
}
Qel::Allocator::ICoreAllocator* GetAllocator() {
    return gpAllocator;
}

namespace Detail {

void* AllocObject(size_t size) {
    if (gpAllocator) return gpAllocator->Alloc(size, nullptr, 0);
    return ::operator new(size, std::nothrow);
}

void FreeObject(void* p) {
    if (!p) return;
    // The choice is made anew here, so gpAllocator must be what it was when p was allocated.
    if (gpAllocator)
        gpAllocator->Free(p, 0);
    else
        ::operator delete(p);
}

}  // namespace Detail
}  // namespace Qel::Thread
