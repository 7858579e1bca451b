/*
 * Serves small requests from fixed-size chunks on two levels. The core pool obtains large pieces
 * through the CoreAlloc callback and cuts them into equal chunks; a size pool takes one of those
 * chunks as a block and cuts it again into chunks of its own size. Malloc goes from the size
 * through mpSizeTable to a pool and takes a chunk from that pool's current block, while a free
 * works back from the address to the block header and from there to the pool. Init has to succeed
 * before requests are served, and the size pools must be torn down before the core pool that holds
 * their blocks.
 */
#include "runtime/allocator/SmallBlockAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Qel {
namespace Allocator {

namespace {

// Ranges and remainders are worked out on integers, because ordering pointers into unrelated
// memory pieces has no defined result in C++.
inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

// The granularity is rounded up to a multiple of 8 and is at least 8: 5 becomes 8, 12 becomes 16.
// The other values are stored as given and judged by Init.
SmallBlockAllocator::Parameters::Parameters(uint16_t coreBlockSize, uint16_t initMemCoreBlocks, uint16_t growCoreBlocks,
                                            uint16_t sizeGranularity, uint16_t maxAlignment, uint16_t largestSmallSize)
    : mnCoreBlockSize(coreBlockSize),
      mnInitMemCoreBlocks(initMemCoreBlocks),
      mnGrowCoreBlocks(growCoreBlocks),
      mnSizeGranularity(static_cast<uint16_t>(sizeGranularity < 8 ? 8 : (sizeGranularity + 7) & ~7)),
      mnMaxAlignment(maxAlignment),
      mnLargestSmallSize(largestSmallSize) {}

// ---- Callbacks ----

void* SmallBlockAllocator::Callbacks::CoreAlloc(size_t size, size_t alignment, size_t offset) const {
    // With no allocation function set this yields null, which callers treat like exhausted memory.
    return mpCoreAllocationFunction ? mpCoreAllocationFunction(mpOwner, size, alignment, offset, mpAllocationContext)
                                    : nullptr;
}

// Ignoring null lets ReleaseAll pass on members that were never allocated.
void SmallBlockAllocator::Callbacks::CoreFree(void* p) const {
    if (mpCoreFreeFunction && p) mpCoreFreeFunction(mpOwner, p, mpFreeContext);
}

// Called when the core pool is about to grow: blocks whose chunks are all free go back from the
// size pools to the core pool first.
void SmallBlockAllocator::Callbacks::FreeCachedChunks() const {
    if (mpOwner) mpOwner->ShrinkPools();
}

// ---- Core blocks ----

size_t SmallBlockAllocator::CoreBlock::GetChunkSize() const {
    return mpPool->GetChunkSize();
}

// Walks the whole free list, so the cost grows with the number of free chunks.
bool SmallBlockAllocator::CoreBlock::IsFree(const void* chunk) const {
    for (const void* p = mpFreeList; p; p = *static_cast<void* const*>(p))
        if (p == chunk) return true;
    return false;
}

// ---- Pools ----

void SmallBlockAllocator::Pool::InitCorePool(size_t chunkSize, unsigned initialChunkCount, unsigned growCount,
                                             size_t alignment) {
    // mnNewChunkCount is used twice: it first holds the initial count for the Grow below, then the
    // count for later growth. A failed first Grow is not an error here, since Alloc tries again
    // when it finds no current block.
    mnKind = kKindCore;
    mnCoreAlignment = static_cast<uint16_t>(alignment);
    mbShrinkOnFree = true;
    mnChunkSize = static_cast<uint16_t>(chunkSize);
    mnNewChunkCount = static_cast<uint16_t>(initialChunkCount);
    if (initialChunkCount) Grow();
    mnNewChunkCount = static_cast<uint16_t>(growCount);
    mbInitialized = 1;
}

// Allocates nothing: the first block is fetched from the core pool by the first Alloc. With
// mbShrinkOnFree off, emptied blocks stay cached in the pool until Shrink or Destroy returns them.
void SmallBlockAllocator::Pool::InitSizePool(size_t chunkSize, Pool* corePool) {
    mnKind = kKindNested;
    mpCorePool = corePool;
    mnChunkSize = static_cast<uint16_t>(chunkSize);
    // Exact for every offset inside a block of the CoreBlock pool's chunk size (below 2^16).
    mnDivideMagic = static_cast<uint32_t>((uint64_t(1) << 32) / chunkSize + 1);
    mbShrinkOnFree = false;
    mbInitialized = 1;
}

// Releases blocks even when chunks in them are still in use, so pointers into them are dead
// afterwards. A size pool hands its blocks to mpCorePool, which must therefore still be alive.
void SmallBlockAllocator::Pool::Destroy() {
    while (CoreBlock* block = mpFirstBlock) {
        RunUnlink(block);
        Remove(block);
        FreeCoreBlock(block);
    }
    mpCurrentBlock = nullptr;
    mbInitialized = 0;
}

void SmallBlockAllocator::Pool::PushFront(CoreBlock* block) {
    block->mpPrev = nullptr;
    block->mpNext = mpFirstBlock;
    if (mpFirstBlock) mpFirstBlock->mpPrev = block;
    mpFirstBlock = block;
}

// The block must already be out of the list, and the other one must be in it; when that one was
// the first, the head moves to the inserted block.
void SmallBlockAllocator::Pool::InsertBefore(CoreBlock* block, CoreBlock* before) {
    block->mpNext = before;
    block->mpPrev = before->mpPrev;
    if (before->mpPrev)
        before->mpPrev->mpNext = block;
    else
        mpFirstBlock = block;
    before->mpPrev = block;
}

void SmallBlockAllocator::Pool::Remove(CoreBlock* block) {
    if (block->mpPrev)
        block->mpPrev->mpNext = block->mpNext;
    else
        mpFirstBlock = block->mpNext;
    if (block->mpNext) block->mpNext->mpPrev = block->mpPrev;
    block->mpPrev = block->mpNext = nullptr;
}

// Returns null when no new block is to be had, and sets size to the full length, header included.
// A size pool always receives one core pool chunk, so its blocks are all equally long.
SmallBlockAllocator::CoreBlock* SmallBlockAllocator::Pool::AllocateCoreBlock(size_t* size) {
    if (!IsCorePool()) {
        *size = mpCorePool->GetChunkSize();
        return static_cast<CoreBlock*>(mpCorePool->Alloc());
    }
    // Empty blocks of the size pools may refill this pool, which then needs nothing new.
    mCallbacks.FreeCachedChunks();
    // Null here does not have to mean failure: the shrinking above may have set mpCurrentBlock,
    // and Alloc looks at it again. A chunk count of 0 forbids growth.
    if (mpCurrentBlock || mnNewChunkCount == 0) return nullptr;
    *size = size_t(mnChunkSize) * mnNewChunkCount + kCoreBlockOverhead;
    // The header length is passed as the alignment offset, so it is the first chunk that is to be
    // aligned and not the header. As the core chunk size is a multiple of mnCoreAlignment, the
    // chunks after it are then aligned too.
    return static_cast<CoreBlock*>(mCallbacks.CoreAlloc(*size, mnCoreAlignment, kCoreBlockOverhead));
}

void SmallBlockAllocator::Pool::FreeCoreBlock(CoreBlock* block) {
    if (IsCorePool()) {
        mCallbacks.CoreFree(block);
        return;
    }
    // A free chunk of the CoreBlock pool must never pass for a size pool block.
    block->mpPool = nullptr;
    mpCorePool->Free(block);
}

// Adds one block with all chunks free at the front of the list and makes it current. Alloc calls
// it only without a current block, so every block already listed is full and the sort order holds.
SmallBlockAllocator::CoreBlock* SmallBlockAllocator::Pool::Grow() {
    size_t size = 0;
    CoreBlock* block = AllocateCoreBlock(&size);
    if (!block) return nullptr;
    // The division drops the remainder: with 1000 bytes behind the header and chunks of 336 there
    // are 2 chunks, and 328 bytes stay unused. The comparison keeps the unsigned subtraction from
    // wrapping.
    const size_t count = size > kCoreBlockOverhead ? (size - kCoreBlockOverhead) / mnChunkSize : 0;
    block->mpPool = this;
    block->mnSize = static_cast<uint32_t>(size);
    block->mnChunkCount = 0;
    block->mnFreeCount = 0;
    block->mpFreeList = nullptr;
    block->mnSpare = 0;
    // The chunk counters have 16 bits, so a block with more chunks than 0xFFFF is handed back, as
    // is one without room for a single chunk.
    if (count == 0 || count > 0xFFFF) {
        block->mpPool = this;
        FreeCoreBlock(block);
        return nullptr;
    }
    // Carved from the end down, so that the free list runs upward from the lowest chunk.
    char* chunk = block->End();
    for (size_t i = 0; i < count; ++i) {
        chunk -= mnChunkSize;
        *reinterpret_cast<void**>(chunk) = block->mpFreeList;
        block->mpFreeList = chunk;
        // A CoreBlock chunk not yet used as a size pool block has no owner, so lookups cannot mistake it.
        if (IsCorePool()) reinterpret_cast<CoreBlock*>(chunk)->mpPool = nullptr;
    }
    block->mnChunkCount = static_cast<uint16_t>(count);
    block->mnFreeCount = static_cast<uint16_t>(count);
    if (mpRuns && count != mnRunChunkCount) mpRuns = nullptr;  // not the uniform blocks it was made for
    PushFront(block);
    RunLink(block);
    mpCurrentBlock = block;
    return block;
}

// Takes the first free chunk of the current block, which is the last block in the list with free
// chunks and so the fullest usable one. Its free count only falls, so it needs no move; once it is
// full, the search goes back through mpPrev.
void* SmallBlockAllocator::Pool::Alloc() {
    if (!mpCurrentBlock) {
        Grow();
        if (!mpCurrentBlock) return nullptr;  // shrinking may have refilled it even when growing gave nothing
    }
    CoreBlock* block = mpCurrentBlock;
    void* chunk = block->mpFreeList;
    block->mpFreeList = *static_cast<void**>(chunk);
    // The run index is keyed by mnFreeCount, so the block has to leave its run under the old count
    // and join the next one under the new count.
    RunUnlink(block);
    --block->mnFreeCount;
    RunLink(block);
    while (mpCurrentBlock && !mpCurrentBlock->mpFreeList) mpCurrentBlock = mpCurrentBlock->mpPrev;
    return chunk;
}

// Finds the block's place after a free by walking towards the front. The order kept is: blocks
// with all chunks free, then the others from more to fewer free chunks, then full ones. Among
// entirely free blocks of different length the one with fewer chunks goes first. Shrink and the
// choice of mpCurrentBlock rely on this order.
void SmallBlockAllocator::Pool::AdjustCoreBlockPositionFree(CoreBlock* block) {
    CoreBlock* before = nullptr;
    for (CoreBlock* prev = block->mpPrev; prev; prev = prev->mpPrev) {
        const bool pass = prev->IsFull() || (block->IsEmpty() && !prev->IsEmpty()) ||
                          (block->IsEmpty() && block->mnChunkCount < prev->mnChunkCount) ||
                          (!block->IsEmpty() && !prev->IsEmpty() && block->mnFreeCount >= prev->mnFreeCount);
        if (!pass) break;
        before = prev;
    }
    if (!before) return;
    Remove(block);
    InsertBefore(block, before);
}

// Returns a chunk to its block, then restores the list order, the run index and mpCurrentBlock, in
// that sequence. The block must belong to this pool.
void SmallBlockAllocator::Pool::Free(CoreBlock* block, void* p) {
    // The start of the chunk holding the pointer: pointers inside a chunk (raised for alignment) free all of it.
    char* chunk = ChunkStart(block, p);
    *reinterpret_cast<void**>(chunk) = block->mpFreeList;
    block->mpFreeList = chunk;
    // Where the walk in front of the block would stop: before the first block with as many free chunks as it
    // will have (an emptied block stays behind the empty ones), else before the first with as many as it has.
    CoreBlock* target = nullptr;
    bool indexed = mpRuns != nullptr;
    if (indexed) {
        // In a block of 10 chunks going from 3 to 4 free, the target is the head of run 4, or the
        // head of run 3 if run 4 is empty; if that is the block itself, it stays. Going from 9 to
        // 10, run 10 is skipped and the head of run 9 is used, which lies just behind the entirely
        // free blocks.
        const unsigned f = block->mnFreeCount;
        CoreBlock* more = f + 1 < block->mnChunkCount ? mpRuns[f + 1].mpHead : nullptr;
        CoreBlock* same = mpRuns[f].mpHead;
        // The block itself still counts as a member of run f, so an empty run f also shows that
        // the index does not match the list.
        if ((more && (more->mnFreeCount != f + 1 || more->mpPool != this)) ||
            (same && (same->mnFreeCount != f || same->mpPool != this)) || !same) {
            mpRuns = nullptr;  // not what it should be: the walk finds the place from here on
            indexed = false;
        } else {
            target = more ? more : (same != block ? same : nullptr);
        }
    }
    // Must follow the target search, which reads the runs under the old count, and precede the
    // increment.
    RunUnlink(block);
    ++block->mnFreeCount;
    if (indexed) {
        if (target) {
            Remove(block);
            InsertBefore(block, target);
        }
    } else {
        AdjustCoreBlockPositionFree(block);
    }
    RunLink(block);
    // No current block means that all blocks were full, so this one is the only one with a free
    // chunk. The loop after it moves on to the last block that has any.
    if (!mpCurrentBlock) {
        mpCurrentBlock = block;
    }
    while (mpCurrentBlock->mpNext && mpCurrentBlock->mpNext->mpFreeList) mpCurrentBlock = mpCurrentBlock->mpNext;
    // Only a pool with mbShrinkOnFree, as the core pool is set up, releases the block at once. An
    // emptied block that is current is kept, because all blocks behind it are full and the next
    // Alloc would otherwise have to grow.
    if (mbShrinkOnFree && block->IsEmpty() && block != mpCurrentBlock) {
        RunUnlink(block);
        Remove(block);
        FreeCoreBlock(block);
    }
}

// The range starts at the first chunk, so an address in a block's header is not found. The search
// is linear over all blocks of the pool.
SmallBlockAllocator::CoreBlock* SmallBlockAllocator::Pool::FindBlock(const void* p) const {
    for (CoreBlock* block = mpFirstBlock; block; block = block->mpNext)
        if (Addr(p) >= Addr(block->GetFirstChunk()) && Addr(p) < Addr(block->End())) return block;
    return nullptr;
}

bool SmallBlockAllocator::Pool::Free(void* p) {
    CoreBlock* block = FindBlock(p);
    if (!block) return false;
    Free(block, p);
    return true;
}

// Entirely free blocks stand at the front, so the loop may stop at the first block with a chunk in
// use. If the current block goes too, the rest are full and the next Alloc grows.
void SmallBlockAllocator::Pool::Shrink() {
    while (CoreBlock* block = mpFirstBlock) {
        if (!block->IsEmpty()) break;
        if (block == mpCurrentBlock) mpCurrentBlock = nullptr;
        RunUnlink(block);
        Remove(block);
        FreeCoreBlock(block);
    }
}

void SmallBlockAllocator::Pool::Shrink(CoreBlock* block) {
    if (!block->IsEmpty()) return;
    if (block == mpCurrentBlock) mpCurrentBlock = nullptr;
    RunUnlink(block);
    Remove(block);
    FreeCoreBlock(block);
}

// Option 4 changes how many chunks the core pool requests at its next growth; 0 stops growth
// altogether. Size pools ignore it, as their block length comes from the core pool.
void SmallBlockAllocator::Pool::SetOption(int option, int value) {
    if (option == 1)
        mbShrinkOnFree = value != 0;
    else if (option == 2)
        EnableExtensions(value);
    else if (option == 4 && IsCorePool() && value >= 0)
        mnNewChunkCount = static_cast<uint16_t>(value);
}

// ---- Allocator ----

SmallBlockAllocator::SmallBlockAllocator() {
    mCallbacks.mpOwner = this;
    mCallbacks.mpAssertionFailureFunction = AssertionFailureFunctionDefault;
    mCallbacks.mTrace.SetTraceFunction(TraceFunctionDefault, nullptr);
}

SmallBlockAllocator::SmallBlockAllocator(const Parameters& parameters, CoreAllocationFunction allocationFunction,
                                         CoreFreeFunction freeFunction, void* allocationContext, void* freeContext)
    : SmallBlockAllocator() {
    Init(parameters, allocationFunction, freeFunction, allocationContext, freeContext);
}

SmallBlockAllocator::~SmallBlockAllocator() {
    SmallBlockAllocator::Shutdown();
}

// Gives the alignment that core chunks can keep up when laid end to end, so the result has to
// divide coreBlockSize. For 3072 with a wanted 4096 it doubles from 8 up to 1024, as 2048 does not
// divide 3072. A wanted 0 gives 8 if the size is a multiple of 8.
size_t SmallBlockAllocator::GetMaxAlignment(size_t coreBlockSize, size_t maxAlignment) {
    if (maxAlignment && coreBlockSize % maxAlignment == 0) return maxAlignment;
    if (coreBlockSize % 8) return 0;
    size_t alignment = 8;
    while (alignment * 2 <= coreBlockSize && coreBlockSize % (alignment * 2) == 0 && alignment * 2 <= maxAlignment)
        alignment *= 2;
    return alignment;
}

// Size pools go first, since destroying them frees their blocks into the core pool.
// mnSizePoolsMade counts the constructed pools, so just those are destroyed. The run memory is
// given back only after the pools that point into it are gone.
void SmallBlockAllocator::ReleaseAll() {
    mnSizePoolCount = 0;
    for (unsigned i = 0; i < mnSizePoolsMade; ++i) {
        mpSizePools[i].Destroy();
        mpSizePools[i].~Pool();
    }
    mnSizePoolsMade = 0;
    mCallbacks.CoreFree(mpSizePools);
    if (mpCorePool) {
        mpCorePool->Destroy();
        mpCorePool->~Pool();
        mCallbacks.CoreFree(mpCorePool);
    }
    mCallbacks.CoreFree(mpSizeTable);
    mCallbacks.CoreFree(mpRunMemory);
    mpRunMemory = nullptr;
    mpSizePools = nullptr;
    mpCorePool = nullptr;
    mpSizeTable = nullptr;
    mnSizeTableLength = 0;
    mnFastSizeLimit = 0;
    mnCoreBlockAddressMask = 0;
}

void SmallBlockAllocator::Shutdown() {
    if (!IsInitialized() && !mpCorePool) return;
    ReleaseAll();
}

// Checks the parameters, settles the chunk sizes, then builds the core pool, the size table, the
// size pools and the run index. False means nothing can be served; bad sizes are refused before
// the first allocation.
bool SmallBlockAllocator::Init(const Parameters& parameters, CoreAllocationFunction allocationFunction,
                               CoreFreeFunction freeFunction, void* allocationContext, void* freeContext) {
    // Initialising again would lose every block of the earlier set-up.
    Shutdown();
    mCallbacks.mpCoreAllocationFunction = allocationFunction;
    mCallbacks.mpCoreFreeFunction = freeFunction;
    mCallbacks.mpAllocationContext = allocationContext;
    mCallbacks.mpFreeContext = freeContext;
    const size_t coreBlockSize = parameters.mnCoreBlockSize;
    if (coreBlockSize <= kCoreBlockOverhead + 8) return false;
    const size_t usable = coreBlockSize - kCoreBlockOverhead;
    mnMaxAlignment = static_cast<uint16_t>(GetMaxAlignment(coreBlockSize, parameters.mnMaxAlignment));
    // A chunk holds a pointer-sized link, so steps are whole multiples of 8 bytes.
    mnSizeGranularity =
        static_cast<uint16_t>(parameters.mnSizeGranularity < 8 ? 8 : (parameters.mnSizeGranularity + 7) & ~7);
    const size_t granularity = mnSizeGranularity;
    // A shift of 0 marks a granularity that is no power of two, such as 24, for which
    // GetPoolForSize divides. It is unambiguous because the granularity is at least 8, whose shift
    // is 3.
    mnGranularityShift = 0;
    if (ZEM_IsPowerOf2(granularity))
        while ((size_t(1) << mnGranularityShift) < granularity) ++mnGranularityShift;

    // The chunk sizes of the size pools, listed or derived.
    uint16_t derived[0x10000 / 4];
    // A given list ends with a 0 entry and must rise strictly, because the table below picks the
    // first pool that is large enough.
    const uint16_t* sizes = parameters.mpChunkSizeList;
    size_t count = 0;
    size_t largest;
    if (sizes) {
        // Every chunk holds the free list's link in its first word, so a chunk size keeps that word aligned.
        while (sizes[count]) {
            if (sizes[count] > usable || sizes[count] % sizeof(void*) || (count && sizes[count] <= sizes[count - 1]))
                return false;
            ++count;
        }
        if (count == 0) return false;
        largest = sizes[count - 1];
    } else {
        // Without a given limit the largest size is half the usable space, so a block holds at
        // least two chunks.
        largest = parameters.mnLargestSmallSize ? parameters.mnLargestSmallSize : usable / 2;
        if (largest > usable) largest = usable;
        // Sizes that give the same number of chunks per block share the pool of the largest of them.
        size_t previousChunks = 0;
        // With 1000 usable bytes and steps of 16 up to 500, the sizes 336 to 496 all give 2 chunks
        // per block, so they end as one pool of 496.
        for (size_t f = granularity; f <= largest; f += granularity) {
            const size_t chunks = usable / f;
            if (count && chunks == previousChunks)
                derived[count - 1] = static_cast<uint16_t>(f);
            else
                derived[count++] = static_cast<uint16_t>(f);
            previousChunks = chunks;
        }
        if (count == 0) return false;
        sizes = derived;
    }

    void* poolMemory = mCallbacks.CoreAlloc(sizeof(Pool), 0, 0);
    if (!poolMemory) return false;
    mpCorePool = new (poolMemory) Pool(mCallbacks);
    mpCorePool->InitCorePool(coreBlockSize, parameters.mnInitMemCoreBlocks, parameters.mnGrowCoreBlocks,
                             mnMaxAlignment);

    // Every size up to the last whole granularity step gets an entry; larger ones are refused.
    mnSizeTableLength = largest / granularity;
    mpSizeTable = static_cast<uint16_t*>(mCallbacks.CoreAlloc(mnSizeTableLength * sizeof(uint16_t), 0, 0));
    mpSizePools = static_cast<Pool*>(mCallbacks.CoreAlloc(count * sizeof(Pool), 0, 0));
    if (!mpSizeTable || !mpSizePools || mnSizeTableLength == 0) {
        ReleaseAll();
        return false;
    }
    // Entry e serves the sizes up to (e + 1) * granularity, and c is that upper bound, so the pool
    // chosen fits the whole step. With granularity 16 and chunks of 24 and 48 the table is 0, 1,
    // 1: a request of 20 falls in the step up to 32 and gets a 48 byte chunk.
    size_t entry = 0;
    size_t c = granularity;
    for (size_t k = 0; k < count; ++k) {
        Pool* pool = new (&mpSizePools[k]) Pool(mCallbacks);
        mnSizePoolsMade = static_cast<unsigned>(k + 1);
        pool->InitSizePool(sizes[k], mpCorePool);
        for (; sizes[k] >= c && entry < mnSizeTableLength; c += granularity)
            mpSizeTable[entry++] = static_cast<uint16_t>(k);
    }
    // The run index of every size pool in one piece; without it the pools walk, as they may.
    size_t runEntries = 0;
    for (size_t k = 0; k < count; ++k) runEntries += usable / sizes[k] + 1;
    mpRunMemory = static_cast<Pool::Run*>(mCallbacks.CoreAlloc(runEntries * sizeof(Pool::Run), 0, 0));
    if (mpRunMemory) {
        Pool::Run* next = mpRunMemory;
        for (size_t k = 0; k < count; ++k) {
            // Free counts run from 0 to chunks, so 10 chunks need 11 runs.
            const size_t chunks = usable / sizes[k];
            mpSizePools[k].mpRuns = next;
            mpSizePools[k].mnRunChunkCount = static_cast<uint16_t>(chunks);
            for (size_t i = 0; i <= chunks; ++i) next[i] = {nullptr, 0};
            next += chunks + 1;
        }
    }
    mnLargestSmallSize = static_cast<uint16_t>(largest);
    // When blocks start at multiples of their own size, clearing the low address bits gives the
    // header: with 4096, 0x12345 leads to 0x12000. Otherwise the mask stays 0 and frees use the
    // nested lookup.
    if (mnMaxAlignment >= coreBlockSize && ZEM_IsPowerOf2(coreBlockSize))
        mnCoreBlockAddressMask = ~uintptr_t(coreBlockSize - 1);
    mnSizePoolCount = static_cast<unsigned>(count);
    // The limit covers only sizes that have a table entry: a largest size of 500 with granularity
    // 16 gives 31 entries and a limit of 496.
    if (mnGranularityShift) mnFastSizeLimit = std::min<size_t>(largest, mnSizeTableLength << mnGranularityShift);
    return true;
}

// Subtracting 1 keeps exact multiples in the lower step: with granularity 16, size 16 uses entry 0
// and 17 uses entry 1. Size 0 is served by entry 0, and a size beyond the table gives null.
SmallBlockAllocator::Pool* SmallBlockAllocator::GetPoolForSize(size_t size) const {
    const size_t index =
        size ? (mnGranularityShift ? (size - 1) >> mnGranularityShift : (size - 1) / mnSizeGranularity) : 0;
    if (index >= mnSizeTableLength) return nullptr;
    return &mpSizePools[mpSizeTable[index]];
}

void* SmallBlockAllocator::MallocSlow(size_t size, const AllocInfo&) {
    if (size > mnLargestSmallSize || !IsInitialized()) return nullptr;
    Pool* pool = GetPoolForSize(size);
    // A chunk that would leave more than mnMaxWaste bytes unused is refused, and the caller gets
    // null.
    if (!pool || pool->GetChunkSize() - size > mnMaxWaste) return nullptr;
    return pool->Alloc();
}

void* SmallBlockAllocator::Malloc(size_t size, size_t alignment, size_t alignmentOffset, const AllocInfo& info) {
    if (alignmentOffset || size > mnLargestSmallSize || alignment > mnMaxAlignment || !IsInitialized()) return nullptr;
    Pool* pool = GetPoolForSize(size);
    if (!pool) return nullptr;
    if (alignment == 0 || pool->GetChunkSize() % alignment == 0) return MallocSlow(size, info);
    // Looks for the first pool whose chunks are aligned by their size or have enough spare room to
    // raise the pointer. For size 40 and alignment 32, a 56 byte chunk fails with 16 spare bytes
    // and a 64 byte chunk divides; a 72 byte chunk would do by raising. Pools grow in size, so the
    // first one to exceed the waste limit ends the search.
    for (Pool* p = pool; p < mpSizePools + mnSizePoolCount; ++p) {
        const size_t chunkSize = p->GetChunkSize();
        const bool divides = chunkSize % alignment == 0;
        if (!divides && chunkSize - size < alignment) continue;
        if (chunkSize - size > mnMaxWaste) return nullptr;
        void* chunk = p->Alloc();
        if (!chunk || divides) return chunk;
        return ZEM_AlignUp(static_cast<char*>(chunk), alignment);
    }
    return nullptr;
}

// Compares addresses without reading through the pointer, so it may be asked about null or any
// other value.
bool SmallBlockAllocator::IsSizePool(const Pool* pool) const {
    return pool >= mpSizePools && pool < mpSizePools + mnSizePoolCount &&
           (Addr(pool) - Addr(mpSizePools)) % sizeof(Pool) == 0;
}

SmallBlockAllocator::CoreBlock* SmallBlockAllocator::GetNestedCoreBlockFromMem(const void* p) const {
    if (!mpCorePool) return nullptr;
    const CoreBlock* core = mpCorePool->FindBlock(p);
    if (!core) return nullptr;
    const size_t chunkSize = mpCorePool->GetChunkSize();
    // Counts back from the end of the core block: with chunks of 4096, an address 5000 bytes
    // before the end has remainder 904, which leads to the block starting 8192 bytes before the
    // end.
    CoreBlock* block = reinterpret_cast<CoreBlock*>(Addr(p) + (Addr(core->End()) - Addr(p)) % chunkSize - chunkSize);
    if (Addr(block) < Addr(core->GetFirstChunk())) return nullptr;
    // A CoreBlock chunk that is no size pool block (free, or handed back) has no size pool as its owner, and a
    // pointer into a block's header is no chunk of it.
    if (!IsSizePool(block->mpPool) || Addr(p) < Addr(block->GetFirstChunk())) return nullptr;
    return block;
}

// The pointer must come from this allocator, because the header is read at the masked address
// without a lookup.
void SmallBlockAllocator::AlignedCoreBlockFree(void* p) {
    CoreBlock* block = reinterpret_cast<CoreBlock*>(Addr(p) & mnCoreBlockAddressMask);
    block->mpPool->Free(block, p);
}

void SmallBlockAllocator::NestedCoreBlockFree(void* p) {
    if (CoreBlock* block = GetNestedCoreBlockFromMem(p)) block->mpPool->Free(block, p);
}

SmallBlockAllocator::Pool* SmallBlockAllocator::NestedCoreBlockGetPool(const void* p) const {
    const CoreBlock* block = GetNestedCoreBlockFromMem(p);
    return block ? block->mpPool : nullptr;
}

void SmallBlockAllocator::FreeSlow(void* p, size_t) {
    if (!p || !IsInitialized()) return;
    if (mnCoreBlockAddressMask)
        AlignedCoreBlockFree(p);
    else
        NestedCoreBlockFree(p);
}

// False means that the pointer lies in no size pool block here and nothing was changed; null
// counts as done.
bool SmallBlockAllocator::FreeSafe(void* p, size_t) {
    if (!p) return true;
    if (!IsInitialized()) return false;
    // The nested lookup checks the pointer even where masking would trust it.
    CoreBlock* block = GetNestedCoreBlockFromMem(p);
    if (!block) return false;
    block->mpPool->Free(block, p);
    return true;
}

// Null acts as Malloc. If no new chunk can be had, the result is null and the old chunk stays
// valid with its contents.
void* SmallBlockAllocator::Realloc(void* p, size_t size, int) {
    if (!p) return Malloc(size);
    CoreBlock* block = mnCoreBlockAddressMask ? reinterpret_cast<CoreBlock*>(Addr(p) & mnCoreBlockAddressMask)
                                              : GetNestedCoreBlockFromMem(p);
    if (!block) return nullptr;
    const size_t chunkSize = block->GetChunkSize();
    // A pointer raised inside its chunk for alignment holds less than the chunk: it stays only when it fits.
    const size_t old =
        (Addr(block->End()) - Addr(p)) % chunkSize ? (Addr(block->End()) - Addr(p)) % chunkSize : chunkSize;
    // Staying in place also requires little waste: with a chunk of 64 and mnMaxWaste 32, size 40
    // stays, while size 32 moves.
    if (size < chunkSize && size + mnMaxWaste > chunkSize && size <= old) return p;
    void* q = Malloc(size);
    if (!q) return nullptr;
    std::memcpy(q, p, size < old ? size : old);
    block->mpPool->Free(block, p);
    return q;
}

// Blocks returned here land in the core pool, which may in turn pass emptied core blocks to the
// free callback.
void SmallBlockAllocator::ShrinkPools() {
    if (!IsInitialized()) return;
    for (unsigned i = 0; i < mnSizePoolCount; ++i) mpSizePools[i].Shrink();
}

void SmallBlockAllocator::SetOption(int option, int value) {
    switch (option) {
        case kOptionEnableExtensions:
            if (value == 0 || !mpCorePool) return;
            mpCorePool->SetOption(2, value);
            // Bit 0x10 limits the extension to the core pool; without it the size pools get the
            // same value.
            if (!(value & 0x10))
                for (unsigned i = 0; i < mnSizePoolCount; ++i) mpSizePools[i].SetOption(2, value);
            return;
        case kOptionMaxWaste:
            mnMaxWaste = static_cast<uint16_t>(value);
            return;
        case kOptionCoreBlockGrowCount:
            if (mpCorePool && value >= 0) mpCorePool->SetOption(4, value);
            return;
        default:
            return;
    }
}

size_t SmallBlockAllocator::GetUsableSize(const void* p) const {
    return NestedCoreBlockGetUsableSize(p);
}

float SmallBlockAllocator::GetAllocationCost(const void* p, int flags) const {
    return NestedCoreBlockGetAllocationCost(p, flags);
}

// Counts from the pointer to the end of its chunk: in a 64 byte chunk a pointer raised by 24 has
// 40 bytes. A remainder of 0 means the chunk's start, hence the full size.
size_t SmallBlockAllocator::NestedCoreBlockGetUsableSize(const void* p) const {
    const CoreBlock* block = GetNestedCoreBlockFromMem(p);
    if (!block) return kSizeNotFound;
    const size_t r = (Addr(block->End()) - Addr(p)) % block->GetChunkSize();
    return r ? r : block->GetChunkSize();
}

// The flag bits add up: 1 is the chunk itself, 2 its share of the block header, 4 its share of the
// wasted space. With 10 chunks of 64 and 20 wasted bytes, flags 5 give 64 + 2 = 66. An address not
// found costs 0.
float SmallBlockAllocator::NestedCoreBlockGetAllocationCost(const void* p, int flags) const {
    const CoreBlock* block = GetNestedCoreBlockFromMem(p);
    if (!block || block->mnChunkCount == 0) return 0.0f;
    float cost = 0.0f;
    if (flags & 1) cost += static_cast<float>(block->GetChunkSize());
    if (flags & 2) cost += static_cast<float>(kCoreBlockOverhead) / block->mnChunkCount;
    if (flags & 4) cost += static_cast<float>(block->GetWastedSpace()) / block->mnChunkCount;
    return cost;
}

}  // namespace Allocator
}  // namespace Qel
