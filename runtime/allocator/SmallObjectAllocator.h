// Small requests (up to the largest of its size classes, 128 bytes by default) served from pools of equal-sized
// chunks. Each pool owns core blocks from a caller-supplied core allocation function, each carved into chunks on a
// free list. Within a pool, blocks with more free chunks come first and full blocks last, so allocation fills the
// fullest usable block and entirely free blocks can be handed back.
//
// Layout on a 64-bit machine: each core block starts with a 56-byte header (five links, the block size, the free
// count, the chunk size and the chunk count); chunks follow from the header's end raised to the chunk alignment
// (the largest power of two not above the chunk size). A free chunk's first word links to the next free chunk.
// With the address mask on (option 3), a chunk's block is its address with the low bits cleared.
//
// Not thread-safe: its owner serialises all calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/allocator/Zemalloc.h"

namespace Qel {
namespace Allocator {

class SmallObjectAllocator {
public:
    static constexpr unsigned kMaxPoolCount = 32;
    static constexpr size_t kSizeNotFound = ~size_t(0);

    struct Parameters {
        unsigned mnPoolCount;
        unsigned mnChunkSize[kMaxPoolCount];      // ascending multiples of 8
        unsigned mnCoreBlockSize[kMaxPoolCount];  // bytes, header included
        unsigned mnValue;                         // stored and reported back, nothing else
        unsigned mnMaxWaste;
        unsigned mnLargestChunkSize;  // filled in by GetParameters
        void* mpPoolMemory;           // the caller's memory for the pool records, or null

        Parameters();
    };

    struct Pool;

    struct CoreBlock {
        CoreBlock* mpPrev;
        CoreBlock* mpNext;
        char* mpFirstChunk;
        void* mpFreeList;
        Pool* mpPool;
        uint32_t mnBlockSize;
        uint32_t mnFreeCount;
        uint16_t mnChunkSize;
        uint16_t mnChunkCount;

        bool Contains(const void* p) const {
            const uintptr_t a = reinterpret_cast<uintptr_t>(p);
            return a >= reinterpret_cast<uintptr_t>(mpFirstChunk) &&
                   a < reinterpret_cast<uintptr_t>(this) + mnBlockSize;
        }
        char* GetChunk(const void* p) const {
            const uintptr_t offset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(mpFirstChunk);
            return mpFirstChunk + offset / mnChunkSize * mnChunkSize;
        }
        bool IsChunkFree(const void* chunk) const;
        bool RemoveChunk(const void* chunk);
    };
    static constexpr size_t kCoreBlockHeaderSize = sizeof(CoreBlock);
    static_assert(kCoreBlockHeaderSize == 56, "core block header");

    struct Pool {
        CoreBlock* mpFirstCoreBlock = nullptr;
        CoreBlock* mpCurrentCoreBlock = nullptr;  // where allocations are taken from; null when none has a free chunk
        unsigned mnChunkSize = 0;
        unsigned mnChunkAlignment = 0;
        unsigned mnCoreBlockSize = 0;
        bool mbFreeEmptyCoreBlocks = true;
        // The first block of each run of blocks with the same free count, by that count, while every block of the
        // pool holds the same number of chunks: the list is then sorted by free count, and a freed chunk's block
        // finds its new place at once instead of by walking its neighbours. A pool of one block has no order to
        // keep, so the index is in use (mpRunHeads set) only from the second block on; its memory stays for the
        // next time.
        CoreBlock** mpRunHeads = nullptr;
        CoreBlock** mpRunMemory = nullptr;
        unsigned mnRunChunkCount = 0;
        unsigned mnBlockCount = 0;
        bool mbRunHeadsOff = false;

        bool Contains(const CoreBlock* block) const;
        void PushFront(CoreBlock* block);
        void InsertBefore(CoreBlock* block, CoreBlock* before);
        void InsertAfter(CoreBlock* block, CoreBlock* after);
        void Remove(CoreBlock* block);
    };
    // A pool is the list of its core blocks.
    using CoreBlockList = Pool;

    typedef void* (*CoreAllocationFunction)(SmallObjectAllocator* allocator, size_t size, size_t alignment,
                                            size_t alignmentOffset, void* context);
    typedef void (*CoreFreeFunction)(SmallObjectAllocator* allocator, void* core, void* context);

    struct AssertionFailureInfo {
        SmallObjectAllocator* mpAllocator;
        const char* mpExpression;
        int mnErrorId;
        const char* mpDescription;
        const void* mpData;
        const void* mpExtra;
    };
    typedef void (*AssertionFailureFunction)(const AssertionFailureInfo* info, void* context);

