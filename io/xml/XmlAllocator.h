// How the XML library allocates. Every block goes through an ICoreAllocator. Blocks the reader and the document
// tree hand around (records, buffers, nodes, copied texts) carry the allocator that made them in a small header,
// so they go back to it even after the owner was switched to another allocator or to none. Containers allocate
// through CoreAllocatorAdapter, which keeps its allocator for the container's whole life.
//
// Nothing here throws: a failed allocation is a null pointer, and every caller tests it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace XML {
namespace Internal {

template <typename T>
class CoreAllocatorAdapter;

// The allocator of the XML containers: an ICoreAllocator and a flags word. The name is not kept; blocks are
// requested with a null name and the adapter's own flags.
template <>
class CoreAllocatorAdapter<Allocator::ICoreAllocator> {
public:
    explicit CoreAllocatorAdapter(const char* name = nullptr);
    CoreAllocatorAdapter(const char* name, Allocator::ICoreAllocator* allocator)
        : mpCoreAllocator(allocator), mFlags(0) {
        (void)name;
    }
    CoreAllocatorAdapter(const CoreAllocatorAdapter&) = default;
    CoreAllocatorAdapter& operator=(const CoreAllocatorAdapter&) = default;

    // Null when there is no allocator or it refuses.
    void* allocate(size_t size, int flags = 0);
    void* allocate(size_t size, size_t alignment, size_t alignmentOffset, int flags = 0);
    void deallocate(void* block, size_t size);

    Allocator::ICoreAllocator* get_allocator() const { return mpCoreAllocator; }
    void set_allocator(Allocator::ICoreAllocator* allocator) { mpCoreAllocator = allocator; }

    friend bool operator==(const CoreAllocatorAdapter& a, const CoreAllocatorAdapter& b) {
        return a.mpCoreAllocator == b.mpCoreAllocator && a.mFlags == b.mFlags;
    }

private:
    Allocator::ICoreAllocator* mpCoreAllocator;
    unsigned mFlags;
};

using Adapter = CoreAllocatorAdapter<Allocator::ICoreAllocator>;

// A block that remembers its allocator (16-byte aligned). Null for a null allocator or a refusal.
void* AllocateTagged(Allocator::ICoreAllocator* allocator, size_t size, const char* name);
// Returns a block of AllocateTagged to the allocator that made it; null is ignored.
void FreeTagged(void* block);
// The allocator a tagged block came from.
Allocator::ICoreAllocator* TaggedAllocator(const void* block);

// A copy of the text with its zero byte ("QelXml/XmlReader/StrDup"), freed with FreeTagged; null on failure.
char* StrDup(Allocator::ICoreAllocator* allocator, const char* text);
char* StrDup(Allocator::ICoreAllocator* allocator, const char* text, size_t length);

// Constructs an object in a tagged block; null on failure. Destroy runs the destructor and frees the block.
template <typename T, typename... Args>
T* New(Allocator::ICoreAllocator* allocator, const char* name, Args&&... args) {
    void* block = AllocateTagged(allocator, sizeof(T), name);
    return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}
template <typename T>
void Delete(T* object) {
    if (!object) return;
    object->~T();
    FreeTagged(object);
}

}  // namespace Internal
}  // namespace XML
}  // namespace Qel
