/*
 * Serves small allocations from pools of equal-sized chunks, which are carved out of larger blocks
 * obtained through a caller-supplied core allocation function. Init builds the pools and a table
 * from size to pool, and until it succeeds allocation yields null. A free chunk stores the link to
 * the next free one in its own first word. Each pool keeps its blocks with the freest at the front
 * and allocates from a current block near the full ones at the back. An optional array of run
 * heads, indexed by free count, spares the free path a walk to find a block's new place. Freeing
 * finds the block by masking the address or by searching the pools, and Shutdown returns the
 * memory to the core free function.
 */
#include "runtime/allocator/SmallObjectAllocator.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

#include "runtime/trace/Assert.h"

namespace Qel {
namespace Allocator {

namespace {

inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// The largest power of two not above x (x > 0).
unsigned FloorPowerOf2(unsigned x) {
    // A size of 24 gives 16. At the top bit p * 2 wraps to 0, which would pass the first test, so
    // the second test ends the loop there.
    unsigned p = 1;
    while (p * 2 <= x && p * 2 != 0) p *= 2;
    return p;
}

// Chunk counts and chunk sizes are both stored as uint16_t in a block's header, so Init rejects
// larger sizes and GrowPool caps the count with this value.
constexpr unsigned kMaxChunkCount = 0xFFFF;

}  // namespace

SmallObjectAllocator::Parameters::Parameters()
    : mnPoolCount(16),
      mnChunkSize(),
      mnCoreBlockSize(),
      mnValue(8),
      mnMaxWaste(12),
      mnLargestChunkSize(128),
      mpPoolMemory(nullptr) {
    // Default pools serve 8, 16, 24 and so on up to 128 bytes, each with a block size computed for
    // a capacity of 32 chunks.
    for (unsigned i = 0; i < 16; ++i) {
        mnChunkSize[i] = 8 * (i + 1);
        mnCoreBlockSize[i] = static_cast<unsigned>(GetCoreBlockSizeFromCapacity(32, mnChunkSize[i]));
    }
}

// ---- Blocks and block lists ----

bool SmallObjectAllocator::CoreBlock::IsChunkFree(const void* chunk) const {
    // Follows the links stored in the free chunks, so the cost grows with the number of free
    // chunks. Callers that ask this for each chunk of a block pay it every time.
    for (const void* p = mpFreeList; p; p = *static_cast<void* const*>(p))
        if (p == chunk) return true;
    return false;
}

bool SmallObjectAllocator::CoreBlock::RemoveChunk(const void* chunk) {
    // Walks the address of each link rather than the chunks, so removing the first chunk needs no
    // special case.
    for (void** link = &mpFreeList; *link; link = static_cast<void**>(*link)) {
        if (*link == chunk) {
            *link = *static_cast<void**>(*link);
            // Just the list and the count change here. The block's place in the pool and the run
            // heads both depend on the count and are left to the caller.
            --mnFreeCount;
            return true;
        }
    }
    return false;
}

bool SmallObjectAllocator::Pool::Contains(const CoreBlock* block) const {
    for (const CoreBlock* b = mpFirstCoreBlock; b; b = b->mpNext)
        if (b == block) return true;
    return false;
}

// A block with all its chunks free belongs at the front, which is why GrowPool adds new blocks
// here.
void SmallObjectAllocator::Pool::PushFront(CoreBlock* block) {
    block->mpPrev = nullptr;
    block->mpNext = mpFirstCoreBlock;
    if (mpFirstCoreBlock) mpFirstCoreBlock->mpPrev = block;
    mpFirstCoreBlock = block;
}

// The block must already be out of the list, since its old links are overwritten without being
// followed.
void SmallObjectAllocator::Pool::InsertBefore(CoreBlock* block, CoreBlock* before) {
    block->mpNext = before;
    block->mpPrev = before->mpPrev;
    if (before->mpPrev)
        before->mpPrev->mpNext = block;
    else
        mpFirstCoreBlock = block;
    // Comes last because the lines above still need the old predecessor.
    before->mpPrev = block;
}

void SmallObjectAllocator::Pool::InsertAfter(CoreBlock* block, CoreBlock* after) {
    block->mpPrev = after;
    block->mpNext = after->mpNext;
    if (after->mpNext) after->mpNext->mpPrev = block;
    after->mpNext = block;
}

// Leaves mpCurrentCoreBlock, the block count and the run heads alone. A caller that takes a block
// out for good has to bring them up to date itself.
void SmallObjectAllocator::Pool::Remove(CoreBlock* block) {
    if (block->mpPrev)
        block->mpPrev->mpNext = block->mpNext;
    else
        mpFirstCoreBlock = block->mpNext;
    if (block->mpNext) block->mpNext->mpPrev = block->mpPrev;
    block->mpPrev = block->mpNext = nullptr;
}

// ---- Life cycle ----

SmallObjectAllocator::SmallObjectAllocator() = default;

SmallObjectAllocator::SmallObjectAllocator(const Parameters& parameters, CoreAllocationFunction allocationFunction,
                                           CoreFreeFunction freeFunction, void* context) {
    // The result of Init is dropped here. After a failure mpPools stays null, so GetParameters
    // returns false.
    Init(parameters, allocationFunction, freeFunction, context);
}

SmallObjectAllocator::~SmallObjectAllocator() {
    // Goes through the core free function and its context, so both must still be usable when the
    // allocator is destroyed.
    Shutdown();
}

// Memory already obtained is later given to whichever free function is set at that time, so a new
// pair must be able to release what the old one allocated.
void SmallObjectAllocator::SetCoreAllocationFunction(CoreAllocationFunction allocationFunction,
                                                     CoreFreeFunction freeFunction, void* context) {
    mpCoreAllocationFunction = allocationFunction;
    mpCoreFreeFunction = freeFunction;
    mpContext = context;
}

bool SmallObjectAllocator::Init(const Parameters& parameters, CoreAllocationFunction allocationFunction,
                                CoreFreeFunction freeFunction, void* context) {
    // The functions are stored before the checks, so they stay set even if Init then returns
    // false. Passing null keeps the pair set earlier.
    if (allocationFunction) SetCoreAllocationFunction(allocationFunction, freeFunction, context);
    if (mpPools || !mpCoreAllocationFunction) return false;
    const unsigned count = parameters.mnPoolCount;
    if (count == 0 || count > kMaxPoolCount) return false;
    // Chunks hold a pointer-sized link in their first word: sizes stay whole multiples of 8.
    for (unsigned i = 0; i < count; ++i)
        if (parameters.mnChunkSize[i] > kMaxChunkCount ||
            (parameters.mnChunkSize[i] > 8 && parameters.mnChunkSize[i] % 8))
            return false;

    // Memory supplied by the caller must hold mnPoolCount pools and outlive their use. Shutdown
    // runs the pool destructors on it but does not free it.
    Pool* pools = static_cast<Pool*>(parameters.mpPoolMemory);
    const bool owned = !pools;
    if (owned)
        pools = static_cast<Pool*>(mpCoreAllocationFunction(this, count * sizeof(Pool), alignof(Pool), 0, mpContext));
    if (!pools) return false;
    // The last pool sets the table's length and the largest size served, so the sizes should be
    // given in ascending order.
    unsigned largest = parameters.mnChunkSize[count - 1];
    if (largest < 8) largest = 8;
    const unsigned tableLength = (largest - 1) / 8 + 1;
    unsigned char* table = static_cast<unsigned char*>(mpCoreAllocationFunction(this, tableLength, 1, 0, mpContext));
    if (!table) {
        // No pool has been constructed yet, so releasing the raw memory is enough.
        if (owned && mpCoreFreeFunction) mpCoreFreeFunction(this, pools, mpContext);
        return false;
    }
    for (unsigned i = 0; i < count; ++i) {
        Pool* pool = new (&pools[i]) Pool;
        // Sizes below 8 are raised to 8 so that a free chunk can hold its link.
        pool->mnChunkSize = parameters.mnChunkSize[i] < 8 ? 8 : parameters.mnChunkSize[i];
        // This alignment is given to the first chunk of a block. Later chunks share it only when
        // the chunk size is a power of two: with 24-byte chunks the first lies on 16, the next
        // just on 8.
        pool->mnChunkAlignment = FloorPowerOf2(pool->mnChunkSize);
        pool->mnCoreBlockSize = parameters.mnCoreBlockSize[i];
    }
    // Pool i serves the sizes above the previous pool's chunk size, up to its own.
    std::memset(table, 0, tableLength);
    // Entry e covers the sizes 8e + 1 to 8e + 8. With pools of 8, 16 and 32 bytes the table has 4
    // entries, and the last pool fills entries 2 and 3, that is sizes 17 to 32. A pool as large as
    // the one before it gets no entry.
    for (unsigned i = 0; i < count; ++i) {
        const unsigned begin = i == 0 ? 0 : (pools[i - 1].mnChunkSize - 1) / 8 + 1;
        const unsigned end = (pools[i].mnChunkSize - 1) / 8;
        for (unsigned e = begin; e <= end && e < tableLength; ++e) table[e] = static_cast<unsigned char>(i);
    }
    // Members are set after both allocations have succeeded, so a failed Init leaves the allocator
    // without pools and it can be tried again.
    mpPools = pools;
    mnPoolCount = count;
    mbOwnsPoolMemory = owned;
    mnLargestChunkSize = pools[count - 1].mnChunkSize;
    mnSizeTableLength = tableLength;
    mpSizeTable = table;
    mnValue = parameters.mnValue;
    mnMaxWaste = parameters.mnMaxWaste;
    return true;
}

// Releases blocks whether or not their chunks are still in use, so pointers into them become
// invalid. The core functions and the waste limit are kept for a later Init. A second call finds
// null pointers and frees nothing.
bool SmallObjectAllocator::Shutdown() {
    if (mpPools) {
        for (unsigned i = 0; i < mnPoolCount; ++i) {
            CoreBlock* block = mpPools[i].mpFirstCoreBlock;
            while (block) {
                // The link lives in the block's own header and must be read before the block is
                // released.
                CoreBlock* next = block->mpNext;
                if (mpCoreFreeFunction) mpCoreFreeFunction(this, block, mpContext);
                block = next;
            }
            if (mpPools[i].mpRunMemory && mpCoreFreeFunction)
                mpCoreFreeFunction(this, mpPools[i].mpRunMemory, mpContext);
            // The pools were built with placement new, so their destructors are called by hand
            // before the memory goes.
            mpPools[i].~Pool();
        }
        if (mbOwnsPoolMemory && mpCoreFreeFunction) mpCoreFreeFunction(this, mpPools, mpContext);
    }
    if (mpSizeTable && mpCoreFreeFunction) mpCoreFreeFunction(this, mpSizeTable, mpContext);
    mpPools = nullptr;
    mnPoolCount = 0;
    mbOwnsPoolMemory = false;
    // The lookup alignment does not survive a shutdown and has to be set again.
    mnAddressMask = 0;
    mnLargestChunkSize = 0;
    mpSizeTable = nullptr;
    mnSizeTableLength = 0;
    return true;
}

bool SmallObjectAllocator::GetParameters(Parameters& parameters) const {
    // On failure the caller's structure is left untouched.
    if (!mpPools) return false;
    parameters.mnPoolCount = mnPoolCount;
    parameters.mnValue = mnValue;
    parameters.mnMaxWaste = mnMaxWaste;
    parameters.mnLargestChunkSize = mnLargestChunkSize;
    // Null here means the allocator obtained the pool memory itself.
    parameters.mpPoolMemory = mbOwnsPoolMemory ? nullptr : mpPools;
    for (unsigned i = 0; i < kMaxPoolCount; ++i) {
        parameters.mnChunkSize[i] = i < mnPoolCount ? mpPools[i].mnChunkSize : 0;
        parameters.mnCoreBlockSize[i] = i < mnPoolCount ? mpPools[i].mnCoreBlockSize : 0;
    }
    return true;
}

// ---- Block order ----

void SmallObjectAllocator::AdjustCoreBlockPositionMalloc(Pool& pool, CoreBlock* block) {
    // Restores the order after the block has lost a chunk. With free counts 5, 5, 4, taking from
    // the first block gives 4, 5, 4; the walk passes the 5, stops at the equal 4 and the list
    // becomes 5, 4, 4. Stopping at equals makes the block the first of its run, which is what the
    // run heads record.
    CoreBlock* after = nullptr;
    for (CoreBlock* next = block->mpNext; next && next->mnFreeCount > block->mnFreeCount; next = next->mpNext)
        after = next;
    if (!after) return;
    pool.Remove(block);
    pool.InsertAfter(block, after);
}

void SmallObjectAllocator::AdjustCoreBlockPositionFree(Pool& pool, CoreBlock* block) {
    // Restores the order after the block has gained a chunk. Among blocks of one capacity with
    // counts 6, 4, 5, the last passes the 4 and stops at the 6, giving 6, 5, 4. Equal counts are
    // passed as well, so here too the block lands at the head of its run.
    CoreBlock* before = nullptr;
    for (CoreBlock* prev = block->mpPrev; prev; prev = prev->mpPrev) {
        const bool full = prev->mnFreeCount == 0;
        const bool larger = prev->mnChunkCount > block->mnChunkCount;
        const bool notFreer = prev->mnChunkCount == block->mnChunkCount && prev->mnFreeCount <= block->mnFreeCount;
        if (!(full || larger || notFreer)) break;
        before = prev;
    }
    if (!before) return;
    pool.Remove(block);
    pool.InsertBefore(block, before);
}

void SmallObjectAllocator::DropRunHeads(Pool& pool) {
    if (pool.mpRunMemory && mpCoreFreeFunction) mpCoreFreeFunction(this, pool.mpRunMemory, mpContext);
    // mpRunMemory owns the array, while mpRunHeads is set just while its contents are valid. The
    // flag makes the change lasting: GrowPool will not build the heads again for this pool.
    pool.mpRunHeads = pool.mpRunMemory = nullptr;
    pool.mbRunHeadsOff = true;
}

void SmallObjectAllocator::StartRunHeads(Pool& pool, unsigned chunkCount) {
    if (!pool.mpRunMemory) {
        // Free counts run from 0 to chunkCount, so 32 chunks need 33 entries.
        const size_t bytes = (size_t(chunkCount) + 1) * sizeof(CoreBlock*);
        void* memory = mpCoreAllocationFunction(this, bytes, alignof(CoreBlock*), 0, mpContext);
        if (!memory) {
            // Failing to get this memory does not fail the allocation in progress. The pool goes
            // on with the walk in AdjustCoreBlockPositionFree.
            pool.mbRunHeadsOff = true;
            return;
        }
        pool.mpRunMemory = static_cast<CoreBlock**>(memory);
        pool.mnRunChunkCount = chunkCount;
    }
    // No more work than carving a block: one word per chunk of a block.
    CoreBlock** heads = pool.mpRunMemory;
    for (unsigned i = 0; i <= pool.mnRunChunkCount; ++i) heads[i] = nullptr;
    for (CoreBlock* block = pool.mpFirstCoreBlock; block; block = block->mpNext) {
        CoreBlock* prev = block->mpPrev;
        if (block->mnChunkCount != pool.mnRunChunkCount || (prev && prev->mnFreeCount < block->mnFreeCount)) {
            DropRunHeads(pool);  // not sorted by free count alone: the walk keeps the order
            return;
        }
        // Records the first block of each run. Counts 32, 7, 7, 0 set entry 32 to the first block,
        // entry 7 to the second and entry 0 to the fourth.
        if (!prev || prev->mnFreeCount != block->mnFreeCount) heads[block->mnFreeCount] = block;
    }
    pool.mpRunHeads = heads;
}

void SmallObjectAllocator::BlockRemoved(Pool& pool) {
    // With fewer than two blocks there is nothing to order, so the heads are switched off. Their
    // memory is kept, and GrowPool fills it afresh when a second block arrives.
    if (--pool.mnBlockCount < 2) pool.mpRunHeads = nullptr;
}

void SmallObjectAllocator::RetreatCurrentBlock(Pool& pool) {
    // Goes towards the front, where blocks have more free chunks. A null result means no block
    // there has one left, which is what sends MallocSlow to other pools or to GrowPool.
    CoreBlock* current = pool.mpCurrentCoreBlock;
    while (current && current->mnFreeCount == 0) current = current->mpPrev;
    pool.mpCurrentCoreBlock = current;
}

// ---- Allocation ----

SmallObjectAllocator::CoreBlock* SmallObjectAllocator::GrowPool(Pool& pool) {
    const size_t blockSize = pool.mnCoreBlockSize;
    // A block with no room beyond its header could hold no chunk.
    if (blockSize <= kCoreBlockHeaderSize) return nullptr;
    void* memory = mpCoreAllocationFunction(this, blockSize, pool.mnChunkAlignment, kCoreBlockHeaderSize, mpContext);
    if (!memory) return nullptr;
    if (mnAddressMask) {
        // The block must start on the lookup alignment and end within it, or masking finds the wrong block.
        const uintptr_t lookup = ~mnAddressMask + 1;
        // The mask encodes the lookup alignment: for 4096 it clears the low 12 bits, and inverting
        // it and adding 1 gives 4096 back. If one block does not fit, masking ends for the whole
        // allocator and FindCoreBlock searches instead, which still finds the earlier blocks.
        if (ZEM_GetAlignment(memory) < lookup || ZEM_GetAlignment(memory) < blockSize || blockSize > lookup)
            mnAddressMask = 0;
    }
    CoreBlock* block = static_cast<CoreBlock*>(memory);
    block->mnBlockSize = static_cast<uint32_t>(blockSize);
    block->mnChunkSize = static_cast<uint16_t>(pool.mnChunkSize);
    block->mpPool = &pool;
    block->mpFirstChunk = ZEM_AlignUp(static_cast<char*>(memory) + kCoreBlockHeaderSize, pool.mnChunkAlignment);
    const uintptr_t end = Addr(memory) + blockSize;
    // Rounds down, leaving a tail that belongs to no chunk: 100 bytes hold four 24-byte chunks and
    // 4 bytes remain. ValidateAddress has to allow for this tail.
    size_t count = Addr(block->mpFirstChunk) < end ? (end - Addr(block->mpFirstChunk)) / pool.mnChunkSize : 0;
    if (count > kMaxChunkCount) count = kMaxChunkCount;
    // Alignment padding may have used up the room, so the block is handed back rather than added
    // empty.
    if (count == 0) {
        if (mpCoreFreeFunction) mpCoreFreeFunction(this, memory, mpContext);
        return nullptr;
    }
    // Threads the chunks in address order. The loop writes count - 1 links and leaves chunk at the
    // last one, whose link is null.
    char* chunk = block->mpFirstChunk;
    for (size_t i = 1; i < count; ++i, chunk += pool.mnChunkSize)
        *reinterpret_cast<void**>(chunk) = chunk + pool.mnChunkSize;
    *reinterpret_cast<void**>(chunk) = nullptr;
    block->mpFreeList = block->mpFirstChunk;
    block->mnChunkCount = static_cast<uint16_t>(count);
    block->mnFreeCount = static_cast<uint32_t>(count);
    // Done before the block joins the list, since run heads of another capacity could be too short
    // for its free count.
    if (pool.mpRunMemory && count != pool.mnRunChunkCount)
        DropRunHeads(pool);  // blocks of different capacities: the order is no longer by free count alone
    pool.PushFront(block);
    pool.mpCurrentCoreBlock = block;
    // The second block triggers a build from the whole list, new block included. In other cases
    // just the new block has to be entered.
    if (++pool.mnBlockCount == 2 && !pool.mbRunHeadsOff)
        StartRunHeads(pool, static_cast<unsigned>(count));
    else
        RunLink(pool, block);
    return block;
}

// The block must have a free chunk, as the head of its free list is read without a test.
void* SmallObjectAllocator::TakeChunk(Pool& pool, CoreBlock* block) {
    void* chunk = block->mpFreeList;
    block->mpFreeList = *static_cast<void**>(chunk);
    // Run heads are indexed by free count, so the block leaves its run under the old count and
    // joins the new one once both its count and its place are final.
    RunUnlink(pool, block);
    --block->mnFreeCount;
    // Blocks behind the current one can still have free chunks, because MallocAligned may grow a
    // pool whose free chunks were merely misaligned and GrowPool makes the new front block
    // current.
    if (block->mpNext && block->mpNext->mnFreeCount > block->mnFreeCount) AdjustCoreBlockPositionMalloc(pool, block);
    RunLink(pool, block);
    if (pool.mpCurrentCoreBlock && pool.mpCurrentCoreBlock->mnFreeCount == 0) RetreatCurrentBlock(pool);
    return chunk;
}

void* SmallObjectAllocator::MallocSlow(size_t size) {
    // Larger sizes yield null rather than going to the core allocation function.
    if (size > mnLargestChunkSize || !mpPools) return nullptr;
    const unsigned index = GetPoolIndexForSize(size);
    Pool& pool = mpPools[index];
    for (;;) {
        if (CoreBlock* block = pool.mpCurrentCoreBlock) return TakeChunk(pool, block);
        // Before growing, a free chunk of a larger pool is used if little is lost. With a waste
        // limit of 12, a 24-byte request may take a 32-byte chunk, since 32 < 36, but not a
        // 40-byte one.
        for (unsigned i = index + 1; i < mnPoolCount && mpPools[i].mnChunkSize < size + mnMaxWaste; ++i)
            if (CoreBlock* block = mpPools[i].mpCurrentCoreBlock) return TakeChunk(mpPools[i], block);
        // On success the new block is current, so the next pass returns a chunk from it.
        if (!GrowPool(pool)) return nullptr;
    }
}

// Searches the pool's blocks from the current one towards the front for a free chunk on the alignment.
void* SmallObjectAllocator::FindAlignedChunk(Pool& pool, size_t alignment) {
    // Blocks further back are normally full, so the search leads away from them.
    for (CoreBlock* block = pool.mpCurrentCoreBlock; block; block = block->mpPrev) {
        for (void** link = &block->mpFreeList; *link; link = static_cast<void**>(*link)) {
            if (Addr(*link) % alignment) continue;
            void* chunk = *link;
            *link = *static_cast<void**>(chunk);
            RunUnlink(pool, block);
            --block->mnFreeCount;
            // The chunk may come from a block well in front of the current one, so blocks behind
            // it can now have more free chunks.
            if (block->mpNext && block->mpNext->mnFreeCount > block->mnFreeCount)
                AdjustCoreBlockPositionMalloc(pool, block);
            RunLink(pool, block);
            // The block may have moved behind the current one: the current block is the last with a free chunk.
            CoreBlock* current = pool.mpCurrentCoreBlock;
            while (current && current->mpNext && current->mpNext->mnFreeCount > 0) current = current->mpNext;
            pool.mpCurrentCoreBlock = current;
            // The chunk taken may have been the current block's last.
            if (current && current->mnFreeCount == 0) RetreatCurrentBlock(pool);
            return chunk;
        }
    }
    return nullptr;
}

void* SmallObjectAllocator::MallocAligned(size_t size, size_t alignment) {
    if (size > mnLargestChunkSize || !mpPools) return nullptr;
    // Also turns an alignment of 0 into 8, so the power-of-two test below never sees 0.
    if (alignment < 8) alignment = 8;
    if (alignment & (alignment - 1)) return nullptr;
    const unsigned index = GetPoolIndexForSize(size);
    Pool& pool = mpPools[index];
    // The second attempt searches again after the pool has grown.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (void* chunk = FindAlignedChunk(pool, alignment)) return chunk;
        // Larger pools are tried when the waste limit covers the alignment. The default of 12
        // allows this for 8 but not for 16.
        if (mnMaxWaste >= alignment) {
            for (unsigned i = index + 1; i < mnPoolCount && mpPools[i].mnChunkSize < size + mnMaxWaste; ++i) {
                if (!mpPools[i].mpCurrentCoreBlock) continue;
                if (void* chunk = FindAlignedChunk(mpPools[i], alignment)) return chunk;
            }
        }
        // Growing is limited to alignments a new block is likely to meet. With a largest chunk of
        // 128 bytes, 64 passes since 128 is not below 2 * 64, while 128 is refused.
        if (attempt == 1 || size_t(pool.mnChunkSize) * 8 < alignment || mnLargestChunkSize < 2 * alignment ||
            !GrowPool(pool))
            return nullptr;
    }
    return nullptr;
}

SmallObjectAllocator::CoreBlock* SmallObjectAllocator::FindCoreBlock(const void* p, size_t sizeHint) const {
    // With 4096 as the lookup alignment, 0x12345 gives the block at 0x12000. The block lists are
    // not consulted, so p must point into a block of this allocator.
    if (mnAddressMask) return reinterpret_cast<CoreBlock*>(Addr(p) & mnAddressMask);
    // A request may have been served by a larger pool but not by a smaller one, so the search
    // starts at the hint's pool and goes up. A hint above the size first asked for can therefore
    // miss the block; 0 searches all pools.
    const unsigned first = sizeHint && sizeHint <= mnLargestChunkSize ? GetPoolIndexForSize(sizeHint) : 0;
    for (unsigned i = first; i < mnPoolCount; ++i)
        for (CoreBlock* block = mpPools[i].mpFirstCoreBlock; block; block = block->mpNext)
            if (block->Contains(p)) return block;
    return nullptr;
}

// The chunk must be one of this block's and in use. Its first word is overwritten with the link,
// so its contents have to be copied out beforehand, as Realloc does.
void SmallObjectAllocator::FreeToBlock(Pool& pool, CoreBlock* block, void* chunk) {
    *static_cast<void**>(chunk) = block->mpFreeList;
    block->mpFreeList = chunk;
    // Where the walk in front of the block would stop: before the first block holding as many free chunks as
    // this one will (they all come before it), else before the first holding as many as it does now.
    CoreBlock* target = nullptr;
    bool indexed = pool.mpRunHeads != nullptr;
    if (indexed) {
        // The place is looked up under the old count f, before RunUnlink changes the heads.
        const uint32_t f = block->mnFreeCount;
        CoreBlock* more = f + 1 <= pool.mnRunChunkCount ? pool.mpRunHeads[f + 1] : nullptr;
        CoreBlock* same = pool.mpRunHeads[f];
        if ((more && (more->mnFreeCount != f + 1 || more->mpPool != &pool)) ||
            (same && (same->mnFreeCount != f || same->mpPool != &pool))) {
            DropRunHeads(pool);  // not what it should be: the walk finds the place from here on
            indexed = false;
        } else {
            // With counts 6, 5, 5, 4, 4, freeing in the last block targets the first 5 and gives
            // 6, 5, 5, 5, 4. If no block had 5, the target would be the first 4, or none when the
            // block is that one already.
            target = more ? more : (same != block ? same : nullptr);
        }
    }
    RunUnlink(pool, block);
    ++block->mnFreeCount;
    const bool current = block == pool.mpCurrentCoreBlock;
    // An empty block is given back when its pool's option allows it. The current block is kept
    // unless mbFreeCurrentCoreBlock is set, which avoids releasing and fetching a block in turn
    // when one chunk is repeatedly freed and allocated.
    if (block->mnFreeCount == block->mnChunkCount && pool.mbFreeEmptyCoreBlocks &&
        (!current || mbFreeCurrentCoreBlock)) {
        // The links are in the block's header, so it must leave the list before its memory is
        // released.
        pool.Remove(block);
        BlockRemoved(pool);
        if (mpCoreFreeFunction) mpCoreFreeFunction(this, block, mpContext);
        if (current) {
            // The old current block is gone, so the last one with a free chunk is sought from the
            // front. If even the first is full, none is current.
            CoreBlock* c = pool.mpFirstCoreBlock;
            while (c && c->mpNext && c->mpNext->mnFreeCount > 0) c = c->mpNext;
            pool.mpCurrentCoreBlock = c && c->mnFreeCount > 0 ? c : nullptr;
        }
        return;
    }
    if (indexed) {
        // No target means the block is already where it belongs.
        if (target) {
            pool.Remove(block);
            pool.InsertBefore(block, target);
        }
    } else if (block->mpPrev) {
        AdjustCoreBlockPositionFree(pool, block);
    }
    RunLink(pool, block);
    // A full block that regains a chunk can end up behind the current one. With counts 3, 0, 0 and
    // the first block current, freeing in the last gives 3, 1, 0, and the walk makes the 1
    // current. If there was no current block, the walk starts from this one.
    CoreBlock* c = pool.mpCurrentCoreBlock ? pool.mpCurrentCoreBlock : block;
    while (c->mpNext && c->mpNext->mnFreeCount > 0) c = c->mpNext;
    pool.mpCurrentCoreBlock = c;
}

void SmallObjectAllocator::FreeSlow(void* p, size_t sizeHint) {
    // Null, and addresses the search does not find, are ignored without a report.
    if (!p || !mpPools) return;
    CoreBlock* block = FindCoreBlock(p, sizeHint);
    if (!block) return;
    // Found by masking, the address is trusted to be a chunk; found by searching, it may lie inside one.
    FreeToBlock(*block->mpPool, block, mnAddressMask ? p : block->GetChunk(p));
}

void* SmallObjectAllocator::Realloc(void* p, size_t size, size_t oldSizeHint) {
    if (!p) return Malloc(size);
    Pool* pool = nullptr;
    CoreBlock* block = nullptr;
    const bool owned = GetAllocationInfo(p, oldSizeHint, &pool, &block) != nullptr;
    // Keeps the chunk when shrinking would save little. With a 32-byte chunk and a waste limit of
    // 12, sizes 21 to 31 stay in place, while 20 moves because 20 + 12 is not above 32.
    if (owned && size < block->mnChunkSize && size + mnMaxWaste > block->mnChunkSize) return p;
    void* q = Malloc(size);
    // On failure the old memory is untouched and still belongs to the caller.
    if (!q) return nullptr;
    // For memory found in no block the hint is the one known length. It is copied but not freed,
    // so the caller still has to release it.
    const size_t old = owned ? block->mnChunkSize : oldSizeHint;
    std::memcpy(q, p, size < old ? size : old);
    // Must follow the copy, because freeing overwrites the chunk's first word and may release the
    // whole block.
    if (owned) FreeToBlock(*pool, block, block->GetChunk(p));
    return q;
}

// The two output pointers may be null and are written just on success. The result does not tell
// whether the chunk is in use; ValidateAddress checks that.
void* SmallObjectAllocator::GetAllocationInfo(const void* p, size_t sizeHint, Pool** pool, CoreBlock** block) const {
    if (!mpPools) return nullptr;
    CoreBlock* b = FindCoreBlock(p, sizeHint);
    if (!b) return nullptr;
    if (pool) *pool = b->mpPool;
    if (block) *block = b;
    return mnAddressMask ? const_cast<void*>(p) : b->GetChunk(p);
}

// Gives the size of the chunk, not of the request: 20 bytes served by a 24-byte chunk report 24.
size_t SmallObjectAllocator::GetUsableSize(const void* p, size_t sizeHint) const {
    CoreBlock* block = nullptr;
    if (!GetAllocationInfo(p, sizeHint, nullptr, &block)) return kSizeNotFound;
    return block->mnChunkSize;
}

// ---- Options and callbacks ----

void SmallObjectAllocator::SetOption(int option, intptr_t value) {
    switch (option) {
        case kOptionMaxWaste:
            mnMaxWaste = static_cast<unsigned>(value);
            return;
        case kOptionCoreBlockAlignment: {
            const uintptr_t lookup = static_cast<uintptr_t>(value);
            // A value that is not a positive power of two turns masking off. For 4096 the mask
            // keeps all but the low 12 bits.
            mnAddressMask = value > 0 && ZEM_IsPowerOf2(lookup) ? ~(lookup - 1) : 0;
            // Blocks that are already there must be found by masking too, or the lookup stays a search.
            for (unsigned i = 0; i < mnPoolCount && mnAddressMask; ++i)
                for (const CoreBlock* block = mpPools[i].mpFirstCoreBlock; block; block = block->mpNext)
                    if ((Addr(block) & ~mnAddressMask) || block->mnBlockSize > lookup) mnAddressMask = 0;
            return;
        }
        case kOptionFreeEmptyCoreBlocks:
            // Applies to the pools that exist now, so it has no effect before Init.
            for (unsigned i = 0; i < mnPoolCount; ++i) mpPools[i].mbFreeEmptyCoreBlocks = value != 0;
            return;
        case kOptionFreeCurrentCoreBlock:
            mbFreeCurrentCoreBlock = value != 0;
            return;
        default:
            // Option numbers from this base upwards select one pool each: the base plus 3 is pool
            // 3. Numbers past the last pool are ignored.
            if (option >= kOptionPoolFreeEmptyCoreBlocks &&
                static_cast<unsigned>(option - kOptionPoolFreeEmptyCoreBlocks) < mnPoolCount)
                mpPools[option - kOptionPoolFreeEmptyCoreBlocks].mbFreeEmptyCoreBlocks = value != 0;
            return;
    }
}

intptr_t SmallObjectAllocator::GetOption(int option) const {
    switch (option) {
        case kOptionMaxWaste:
            return mnMaxWaste;
        case kOptionCoreBlockAlignment:
            // A mask of 0 becomes all ones and wraps to 0 when 1 is added, so 0 reports that
            // masking is off.
            return static_cast<intptr_t>(~mnAddressMask + 1);
        case kOptionFreeEmptyCoreBlocks:
            // Pool 0 answers for all pools, although single pools can be set differently.
            return mnPoolCount && mpPools[0].mbFreeEmptyCoreBlocks;
        case kOptionFreeCurrentCoreBlock:
            return mbFreeCurrentCoreBlock;
        default:
            if (option >= kOptionPoolFreeEmptyCoreBlocks &&
                static_cast<unsigned>(option - kOptionPoolFreeEmptyCoreBlocks) < mnPoolCount)
                return mpPools[option - kOptionPoolFreeEmptyCoreBlocks].mbFreeEmptyCoreBlocks;
            return 0;
    }
}

void SmallObjectAllocator::SetAssertionFailureFunction(AssertionFailureFunction function, void* context) {
    mpAssertionFailureFunction = function;
    mpAssertionFailureContext = context;
}

void SmallObjectAllocator::SetTraceFunction(TraceFunction function, void* context) {
    mpTraceFunction = function;
    mpTraceContext = context;
}

void SmallObjectAllocator::SetTraceFieldDelimiters(char fieldDelimiter, char recordDelimiter) {
    mcFieldDelimiter = fieldDelimiter;
    mcRecordDelimiter = recordDelimiter;
}

void SmallObjectAllocator::AssertionFailure(const char* expression, int errorId, const char* description,
                                            const void* data, const void* extra) {
    if (!mpAssertionFailureFunction) return;
    // The record lives on the stack, so a handler must copy what it wants to keep after returning.
    const AssertionFailureInfo info{this, expression, errorId, description, data, extra};
    mpAssertionFailureFunction(&info, mpAssertionFailureContext);
}

// Reported through the log (standard error, as Linux programs report) and the assertion handler, which stops the
// program as the debug break would unless a test has installed its own.
void SmallObjectAllocator::AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void*) {
    Qel::Assert::Failed(ZEM_AssertionText(info->mpExpression, info->mpDescription), __FILE__, __LINE__);
}

