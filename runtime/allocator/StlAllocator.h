#pragma once
// The one allocator of standard containers: each block goes through an ICoreAllocator with the container's name
// tag, so every container shows up by name in the heap's report. A container made with no core allocator uses
// the process default allocator, which never changes, so a block always goes back where it came from. The
// allocator travels with the contents on copy, move and swap, so a container assigned an empty container made
// for another core allocator takes that allocator over. A refused block throws std::bad_alloc, as standard
// containers require.

#include <cstddef>
#include <new>
#include <type_traits>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Allocator {

template <typename T>
class StlAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    StlAllocator() noexcept = default;
    explicit StlAllocator(ICoreAllocator* allocator, const char* tag = nullptr) noexcept
        : mpAllocator(allocator), mpTag(tag) {}
    template <typename U>
    StlAllocator(const StlAllocator<U>& other) noexcept  // NOLINT: rebinding keeps the allocator and the tag
        : mpAllocator(other.mpAllocator), mpTag(other.mpTag) {}

    T* allocate(size_t count) {
        if (count > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        constexpr unsigned alignment = alignof(T) > 8 ? unsigned(alignof(T)) : 8u;
        void* block = Resolve()->Alloc(count * sizeof(T), mpTag, 0, alignment, 0);
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t count) noexcept { Resolve()->Free(block, count * sizeof(T)); }

    ICoreAllocator* get_allocator() const { return mpAllocator; }
    const char* get_tag() const { return mpTag; }

    template <typename U>
    bool operator==(const StlAllocator<U>& other) const noexcept {
        return Resolve() == other.Resolve();
    }

    ICoreAllocator* mpAllocator = nullptr;
    const char* mpTag = nullptr;

    ICoreAllocator* Resolve() const { return mpAllocator ? mpAllocator : ICoreAllocator::GetDefaultAllocator(); }
};

}  // namespace Qel::Allocator
