// Allocation helpers of the platform layer: objects made through an ICoreAllocator with a name tag, destroyed
// by SafeDelete; containers allocate through Qel::Allocator::StlAllocator.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/allocator/StlAllocator.h"

namespace Qel {
namespace Vimble {

using Qel::Allocator::ICoreAllocator;

// Platform services live until the process ends; the heap may place them accordingly.
constexpr unsigned kFlagPermanent = 1;

// The block is at least as aligned as the type needs on this machine, whatever alignment the caller names.
template <class T>
constexpr unsigned AlignmentFor(unsigned requested) {
    return requested > alignof(T) ? requested : static_cast<unsigned>(alignof(T));
}

// Allocates and constructs a T through the allocator (the global operators when there is none); null when the
// allocator has no memory.
template <class T, class... Args>
T* CreateObject(ICoreAllocator* allocator, const char* name, unsigned flags, unsigned alignment, Args&&... args) {
    void* memory = allocator ? allocator->Alloc(sizeof(T), name, flags, AlignmentFor<T>(alignment), 0)
                             : ::operator new(sizeof(T), std::align_val_t(alignof(T)), std::nothrow);
    if (!memory) return nullptr;
    return new (memory) T(std::forward<Args>(args)...);
}

// Runs the destructor, frees through the same allocator and clears the pointer.
template <class T>
void SafeDelete(ICoreAllocator* allocator, T*& object) {
    if (!object) return;
    T* doomed = object;
    object = nullptr;
    doomed->~T();
    if (allocator)
        allocator->Free(doomed, 0);
    else
        ::operator delete(static_cast<void*>(doomed), std::align_val_t(alignof(T)));
}

}  // namespace Vimble
}  // namespace Qel
