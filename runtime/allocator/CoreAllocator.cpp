/*
 * Passes requests made through the core allocator interface on to a general heap, either one
 * handed to the object or the root heap, and builds C callbacks, a heap factory and zone object
 * storage around that. Names are dropped on the way to a heap, while flags travel on as an int.
 * Memory has to go back by the route it came: DestroyHeap needs the memory pointer CreateHeap was
 * given, and a zone object is released through the allocator stored in front of it.
 */
#include "runtime/allocator/CoreAllocator.h"

#include <new>

#include "runtime/allocator/SharedAllocator.h"

namespace Qel {
namespace Allocator {

CoreAllocatorGeneral::CoreAllocatorGeneral(GeneralAllocator* heap, bool ownsHeap, ReleaseFunction release,
                                           void* releaseContext)
    : mpAllocator(heap), mbOwnsAllocator(ownsHeap), mpReleaseFunction(release), mpReleaseContext(releaseContext) {}

CoreAllocatorGeneral::~CoreAllocatorGeneral() {
    if (!mbOwnsAllocator) return;
    // A release function takes over the whole job, so the heap is neither destroyed nor freed
    // here, and it is called even when the heap pointer is null.
    if (mpReleaseFunction) {
        mpReleaseFunction(this, mpAllocator, mpReleaseContext);
    } else if (mpAllocator) {
        // This matches a heap that CreateHeap placed in memory from operator new. An owned heap
        // built in a caller's buffer needs a release function instead.
        mpAllocator->~GeneralAllocator();
        ::operator delete(static_cast<void*>(mpAllocator));
    }
}

void CoreAllocatorGeneral::SetAllocator(GeneralAllocator* heap, bool ownsHeap, ReleaseFunction release,
                                        void* releaseContext) {
    // All four fields change together, because the destructor passes the heap, the function and
    // the context on as one set. An owner of the previous heap must fetch it with GetAllocator()
    // first.
    mpAllocator = heap;
    mbOwnsAllocator = ownsHeap;
    mpReleaseFunction = release;
    mpReleaseContext = releaseContext;
}

// The debug heap that would answer the debug interface is not part of this system, so every request goes to
// the general heap's own operations.
void* CoreAllocatorGeneral::Alloc(size_t size, const char*, unsigned flags) {
    return mpAllocator ? mpAllocator->Malloc(size, static_cast<int>(flags)) : nullptr;
}

void* CoreAllocatorGeneral::Alloc(size_t size, const char*, unsigned flags, unsigned alignment,
                                  unsigned alignmentOffset) {
    // The heap takes the flags last, whereas the interface takes them before the alignment.
    return mpAllocator ? mpAllocator->MallocAligned(size, alignment, alignmentOffset, static_cast<int>(flags))
                       : nullptr;
}

void CoreAllocatorGeneral::Free(void* pointer, size_t) {
    if (mpAllocator) mpAllocator->Free(pointer);
}

void* CoreAllocatorNewDelete::Alloc(size_t size, const char*, unsigned flags) {
    return GetQelGeneralAllocator()->Malloc(size, static_cast<int>(flags));
}

void* CoreAllocatorNewDelete::Alloc(size_t size, const char*, unsigned flags, unsigned alignment,
                                    unsigned alignmentOffset) {
    return GetQelGeneralAllocator()->MallocAligned(size, alignment, alignmentOffset, static_cast<int>(flags));
}

void CoreAllocatorNewDelete::Free(void* pointer, size_t) {
    if (!pointer) return;
    GeneralAllocator* root = GetQelGeneralAllocator();
    // A block the root heap does not claim goes to the global array delete.
    if (!root->FreeIfOwned(pointer)) ::operator delete[](pointer);
}

// The context must be the ContextCoreAllocator itself, not its mpUserContext, and must stay alive
// as long as the callbacks are in use.
void* ContextCoreAllocator::allocate1(size_t size, void* context) {
    return static_cast<ContextCoreAllocator*>(context)->mpCoreAllocator->Alloc(size, nullptr, 0);
}

void* ContextCoreAllocator::allocate2(size_t size, size_t* sizeOut, void* context) {
    void* p = static_cast<ContextCoreAllocator*>(context)->mpCoreAllocator->Alloc(size, nullptr, 0);
    // Reports the size asked for, not any larger size the block may have, and 0 on failure.
    if (sizeOut) *sizeOut = p ? size : 0;
    return p;
}

void ContextCoreAllocator::deallocate1(void* pointer, void* context) {
    static_cast<ContextCoreAllocator*>(context)->mpCoreAllocator->Free(pointer, 0);
}

GeneralAllocator* CreateHeap(void* memory, size_t memorySize, void* core, size_t coreSize, bool shouldFreeCore,
                             bool shouldTrimCore, const char* name) {
    // A buffer that is missing or too small is passed over for operator new, so the returned heap
    // may lie outside the buffer.
    void* place = memory && memorySize >= sizeof(GeneralAllocator)
                      ? memory
                      : ::operator new(sizeof(GeneralAllocator), std::nothrow);
    if (!place) return nullptr;
    auto* heap = new (place) GeneralAllocator(core, coreSize, shouldFreeCore, shouldTrimCore, nullptr, nullptr);
    if (name) heap->SetName(name);
    return heap;
}

void DestroyHeap(GeneralAllocator* heap, void* memory) {
    if (!heap) return;
    // Equality tells whether CreateHeap really used the buffer; if so, the storage stays with the
    // caller.
    if (memory && static_cast<void*>(heap) == memory) {
        heap->~GeneralAllocator();
        return;
    }
    heap->~GeneralAllocator();
    ::operator delete(static_cast<void*>(heap));
}

void* ZoneObject::DoInternalAllocate(size_t size, size_t alignment, ICoreAllocator* allocator, const char* name,
                                     unsigned flags) {
    // The default is resolved before it is stored, so the header names the allocator actually used
    // even if the default changes later.
    if (!allocator) allocator = ICoreAllocator::GetDefaultAllocator();
    // Keeps the sum with the header from wrapping round to a tiny block.
    if (size > SIZE_MAX - kHeaderSize) return nullptr;
    // A block is 16-byte aligned already, and so is the object behind the 16-byte header; only a larger
    // alignment needs the aligned form.
    void* block = alignment > kHeaderSize
                      ? allocator->Alloc(size + kHeaderSize, name, flags, static_cast<unsigned>(alignment),
                                         static_cast<unsigned>(kHeaderSize))
                      : allocator->Alloc(size + kHeaderSize, name, flags);
    if (!block) return nullptr;
    *static_cast<ICoreAllocator**>(block) = allocator;
    // For a size of 100 the block has 116 bytes and the object starts at byte 16. With an
    // alignment of 64, the offset of 16 makes this address, not the block's start, the aligned
    // one.
    return static_cast<char*>(block) + kHeaderSize;
}

void ZoneObject::DoInternalDeallocate(void* pointer) {
    if (!pointer) return;
    // Only pointers from DoInternalAllocate have this header, and the allocator it names must
    // still exist.
    void* block = static_cast<char*>(pointer) - kHeaderSize;
    (*static_cast<ICoreAllocator**>(block))->Free(block, 0);
}

}  // namespace Allocator
}  // namespace Qel