    enum BlockType { kBlockTypeAllocated = 2, kBlockTypeFree = 4, kBlockTypeAll = 6 };

    struct ReportRecord {
        const void* mpCoreBlock;
        size_t mnCoreBlockSize;
        const void* mpChunk;
        size_t mnChunkSize;
        int mnType;
    };
    struct ReportContext {
        int mnTypes;
        unsigned mnPool;
        const CoreBlock* mpBlock;
        const char* mpChunk;
        ReportRecord mRecord;
    };

    enum Option {
        kOptionMaxWaste = 1,
        kOptionCoreBlockAlignment = 3,
        kOptionFreeEmptyCoreBlocks = 4,
        kOptionFreeCurrentCoreBlock = 5,
        kOptionPoolFreeEmptyCoreBlocks = 100,  // plus the pool's index
    };

    SmallObjectAllocator();
    SmallObjectAllocator(const Parameters& parameters, CoreAllocationFunction allocationFunction,
                         CoreFreeFunction freeFunction, void* context);
    ~SmallObjectAllocator();
    SmallObjectAllocator(const SmallObjectAllocator&) = delete;
    SmallObjectAllocator& operator=(const SmallObjectAllocator&) = delete;

    // False when already initialised, without a core allocation function, for a pool count of 0 or above 32, a
    // chunk size above 65535 or not a multiple of 8, or when the pool records or the size table cannot be had (what was
    // got goes back).
    bool Init(const Parameters& parameters, CoreAllocationFunction allocationFunction = nullptr,
              CoreFreeFunction freeFunction = nullptr, void* context = nullptr);
    bool Shutdown();
    bool GetParameters(Parameters& parameters) const;
    void SetCoreAllocationFunction(CoreAllocationFunction allocationFunction, CoreFreeFunction freeFunction,
                                   void* context);

    static size_t GetCoreBlockSizeFromCapacity(size_t chunkCount, size_t chunkSize) {
        return chunkCount * chunkSize + kCoreBlockHeaderSize;
    }
    static size_t GetCoreBlockCapacityFromSize(size_t blockSize, size_t chunkSize) {
        return blockSize < kCoreBlockHeaderSize ? 0 : (blockSize - kCoreBlockHeaderSize) / chunkSize;
    }

    // The common case inline: the size's pool has a current block that keeps a free chunk after this one. The
    // current block is the last with a free chunk and every block behind it is full, so taking a chunk never moves
    // it; with the run index in use, it leaves its run for the next one down, where it is alone.
    void* Malloc(size_t size) {
        // 1 to the largest chunk size; 0, larger sizes and an allocator not set up (largest 0) take the long way.
        if (size - 1 < mnLargestChunkSize) {
            Pool& pool = mpPools[mpSizeTable[(size - 1) / 8]];
            CoreBlock* block = pool.mpCurrentCoreBlock;
            if (block && block->mnFreeCount > 1) {
                void* chunk = block->mpFreeList;
                block->mpFreeList = *static_cast<void**>(chunk);
                const uint32_t f = block->mnFreeCount--;
                if (CoreBlock** heads = pool.mpRunHeads) {
                    if (heads[f] == block) heads[f] = nullptr;
                    heads[f - 1] = block;
                }
                return chunk;
            }
        }
        return MallocSlow(size);
    }
    void* MallocAligned(size_t size, size_t alignment);
    // A null address or one in no block is ignored. With the address mask on, the address must be a chunk this
    // allocator handed out.
    void Free(void* p, size_t sizeHint = 0) {
        if (mnAddressMask && p) {
            CoreBlock* block = reinterpret_cast<CoreBlock*>(reinterpret_cast<uintptr_t>(p) & mnAddressMask);
            const uint32_t f = block->mnFreeCount;
            // The only block of its pool, with free chunks (so it is the current one) and short of empty: nothing
            // moves, and only its own header is read.
            if (!block->mpPrev && !block->mpNext && f && f + 1 < block->mnChunkCount) {
                *static_cast<void**>(p) = block->mpFreeList;
                block->mpFreeList = p;
                block->mnFreeCount = f + 1;
                return;
            }
            Pool& pool = *block->mpPool;
            CoreBlock** heads = pool.mpRunHeads;
            // The block has free chunks (so the current one is at or behind it), stays short of empty, and no
            // block in front of it has as many free chunks as it will: it keeps its place.
            if (heads && f && f + 1 < block->mnChunkCount && heads[f] == block && !heads[f + 1]) {
                *static_cast<void**>(p) = block->mpFreeList;
                block->mpFreeList = p;
                CoreBlock* next = block->mpNext;
                heads[f] = next && next->mnFreeCount == f ? next : nullptr;
                heads[f + 1] = block;
                block->mnFreeCount = f + 1;
                return;
            }
        }
        FreeSlow(p, sizeHint);
    }
    void* Realloc(void* p, size_t size, size_t oldSizeHint = 0);

