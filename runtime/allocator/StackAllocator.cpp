#include "runtime/allocator/StackAllocator.h"

#include <cstring>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/SharedAllocator.h"

namespace Qel {
namespace Allocator {

namespace {

inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

inline char* AlignUp(char* p, size_t a) {
    return reinterpret_cast<char*>((Addr(p) + a - 1) & ~(a - 1));
}

inline char* AreaStart(const StackAllocator::Block* block) {
    return AlignUp(
        reinterpret_cast<char*>(const_cast<StackAllocator::Block*>(block)) + StackAllocator::kBlockHeaderSize,
        StackAllocator::kAlignment);
}

// More blocks than any address space holds: the chain has a loop.
constexpr size_t kMaxBlockCount = size_t(1) << 32;

}  // namespace

StackAllocator::StackAllocator(void* buffer, size_t size, AllocationFunction allocationFunction,
                               FreeFunction freeFunction, void* context)
    : mpAllocationFunction(DefaultStackAllocationFunction), mpFreeFunction(DefaultStackFreeFunction) {
    if (allocationFunction) mpAllocationFunction = allocationFunction;
    if (freeFunction) mpFreeFunction = freeFunction;
    if (size != kNoInitialBlock) Init(buffer, size, allocationFunction, freeFunction, context);
}

StackAllocator::~StackAllocator() {
    Shutdown();
}

void StackAllocator::Init(void* buffer, size_t size, AllocationFunction allocationFunction, FreeFunction freeFunction,
                          void* context) {
    if (mpCurrentBlock) return;
    if (allocationFunction) mpAllocationFunction = allocationFunction;
    if (freeFunction) mpFreeFunction = freeFunction;
    mpContext = context;
    if (buffer) {
        // The caller's buffer is used as it is: one too small for a header and a word is no block at all.
        if (size < kMinBlockSize || size == kNoInitialBlock) return;
        StartBlock(static_cast<Block*>(buffer), size);
        return;
    }
    if (size == 0) size = mnDefaultBlockSize;
    if (size < kMinBlockSize) size = kMinBlockSize;
    size_t obtained = size;
    void* block = mpAllocationFunction(size, &obtained, mpContext);
    if (!block) return;
    if (obtained < kMinBlockSize) {
        mpFreeFunction(block, mpContext);
        return;
    }
    StartBlock(static_cast<Block*>(block), obtained);
}

void StackAllocator::StartBlock(Block* block, size_t size) {
    block->mpPrev = mpCurrentBlock;
    block->mpEnd = reinterpret_cast<char*>(block) + size;
    mpCurrentBlock = block;
    mpBlockEnd = block->mpEnd;
    mpTop = AreaStart(block);
    if (Addr(mpTop) > Addr(mpBlockEnd)) mpTop = mpBlockEnd;
    mnObjectLength = 0;
}

bool StackAllocator::AllocateNewBlock(size_t needed) {
    const size_t objectLength = mnObjectLength;
    if (needed > kMaxRequest || objectLength > kMaxRequest) return false;
    size_t request = objectLength + needed + objectLength / 4 + 4096 + kBlockHeaderSize;
    if (request < mnDefaultBlockSize) request = mnDefaultBlockSize;
    size_t obtained = request;
    void* memory = mpAllocationFunction(request, &obtained, mpContext);
    if (!memory) return false;
    // A block function that reports less than was asked leaves no room for the allocation: give it back.
    if (obtained < kBlockHeaderSize + kAlignment + objectLength + needed + kBlockReserve) {
        mpFreeFunction(memory, mpContext);
        return false;
    }
    char* oldTop = mpTop;
    StartBlock(static_cast<Block*>(memory), obtained);
    // An object under construction moves along with its bytes.
    if (objectLength) std::memcpy(mpTop, oldTop, objectLength);
    mnObjectLength = objectLength;
    return true;
}

void* StackAllocator::MallocAligned(size_t size, size_t alignment, size_t alignmentOffset, bool boundsCheck) {
    if (size > kMaxRequest || alignment > kMaxRequest || alignmentOffset > kMaxRequest) return nullptr;
    if (alignment & (alignment - 1)) return nullptr;
    const uintptr_t mask = (alignment ? alignment - 1 : 0) | (kAlignment - 1);
    size = (size + kAlignment - 1) & ~(kAlignment - 1);
    auto candidateAt = [&](char* top) {
        return reinterpret_cast<char*>(((Addr(top) + alignmentOffset + mask) & ~mask) - alignmentOffset);
    };
    char* candidate = candidateAt(mpTop);
    if (boundsCheck && (!mpCurrentBlock || Addr(mpBlockEnd) < Addr(candidate) + size + kBlockReserve)) {
        if (!AllocateNewBlock(size + mask + alignmentOffset + 1)) return nullptr;
        candidate = candidateAt(mpTop);
    }
    // An offset that is no multiple of 16 would leave the top unaligned for the allocations that follow.
    mpTop = AlignUp(candidate + size, kAlignment);
    mnObjectLength = 0;
    return candidate;
}

void* StackAllocator::Realloc(void* p, size_t size, bool boundsCheck) {
    if (!p) return Malloc(size, boundsCheck);
    if (size == 0) return nullptr;
    const Block* oldBlock = GetBlockForAddress(p);
    void* q = Malloc(size, boundsCheck);
    if (!q) return nullptr;
    if (oldBlock) {
        const size_t available = static_cast<size_t>(oldBlock->mpEnd - static_cast<char*>(p));
        std::memmove(q, p, size < available ? size : available);
    }
    return q;
}

void StackAllocator::FreeObjectsEx(const void* p) {
    Block* block = mpCurrentBlock;
    while (block && !(Addr(p) >= Addr(AreaStart(block)) && Addr(p) < Addr(block->mpEnd))) {
        // Bookmarks that lie in this block go with it.
        while (mpBookmarks && Addr(mpBookmarks) >= Addr(block) && Addr(mpBookmarks) < Addr(block->mpEnd))
            mpBookmarks = mpBookmarks->mpPrev;
        Block* older = block->mpPrev;
        mpFreeFunction(block, mpContext);
        block = older;
    }
    mpCurrentBlock = block;
    if (block) {
        mpBlockEnd = block->mpEnd;
        // The top stays aligned (and inside the block) even for an address that is not.
        mpTop = AlignUp(const_cast<char*>(static_cast<const char*>(p)), kAlignment);
        if (Addr(mpTop) > Addr(mpBlockEnd)) mpTop = mpBlockEnd;
        mnObjectLength = 0;
    } else {
        mpBlockEnd = nullptr;
        mpTop = nullptr;
        mnObjectLength = 0;
    }
}

size_t StackAllocator::GetMemoryUsage() const {
    if (!mpCurrentBlock) return 0;
    size_t total = static_cast<size_t>(mpTop + mnObjectLength - AreaStart(mpCurrentBlock));
    for (const Block* block = mpCurrentBlock->mpPrev; block; block = block->mpPrev)
        total += static_cast<size_t>(block->mpEnd - AreaStart(block));
    return total;
}

const StackAllocator::Block* StackAllocator::GetBlockForAddress(const void* p) const {
    for (const Block* block = mpCurrentBlock; block; block = block->mpPrev)
        if (Addr(p) >= Addr(AreaStart(block)) && Addr(p) <= Addr(block->mpEnd)) return block;
    return nullptr;
}

const void* StackAllocator::ValidateAddress(const void* p, int) const {
    return GetBlockForAddress(p) ? p : nullptr;
}

int StackAllocator::GetBlockNumber(const void* p) const {
    int number = -1;
    for (const Block* block = mpCurrentBlock; block; block = block->mpPrev, --number)
        if (Addr(p) >= Addr(AreaStart(block)) && Addr(p) <= Addr(block->mpEnd)) return number;
    return 0;
}

int StackAllocator::CompareAddresses(const void* a, const void* b) const {
    const int blockA = GetBlockNumber(a);
    const int blockB = GetBlockNumber(b);
    if (blockA == blockB) return Addr(a) > Addr(b) ? 1 : (a == b ? 0 : -1);
    return blockA >= blockB ? 1 : -1;
}

bool StackAllocator::ValidateHeap(int) const {
    if (!mpCurrentBlock) return !mpBlockEnd && !mpTop && !mnObjectLength && !mpBookmarks;
    if (mpBlockEnd != mpCurrentBlock->mpEnd) return false;
    if (Addr(mpTop) < Addr(AreaStart(mpCurrentBlock)) || Addr(mpTop) > Addr(mpBlockEnd)) return false;
    if (mnObjectLength > static_cast<size_t>(mpBlockEnd - mpTop)) return false;
    size_t count = 0;
    for (const Block* block = mpCurrentBlock; block; block = block->mpPrev) {
        if (++count > kMaxBlockCount) return false;
        // A block ends after its header and within the range of sizes a block function can give.
        if (Addr(block->mpEnd) < Addr(block) + kMinBlockSize || Addr(block->mpEnd) - Addr(block) > kMaxRequest * 2)
            return false;
    }
    for (const Bookmark* mark = mpBookmarks; mark; mark = mark->mpPrev) {
        if (!GetBlockForAddress(mark) || !GetBlockForAddress(mark->mpTop)) return false;
        if (Addr(mark->mpObjectEnd) < Addr(mark->mpTop) || !GetBlockForAddress(mark->mpObjectEnd)) return false;
        if (const Bookmark* older = mark->mpPrev) {
            if (CompareAddresses(mark, older) < 0 || CompareAddresses(mark->mpTop, older->mpTop) < 0) return false;
        }
    }
    return true;
}

void* StackAllocator::DefaultStackAllocationFunction(size_t size, size_t* sizeOut, void*) {
    void* block = GetQelGeneralAllocator()->Malloc(size, 0);
    if (sizeOut) *sizeOut = block ? size : 0;
    return block;
}

void StackAllocator::DefaultStackFreeFunction(void* block, void*) {
    GetQelGeneralAllocator()->Free(block);
}

void* StackAllocator::TrackedStackAllocationFunction(size_t size, size_t* sizeOut, void* context) {
    return DefaultStackAllocationFunction(size, sizeOut, context);
}

void StackAllocator::TrackedStackFreeFunction(void* block, void* context) {
    DefaultStackFreeFunction(block, context);
}

void* CoreAllocatorStack::Alloc(size_t size, const char*, unsigned) {
    return mpStackAllocator->Malloc(size, true);
}

void* CoreAllocatorStack::Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned alignmentOffset) {
    return mpStackAllocator->MallocAligned(size, alignment, alignmentOffset, true);
}

void CoreAllocatorStack::Free(void* pointer, size_t) {
    mpStackAllocator->Free(pointer);
}

}  // namespace Allocator
}  // namespace Qel
