// Containers of the text engine allocate through an ICoreAllocator with a tag, so every byte the engine holds
// shows up under "QelText" in the heap's report.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Text {

Allocator::ICoreAllocator* GetAllocator();

// The package allocator, made the platform default when nobody set one.
Allocator::ICoreAllocator* GetAllocatorOrDefault();

template <typename T>
class TextStlAllocator {
public:
    using value_type = T;
    // Containers made empty again for a new allocator take it over (see the owners' SetAllocator).
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    explicit TextStlAllocator(const char* tag = nullptr, Allocator::ICoreAllocator* allocator = nullptr)
        : mpTag(tag), mpAllocator(allocator) {}
    template <typename U>
    TextStlAllocator(const TextStlAllocator<U>& other) : mpTag(other.mpTag), mpAllocator(other.mpAllocator) {}

    T* allocate(size_t n) {
        void* p = Resolve()->Alloc(n * sizeof(T), mpTag, 0);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { Resolve()->Free(p, n * sizeof(T)); }

    Allocator::ICoreAllocator* get_allocator() const { return mpAllocator; }
    void set_allocator(Allocator::ICoreAllocator* allocator) { mpAllocator = allocator; }

    template <typename U>
    bool operator==(const TextStlAllocator<U>& other) const {
        return mpAllocator == other.mpAllocator;
    }
    template <typename U>
    bool operator!=(const TextStlAllocator<U>& other) const {
        return !(*this == other);
    }

    const char* mpTag;
    Allocator::ICoreAllocator* mpAllocator;

private:
    // Without an allocator of its own a container uses the process default, which never changes, so a block
    // always goes back where it came from.
    Allocator::ICoreAllocator* Resolve() const {
        return mpAllocator ? mpAllocator : Allocator::ICoreAllocator::GetDefaultAllocator();
    }
};

}  // namespace Qel::Text