    // The chunk start (the address itself with the mask on), its pool and block; null when in no block.
    void* GetAllocationInfo(const void* p, size_t sizeHint, Pool** pool, CoreBlock** block) const;
    size_t GetUsableSize(const void* p, size_t sizeHint = 0) const;

    void SetOption(int option, intptr_t value);
    intptr_t GetOption(int option) const;

    void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);
    void SetTraceFunction(TraceFunction function, void* context);
    void SetTraceFieldDelimiters(char fieldDelimiter, char recordDelimiter);
    void AssertionFailure(const char* expression, int errorId, const char* description, const void* data,
                          const void* extra);
    static void AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void* context);

    void TraceAllocatedMemory(TraceFunction function = nullptr, void* context = nullptr,
                              int blockTypes = kBlockTypeAllocated);
    const void* ValidateAddress(const void* p, int addressType) const;
    bool ValidateHeap(int level = 1) const;

    ReportContext* ReportBegin(ReportContext* context, int blockTypes) const;
    const ReportRecord* ReportNext(ReportContext* context, int blockTypes = kBlockTypeAll) const;
    void ReportEnd(ReportContext* context) const;

    unsigned GetPoolCount() const { return mnPoolCount; }
    const Pool* GetPool(unsigned index) const { return index < mnPoolCount ? &mpPools[index] : nullptr; }
    unsigned GetPoolIndexForSize(size_t size) const { return mpSizeTable[size ? (size - 1) / 8 : 0]; }
    uintptr_t GetAddressMask() const { return mnAddressMask; }

private:
    void* MallocSlow(size_t size);
    void FreeSlow(void* p, size_t sizeHint);
    CoreBlock* FindCoreBlock(const void* p, size_t sizeHint) const;
    void* TakeChunk(Pool& pool, CoreBlock* block);
    CoreBlock* GrowPool(Pool& pool);
    void AdjustCoreBlockPositionMalloc(Pool& pool, CoreBlock* block);
    void AdjustCoreBlockPositionFree(Pool& pool, CoreBlock* block);
    void RetreatCurrentBlock(Pool& pool);
    static void RunUnlink(Pool& pool, CoreBlock* block) {
        if (!pool.mpRunHeads) return;
        CoreBlock*& head = pool.mpRunHeads[block->mnFreeCount];
        if (head == block)
            head = block->mpNext && block->mpNext->mnFreeCount == block->mnFreeCount ? block->mpNext : nullptr;
    }
    static void RunLink(Pool& pool, CoreBlock* block) {
        if (pool.mpRunHeads && (!block->mpPrev || block->mpPrev->mnFreeCount != block->mnFreeCount))
            pool.mpRunHeads[block->mnFreeCount] = block;
    }
    void DropRunHeads(Pool& pool);
    void StartRunHeads(Pool& pool, unsigned chunkCount);
    void BlockRemoved(Pool& pool);
    void* FindAlignedChunk(Pool& pool, size_t alignment);
    void FreeToBlock(Pool& pool, CoreBlock* block, void* chunk);
    bool ChunkMatchesBlockType(const CoreBlock* block, const void* chunk, int blockTypes) const;

    Pool* mpPools = nullptr;
    unsigned mnPoolCount = 0;
    bool mbOwnsPoolMemory = false;
    bool mbFreeCurrentCoreBlock = false;
    uintptr_t mnAddressMask = 0;
    unsigned mnLargestChunkSize = 0;
    unsigned mnSizeTableLength = 0;
    unsigned char* mpSizeTable = nullptr;
    unsigned mnValue = 0;
    unsigned mnMaxWaste = 0;
    CoreAllocationFunction mpCoreAllocationFunction = nullptr;
    CoreFreeFunction mpCoreFreeFunction = nullptr;
    void* mpContext = nullptr;
    AssertionFailureFunction mpAssertionFailureFunction = AssertionFailureFunctionDefault;
    void* mpAssertionFailureContext = nullptr;
    TraceFunction mpTraceFunction = TraceFunctionDefault;
    void* mpTraceContext = nullptr;
    char mcFieldDelimiter = '\t';
    char mcRecordDelimiter = '\n';
};

}  // namespace Allocator
}  // namespace Qel
