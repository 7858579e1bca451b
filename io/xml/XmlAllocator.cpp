#include "io/xml/XmlAllocator.h"

#include <cstring>

namespace Qel {
namespace XML {
namespace Internal {

namespace {
// The allocator sits in the first word; the header keeps the 16-byte alignment the allocators give.
constexpr size_t kTagHeader = 16;
}  // namespace

Adapter::CoreAllocatorAdapter(const char* name)
    : mpCoreAllocator(Allocator::ICoreAllocator::GetDefaultAllocator()), mFlags(0) {
    (void)name;
}

void* Adapter::allocate(size_t size, int) {
    return mpCoreAllocator ? mpCoreAllocator->Alloc(size, nullptr, mFlags) : nullptr;
}

void* Adapter::allocate(size_t size, size_t alignment, size_t alignmentOffset, int) {
    return mpCoreAllocator ? mpCoreAllocator->Alloc(size, nullptr, mFlags, static_cast<unsigned>(alignment),
                                                    static_cast<unsigned>(alignmentOffset))
                           : nullptr;
}

void Adapter::deallocate(void* block, size_t size) {
    if (block && mpCoreAllocator) mpCoreAllocator->Free(block, size);
}

void* AllocateTagged(Allocator::ICoreAllocator* allocator, size_t size, const char* name) {
    if (!allocator || size > SIZE_MAX - kTagHeader) return nullptr;
    char* block = static_cast<char*>(allocator->Alloc(size + kTagHeader, name, 0));
    if (!block) return nullptr;
    std::memcpy(block, &allocator, sizeof allocator);
    return block + kTagHeader;
}

Allocator::ICoreAllocator* TaggedAllocator(const void* block) {
    Allocator::ICoreAllocator* allocator = nullptr;
    if (block) std::memcpy(&allocator, static_cast<const char*>(block) - kTagHeader, sizeof allocator);
    return allocator;
}

void FreeTagged(void* block) {
    if (!block) return;
    TaggedAllocator(block)->Free(static_cast<char*>(block) - kTagHeader, 0);
}

char* StrDup(Allocator::ICoreAllocator* allocator, const char* text, size_t length) {
    char* copy = static_cast<char*>(AllocateTagged(allocator, length + 1, "QelXml/XmlReader/StrDup"));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

char* StrDup(Allocator::ICoreAllocator* allocator, const char* text) {
    return StrDup(allocator, text ? text : "", text ? std::strlen(text) : 0);
}

}  // namespace Internal
}  // namespace XML
}  // namespace Qel