// ---- Reports and validation ----

bool SmallObjectAllocator::ChunkMatchesBlockType(const CoreBlock* block, const void* chunk, int blockTypes) const {
    // The types are bits, so a request can ask for free and allocated chunks together.
    const int type = block->IsChunkFree(chunk) ? kBlockTypeFree : kBlockTypeAllocated;
    return (type & blockTypes) != 0;
}

SmallObjectAllocator::ReportContext* SmallObjectAllocator::ReportBegin(ReportContext* context, int blockTypes) const {
    // The context belongs to the caller and holds the whole position of the walk, so several walks
    // can run side by side.
    std::memset(context, 0, sizeof *context);
    if (!mpPools) return nullptr;
    context->mnTypes = blockTypes;
    context->mnPool = 0;
    context->mpBlock = mpPools[0].mpFirstCoreBlock;
    context->mpChunk = context->mpBlock ? context->mpBlock->mpFirstChunk : nullptr;
    return context;
}

const SmallObjectAllocator::ReportRecord* SmallObjectAllocator::ReportNext(ReportContext* context,
                                                                           int blockTypes) const {
    if (!mpPools) return nullptr;
    // A chunk must match both the types given to ReportBegin and those given here.
    const int types = blockTypes & context->mnTypes;
    while (context->mnPool < mnPoolCount) {
        while (context->mpBlock) {
            const CoreBlock* block = context->mpBlock;
            const char* end = block->mpFirstChunk + size_t(block->mnChunkCount) * block->mnChunkSize;
            while (context->mpChunk && context->mpChunk < end) {
                const char* chunk = context->mpChunk;
                // Moves on before the chunk is tested or returned, so the next call resumes after
                // it.
                context->mpChunk += block->mnChunkSize;
                const int type = block->IsChunkFree(chunk) ? kBlockTypeFree : kBlockTypeAllocated;
                if (!(type & types)) continue;
                context->mRecord = {block, block->mnBlockSize, chunk, block->mnChunkSize, type};
                // The record sits in the context and is overwritten by the next match. Allocating
                // or freeing between calls can reorder or release blocks and upset the walk.
                return &context->mRecord;
            }
            context->mpBlock = block->mpNext;
            context->mpChunk = context->mpBlock ? context->mpBlock->mpFirstChunk : nullptr;
        }
        if (++context->mnPool < mnPoolCount) {
            context->mpBlock = mpPools[context->mnPool].mpFirstCoreBlock;
            context->mpChunk = context->mpBlock ? context->mpBlock->mpFirstChunk : nullptr;
        }
    }
    return nullptr;
}

