// Allocation helpers of the platform layer: objects made through an ICoreAllocator with a name tag, destroyed
// by SafeDelete, and a container allocator that carries its name to the core allocator.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace Vimble {

using Qel::Allocator::ICoreAllocator;

// Platform services live until the process ends; the heap may place them accordingly.
constexpr unsigned kAllocFlagPermanent = 1;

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

// A standard container allocator over a core allocator. Without a core allocator it uses the global operators.
template <class T>
class CoreStlAllocator {
public:
    using value_type = T;

    CoreStlAllocator() noexcept = default;
    explicit CoreStlAllocator(ICoreAllocator* allocator, const char* name = nullptr) noexcept
        : mAllocator(allocator), mName(name) {}
    template <class U>
    CoreStlAllocator(const CoreStlAllocator<U>& other) noexcept : mAllocator(other.mAllocator), mName(other.mName) {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        std::size_t size = count * sizeof(T);
        void* memory = mAllocator ? mAllocator->Alloc(size, mName, 0, AlignmentFor<T>(8), 0)
                                  : ::operator new(size, std::align_val_t(alignof(T)));
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer, std::size_t count) noexcept {
        if (mAllocator)
            mAllocator->Free(pointer, count * sizeof(T));
        else
            ::operator delete(pointer, std::align_val_t(alignof(T)));
    }

    template <class U>
    bool operator==(const CoreStlAllocator<U>& other) const noexcept {
        return mAllocator == other.mAllocator;
    }

    ICoreAllocator* mAllocator = nullptr;
    const char* mName = nullptr;
};

}  // namespace Vimble
}  // namespace Qel
