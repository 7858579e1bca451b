/*
 * Carves core blocks into equal chunks and keeps the free ones on a list that runs through their
 * own first words. Init fixes the layout and adds a first block, AddCore links further ones, and
 * MallocGrow adds one when the inline Malloc finds the list empty. LinkChunks is the one place
 * where chunks are laid out, so Reset can rebuild the free list from block headers alone.
 * FreeUnusedCore and ValidateHeap compare the free list with the chunk ranges of the blocks, which
 * relies on the chunk size and alignment staying put while blocks exist.
 */
#include "runtime/allocator/FixedAllocator.h"

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/SharedAllocator.h"

namespace Qel {
namespace Allocator {

namespace {

inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Gives 32 for 24 and leaves 16 as it is. The mask arithmetic in this class works only with powers
// of two.
size_t RoundUpToPowerOf2(size_t x) {
    size_t p = 1;
    while (p < x) p <<= 1;
    return p;
}

}  // namespace

FixedAllocatorBase::FixedAllocatorBase(size_t chunkSize, size_t alignment, size_t chunksPerCore, void* core,
                                       size_t coreSize, CoreAllocationFunction allocationFunction,
                                       CoreFreeFunction freeFunction, void* context) {
    // The result is dropped, so a first core that could not be had shows up only later, when
    // Malloc tries to grow.
    Init(chunkSize, alignment, chunksPerCore, core, coreSize, allocationFunction, freeFunction, context);
}

FixedAllocatorBase::~FixedAllocatorBase() {
    Shutdown();
}

bool FixedAllocatorBase::Init(size_t chunkSize, size_t alignment, size_t chunksPerCore, void* core, size_t coreSize,
                              CoreAllocationFunction allocationFunction, CoreFreeFunction freeFunction, void* context) {
    if (chunksPerCore) mnChunksPerCore = chunksPerCore;
    if (allocationFunction) mpCoreAllocationFunction = allocationFunction;
    if (freeFunction) mpCoreFreeFunction = freeFunction;
    // Unlike the parameters above, the context is replaced even by null. Blocks already linked
    // will be released with the functions and context set last.
    mpContext = context;
    if (mpCoreBlockList) return false;
    // The alignment has to be settled first, since the chunk size is rounded with it: 20 bytes
    // become 24 at an alignment of 8, but 32 at 16.
    if (alignment) mnAlignment = RoundUpToPowerOf2(alignment);
    if (chunkSize) {
        if (chunkSize < kMinChunkSize) chunkSize = kMinChunkSize;
        mnChunkSize = (chunkSize + mnAlignment - 1) & ~(mnAlignment - 1);
    }
    // With kNoCore and no block this returns false although the settings were taken over.
    return AddCore(core, coreSize);
}

size_t FixedAllocatorBase::HeaderSize() const {
    return (sizeof(CoreBlock) + mnAlignment - 1) & ~(mnAlignment - 1);
}

size_t FixedAllocatorBase::GetDefaultCoreSize() const {
    size_t size;
    // A product or sum that overflows yields 0, which AddCore treats as a refusal rather than
    // asking for a block that is too small.
    if (__builtin_mul_overflow(mnChunkSize, mnChunksPerCore + 2, &size) ||
        __builtin_add_overflow(size, HeaderSize(), &size))
        return 0;
    return size;
}

char* FixedAllocatorBase::GetFirstChunk(const CoreBlock* block) const {
    // Rounds the address itself, not the offset, so chunks are aligned even in a block that is
    // not. Such a block may lose more than HeaderSize() bytes in front.
    return reinterpret_cast<char*>((Addr(block) + sizeof(CoreBlock) + mnAlignment - 1) & ~(mnAlignment - 1));
}

bool FixedAllocatorBase::LinkChunks(CoreBlock* block, void** head, void** tail) {
    block->mnChunkCount = 0;
    // Also keeps the subtraction below from going under the start of the block.
    if (mnChunkSize == 0 || block->mnSize < 2 * mnChunkSize) return false;
    char* first = GetFirstChunk(block);
    // The last address at which two whole chunks still fit. With 32-byte chunks, an alignment of 8
    // and the default 4184-byte core, first is at 24 and last at 4120, so the count is 4096 / 32 +
    // 2 = 130.
    const uintptr_t last = Addr(block) + block->mnSize - 2 * mnChunkSize;
    if (last < Addr(first)) return false;
    // Every chunk that starts at or below last, and the one after it, which still ends inside the block.
    const size_t count = (last - Addr(first)) / mnChunkSize + 2;
    char* chunk = first;
    // Links all chunks but the final one, leaving chunk on that one to become the tail.
    for (size_t i = 1; i < count; ++i, chunk += mnChunkSize) *reinterpret_cast<void**>(chunk) = chunk + mnChunkSize;
    *reinterpret_cast<void**>(chunk) = nullptr;
    block->mnChunkCount = count;
    *head = first;
    *tail = chunk;
    return true;
}

bool FixedAllocatorBase::AddCore(void* core, size_t coreSize) {
    if (!core) {
        if (coreSize == kNoCore) return false;
        if (coreSize == 0) coreSize = GetDefaultCoreSize();
        // A chunk size of 0 still gives a default size equal to the header, so it needs its own
        // test.
        if (coreSize == 0 || mnChunkSize == 0) return false;
        core = mpCoreAllocationFunction(coreSize, mpContext);
        if (!core) return false;
    } else if (coreSize < sizeof(CoreBlock) || coreSize == kNoCore) {
        return false;
    }
    const bool given = core != nullptr;
    CoreBlock* block = static_cast<CoreBlock*>(core);
    // LinkChunks reads the size from the header, so it must be stored first.
    block->mnSize = coreSize;
    void* head;
    void* tail;
    if (!LinkChunks(block, &head, &tail)) {
        // A block too small for a chunk is not kept: the caller was told it was refused and may reuse it, and a
        // block of our own goes back at once.
        if (!given) mpCoreFreeFunction(block, mpContext);
        return false;
    }
    // The block joins the lists only once its chunks are linked, so a refused block leaves the
    // allocator unchanged.
    block->mpNext = mpCoreBlockList;
    mpCoreBlockList = block;
    *static_cast<void**>(tail) = mpFreeList;
    mpFreeList = head;
    return true;
}

void* FixedAllocatorBase::MallocGrow() {
    if (!AddCore(nullptr, 0)) return nullptr;
    // A successful AddCore has put at least two chunks on the free list, so this call cannot come
    // back here.
    return Malloc();
}

bool FixedAllocatorBase::Shutdown() {
    CoreBlock* block = mpCoreBlockList;
    // Both lists are emptied but the layout settings stay, so a second Shutdown finds nothing to
    // do and Init can start afresh.
    mpCoreBlockList = nullptr;
    mpFreeList = nullptr;
    while (block) {
        // The link lies inside the block and must be read before the block is given away. Blocks
        // supplied by the caller go to the free function too, so it must be able to take them.
        CoreBlock* next = block->mpNext;
        mpCoreFreeFunction(block, mpContext);
        block = next;
    }
    return true;
}

// Chunks still in use are put back on the list as well, and their first words are overwritten, so
// callers must have let go of them.
void FixedAllocatorBase::Reset() {
    mpFreeList = nullptr;
    // Oldest chunks end up last, as if every block had just been added in its order.
    void* tail = nullptr;
    for (CoreBlock* block = mpCoreBlockList; block; block = block->mpNext) {
        void* head;
        void* blockTail;
        if (!LinkChunks(block, &head, &blockTail)) continue;
        if (tail)
            *static_cast<void**>(tail) = head;
        else
            mpFreeList = head;
        tail = blockTail;
    }
}

FixedAllocatorBase::CoreBlock* FixedAllocatorBase::FindCoreBlock(const void* p) const {
    for (CoreBlock* block = mpCoreBlockList; block; block = block->mpNext) {
        const uintptr_t first = Addr(GetFirstChunk(block));
        // Any address within a chunk matches, not just its start, and a match does not tell
        // whether that chunk is free.
        if (Addr(p) >= first && Addr(p) < first + block->mnChunkCount * mnChunkSize) return block;
    }
    return nullptr;
}

void FixedAllocatorBase::FreeUnusedCore() {
    if (!mpCoreBlockList) return;
    CoreBlock** link = &mpCoreBlockList;
    while (*link && (*link)->mpNext) {  // the oldest block is never given back
        CoreBlock* block = *link;
        const uintptr_t begin = Addr(GetFirstChunk(block));
        const uintptr_t end = begin + block->mnChunkCount * mnChunkSize;
        size_t freeInBlock = 0;
        // The whole free list is walked for each block examined, so the cost grows with blocks
        // times free chunks.
        for (void* p = mpFreeList; p; p = *static_cast<void**>(p))
            if (Addr(p) >= begin && Addr(p) < end) ++freeInBlock;
        if (block->mnChunkCount == 0 || freeInBlock != block->mnChunkCount) {
            link = &block->mpNext;
            continue;
        }
        // The block's chunks must leave the free list before the block is released, since their
        // links are stored in it. After a removal, entry stays put because it already holds the
        // next candidate.
        void** entry = &mpFreeList;
        while (*entry) {
            if (Addr(*entry) >= begin && Addr(*entry) < end)
                *entry = *static_cast<void**>(*entry);
            else
                entry = static_cast<void**>(*entry);
        }
        *link = block->mpNext;
        // link is not advanced here: it already refers to the block that followed the released
        // one.
        mpCoreFreeFunction(block, mpContext);
    }
}

bool FixedAllocatorBase::ValidateHeap() const {
    size_t totalChunks = 0;
    size_t blocks = 0;
    for (const CoreBlock* block = mpCoreBlockList; block; block = block->mpNext) {
        if (++blocks > (size_t(1) << 32)) return false;  // a loop
        if (block->mnSize < sizeof(CoreBlock) || block->mnSize > (size_t(1) << 48)) return false;
        // The count that linking a block of this size gives.
        size_t expected = 0;
        // Repeats the arithmetic of LinkChunks, so the two must be changed together.
        if (mnChunkSize && block->mnSize >= 2 * mnChunkSize) {
            const uintptr_t first = Addr(GetFirstChunk(block));
            const uintptr_t last = Addr(block) + block->mnSize - 2 * mnChunkSize;
            if (last >= first) expected = (last - first) / mnChunkSize + 2;
        }
        if (block->mnChunkCount != expected) return false;
        totalChunks += block->mnChunkCount;
    }
    size_t freeCount = 0;
    const CoreBlock* last = nullptr;
    for (const void* p = mpFreeList; p; p = *static_cast<void* const*>(p)) {
        if (++freeCount > totalChunks) return false;  // more than exist, or a loop
        const uintptr_t a = Addr(p);
        // Neighbours on the free list often share a block, so the previous entry's block is tried
        // before searching them all.
        if (!last || a < Addr(GetFirstChunk(last)) || a >= Addr(GetFirstChunk(last)) + last->mnChunkCount * mnChunkSize)
            last = FindCoreBlock(p);
        if (!last) return false;
        // An entry inside a block must also lie on a chunk boundary. Its link is followed only
        // after these checks, so no word outside the chunks is read as a link.
        if ((a - Addr(GetFirstChunk(last))) % mnChunkSize) return false;
    }
    return true;
}

// Pairs with DefaultFixedFreeFunction on the root heap. Init replaces each function separately, so
// a caller who supplies one should supply its counterpart.
void* FixedAllocatorBase::DefaultFixedAllocationFunction(size_t size, void*) {
    return GetQelGeneralAllocator()->Malloc(size, 0);
}

void FixedAllocatorBase::DefaultFixedFreeFunction(void* core, void*) {
    GetQelGeneralAllocator()->Free(core);
}

// For an allocator that lives only on memory given to it: no further cores, and none to free.
void* FixedAllocatorBase::NULLFixedAllocationFunction(size_t, void*) {
    return nullptr;
}

void FixedAllocatorBase::NULLFixedFreeFunction(void*, void*) {}

}  // namespace Allocator
}  // namespace Qel