void SmallObjectAllocator::ReportEnd(ReportContext* context) const {
    std::memset(context, 0, sizeof *context);
}

void SmallObjectAllocator::TraceAllocatedMemory(TraceFunction function, void* context, int blockTypes) {
    // Function and context fall back separately, so a function passed with a null context receives
    // the stored trace context.
    if (!function || !context) {
        function = function ? function : mpTraceFunction;
        context = context ? context : mpTraceContext;
    }
    if (!function) return;
    ReportContext report;
    char buffer[4000];
    if (ReportBegin(&report, blockTypes)) {
        while (const ReportRecord* record = ReportNext(&report, blockTypes)) {
            // The function is called once per chunk. Addresses are padded to at least 8 digits, so
            // 0x1000 is written as 0x00001000, and longer ones are not cut.
            std::snprintf(buffer, sizeof buffer, "addr: 0x%08" PRIxPTR "%c", Addr(record->mpChunk), mcFieldDelimiter);
            function(buffer, context);
        }
    }
    ReportEnd(&report);
}

const void* SmallObjectAllocator::ValidateAddress(const void* p, int addressType) const {
    if (!mpPools) return nullptr;
    for (unsigned i = 0; i < mnPoolCount; ++i) {
        for (const CoreBlock* block = mpPools[i].mpFirstCoreBlock; block; block = block->mpNext) {
            if (!block->Contains(p)) continue;
            // Type -1 accepts an address anywhere the block contains, 0 an address inside an
            // allocated chunk, for which the chunk's start is returned, and other values just the
            // exact start of an allocated chunk.
            if (addressType == -1) return p;
            const char* chunk = block->GetChunk(p);
            if (Addr(chunk) >= Addr(block->mpFirstChunk) + size_t(block->mnChunkCount) * block->mnChunkSize)
                return nullptr;  // the tail that holds no whole chunk
            if (block->IsChunkFree(chunk)) return nullptr;
            if (addressType == 0) return chunk;
            return chunk == p ? p : nullptr;
        }
    }
    return nullptr;
}

bool SmallObjectAllocator::ValidateHeap(int) const {
    // An allocator without pools counts as valid if its pool count is 0 as well.
    if (!mpPools) return mnPoolCount == 0;
    int failures = 0;
    unsigned previousChunkSize = 0;
    for (unsigned i = 0; i < mnPoolCount; ++i) {
        const Pool& pool = mpPools[i];
        if (pool.mnChunkSize < previousChunkSize || pool.mnChunkSize > mnLargestChunkSize) ++failures;
        previousChunkSize = pool.mnChunkSize;
        if (pool.mpCurrentCoreBlock && !pool.Contains(pool.mpCurrentCoreBlock)) ++failures;
        const CoreBlock* previous = nullptr;
        size_t blocks = 0;
        for (const CoreBlock* block = pool.mpFirstCoreBlock; block; previous = block, block = block->mpNext) {
            // Bounds the walk, so a list that loops back on itself still ends.
            if (++blocks > (size_t(1) << 32)) return false;
            if (block->mpPrev != previous) ++failures;
            if (block->mpPool != &pool) ++failures;
            if (Addr(block->mpFirstChunk) < Addr(block) + kCoreBlockHeaderSize ||
                Addr(block->mpFirstChunk) >= Addr(block) + block->mnBlockSize)
                ++failures;
            if (block->mnChunkSize != pool.mnChunkSize) ++failures;
            if (block->mnBlockSize < size_t(block->mnChunkCount) * block->mnChunkSize) ++failures;
            if (block->mnChunkCount < block->mnFreeCount) ++failures;
            // Free counts must not rise from front to back, the order that allocation and freeing
            // rely on.
            if (previous && block->mnFreeCount > previous->mnFreeCount) ++failures;
            if (mnAddressMask && (Addr(block) & ~mnAddressMask)) ++failures;
            // Stops before the free list is followed, since its bounds are computed from the
            // header fields just checked.
            if (failures) return false;
            const uintptr_t first = Addr(block->mpFirstChunk);
            const uintptr_t end = first + size_t(block->mnChunkCount) * block->mnChunkSize;
            size_t free = 0;
            for (const void* p = block->mpFreeList; p; p = *static_cast<void* const*>(p)) {
                // More links than chunks means the list runs in a circle.
                if (++free > block->mnChunkCount) return false;
                const uintptr_t a = Addr(p);
                // Each entry must be the start of a chunk: with 24-byte chunks, offset 48 is valid
                // and offset 50 is not.
                if (a < first || a >= end || (a - first) % block->mnChunkSize) return false;
                // Other sizes are exempt, since just their first chunk is sure to have the pool's
                // alignment.
                if (ZEM_IsPowerOf2(pool.mnChunkSize) && a % pool.mnChunkAlignment) return false;
            }
            if (free != block->mnFreeCount) return false;
        }
    }
    return failures == 0;
}

}  // namespace Allocator
}  // namespace Qel
