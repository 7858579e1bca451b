// Small requests served from many pools of equal-sized chunks, while memory comes from the owner only in large
// pieces. Two tiers: the CoreBlock pool takes big core blocks from the core allocation function and cuts them
// into chunks of the core block size (2048 bytes by default); every size pool takes its own core blocks as single
// chunks of the CoreBlock pool. A request maps through a table to the pool of the smallest fitting chunk size.
// Emptied size-pool blocks go back to the CoreBlock pool when pools are shrunk, and the CoreBlock pool shrinks
// every pool before it asks its owner for more.
//
// Layout on a 64-bit machine: every core block starts with a 48-byte header (next, previous, owning pool, free
// list, a spare word, then the block size, the chunk count and the free count); its chunks lie back to back so
// that the last one ends at the block's end. With the default 2048-byte core blocks a size pool block has
// U = 2000 usable bytes, the largest small size is 1000 and 29 size pools serve 8 ... 128 (step 8), 136, 152, 160,
// 176, 200, 216, 248, 280, 328, 400, 496, 664 and 1000 bytes.
//
// Not thread-safe: its owner serialises all calls.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "runtime/allocator/Zemalloc.h"

namespace Qel {
namespace Allocator {

class SmallBlockAllocator {
public:
    static constexpr size_t kCoreBlockOverhead = 48;
    static constexpr size_t kPoolOverhead = 24;
    static constexpr size_t kSizeNotFound = ~size_t(0);

    struct Parameters {
        uint16_t mnCoreBlockSize;
        uint16_t mnInitMemCoreBlocks;  // chunks of the CoreBlock pool's first core block, taken during Init
        uint16_t mnGrowCoreBlocks;     // chunks per later core block of the CoreBlock pool
        uint16_t mnSizeGranularity;    // step of the size table; raised to a multiple of 8 (a chunk holds a link)
        const uint16_t* mpChunkSizeList = nullptr;  // zero-terminated, ascending; null lets Init derive them
        uint16_t mnMaxAlignment;
        uint16_t mnLargestSmallSize;  // 0: half the usable bytes of a core block

        explicit Parameters(uint16_t coreBlockSize = 2048, uint16_t initMemCoreBlocks = 25, uint16_t growCoreBlocks = 8,
                            uint16_t sizeGranularity = 8, uint16_t maxAlignment = 64, uint16_t largestSmallSize = 0);
    };

    typedef void* (*CoreAllocationFunction)(SmallBlockAllocator* allocator, size_t size, size_t alignment,
                                            size_t alignmentOffset, void* context);
    typedef void (*CoreFreeFunction)(SmallBlockAllocator* allocator, void* core, void* context);

    class Pool;

    struct AssertionFailureInfo {
        SmallBlockAllocator* mpAllocator;
        Pool* mpPool;
        const char* mpExpression;
        const char* mpDescription;
        const void* mpData;
        const void* mpExtra;
        int mnErrorId;
    };
    typedef void (*AssertionFailureFunction)(const AssertionFailureInfo* info, void* context);

    struct TraceCallback {
        TraceFunction mpFunction = TraceFunctionDefault;
        void* mpContext = nullptr;

        void Trace(const char* text) const;
        // Formats with the C library's conversions, whatever the length, and answers the text's length.
        int Tracef(const char* format, ...) const __attribute__((format(printf, 2, 3)));
        void SetTraceFunction(TraceFunction function, void* context) {
            mpFunction = function;
            mpContext = context;
        }
    };

    struct Callbacks {
        SmallBlockAllocator* mpOwner = nullptr;
        TraceCallback mTrace;
        CoreAllocationFunction mpCoreAllocationFunction = nullptr;
        CoreFreeFunction mpCoreFreeFunction = nullptr;
        void* mpAllocationContext = nullptr;
        void* mpFreeContext = nullptr;
        AssertionFailureFunction mpAssertionFailureFunction = nullptr;
        void* mpAssertionFailureContext = nullptr;

        void* CoreAlloc(size_t size, size_t alignment, size_t offset) const;
        void CoreFree(void* p) const;
        void FreeCachedChunks() const;
        void SetTraceFunction(TraceFunction function, void* context) { mTrace.SetTraceFunction(function, context); }
    };

    struct CoreBlock {
        CoreBlock* mpNext;
        CoreBlock* mpPrev;
        Pool* mpPool;
        void* mpFreeList;
        uintptr_t mnSpare;
        uint32_t mnSize;
        uint16_t mnChunkCount;
        uint16_t mnFreeCount;

        char* Begin() const { return reinterpret_cast<char*>(const_cast<CoreBlock*>(this)); }
        char* End() const { return Begin() + mnSize; }
        bool ContainsMem(const void* p) const {
            return reinterpret_cast<uintptr_t>(p) >= reinterpret_cast<uintptr_t>(this) &&
                   reinterpret_cast<uintptr_t>(p) < reinterpret_cast<uintptr_t>(End());
        }
        size_t GetChunkSize() const;
        unsigned GetNumFreeChunks() const { return mnFreeCount; }
        unsigned GetNumChunks() const { return mnChunkCount; }
        bool IsEmpty() const { return mnFreeCount == mnChunkCount; }
        bool IsFull() const { return mnFreeCount == 0; }
        char* GetFirstChunk() const { return End() - size_t(mnChunkCount) * GetChunkSize(); }
        size_t GetWastedSpace() const { return mnSize - kCoreBlockOverhead - size_t(mnChunkCount) * GetChunkSize(); }
        bool IsFree(const void* chunk) const;
    };
    static_assert(sizeof(CoreBlock) == kCoreBlockOverhead, "core block header");

    struct PoolInfo {
        int mnCoreBlockCount = 0;
        int mnCoreBlockEmptyCount = 0;
        int mnChunkCount = 0;
        int mnFreeChunkCount = 0;
        int mnChunkSize = 0;
        int mnCoreBlockWasteTotal = 0;
        int mnCoreBlockSizeTotal = 0;
        int mnHighWater[2] = {-1, -1};

        int CoreBlockCount() const { return mnCoreBlockCount; }
        int CoreBlockEmptyCount() const { return mnCoreBlockEmptyCount; }
        int ChunkCount() const { return mnChunkCount; }
        int FreeChunkCount() const { return mnFreeChunkCount; }
        int ChunkSize() const { return mnChunkSize; }
        int CoreBlockWasteTotal() const { return mnCoreBlockWasteTotal; }
        int CoreBlockSizeTotal() const { return mnCoreBlockSizeTotal; }
        int ChunkSizeTotal() const { return mnChunkSize * mnChunkCount; }
        int FreeChunkSizeTotal() const { return mnChunkSize * mnFreeChunkCount; }
        int CoreBlockHeadersTotal() const { return static_cast<int>(kCoreBlockOverhead) * mnCoreBlockCount; }
        int CoreBlockOverheadTotal() const { return mnCoreBlockWasteTotal + CoreBlockHeadersTotal(); }
        int TotalOverhead() const { return CoreBlockOverheadTotal() + static_cast<int>(kPoolOverhead); }
        float PerChunkOverhead() const {
            return mnChunkCount ? static_cast<float>(TotalOverhead()) / static_cast<float>(mnChunkCount) : 0.0f;
        }
    };

    struct CoreBlockInfo {
        const char* mpBegin;
        size_t mnSize;
        size_t mnChunkSize;
        unsigned mnChunkCount;
        unsigned mnFreeChunkCount;
        const char* Begin() const { return mpBegin; }
        const char* End() const { return mpBegin + mnSize; }
    };

    struct ChunkInfo {
        const void* mpCoreBlock;
        const void* mpChunk;
        size_t mnCoreBlockSize;
        size_t mnChunkSize;
        size_t mnRequestedSize;
        int mnGroupId;
        const char* mpName;
        const char* mpFile;
        int mnLine;
        int mnType;
    };

    enum RecordType { kRecordPool = 1, kRecordCoreBlock = 2, kRecordAllocatedChunk = 4, kRecordFreeChunk = 8 };

    struct ReportContext {
        Pool* mpPool;
        CoreBlock* mpCoreBlock;
        char* mpChunk;
        unsigned mnPoolIndex;
        int mnTypes;
        union {
            PoolInfo mPoolInfo;
            CoreBlockInfo mCoreBlockInfo;
            ChunkInfo mChunkInfo;
        };
        int mnRecordType;
        ReportContext()
            : mpPool(nullptr),
              mpCoreBlock(nullptr),
              mpChunk(nullptr),
              mnPoolIndex(0),
              mnTypes(0),
              mChunkInfo(),
              mnRecordType(0) {}
    };

    class Pool {
    public:
        enum Kind { kKindCore = 1, kKindNested = 2 };
        struct Run {
            CoreBlock* mpHead;
            uint32_t mnBlocks;
        };

        explicit Pool(Callbacks& callbacks) : mCallbacks(callbacks) {}

        void InitCorePool(size_t chunkSize, unsigned initialChunkCount, unsigned growCount, size_t alignment);
        void InitSizePool(size_t chunkSize, Pool* corePool);
        void Destroy();

        void* Alloc();
        // Searches the pool's blocks for the one holding the pointer; false when none does.
        bool Free(void* p);
        void Free(CoreBlock* block, void* p);
        CoreBlock* Grow();
        void Shrink();
        void Shrink(CoreBlock* block);
        void SetOption(int option, int value);
        // Option 2: accepted, and without effect on this platform.
        void EnableExtensions(int) {}
        size_t GetChunkSize() const { return mnChunkSize; }
        bool IsFull() const { return !mpCurrentBlock; }
        bool IsCorePool() const { return mnKind == kKindCore; }
        CoreBlock* GetFirstBlock() const { return mpFirstBlock; }
        CoreBlock* GetCurrentBlock() const { return mpCurrentBlock; }
        CoreBlock* FindBlock(const void* p) const;
        size_t GetCoreAlignment() const { return IsCorePool() ? mnCoreAlignment : 0; }

        // Reports and validation.
        bool GetStats(PoolInfo& info) const;
        bool GetHighWaterMarkStats(PoolInfo&) const { return false; }  // Pools keep no high-water marks.
        void TraceStats(const TraceCallback* callback) const;
        void TraceMemory(const TraceCallback* callback, int flags) const;
        ReportContext* ReportBegin(ReportContext* context, int flags) const;
        const void* ReportNext(ReportContext* context, int flags) const;
        void ReportEnd(ReportContext* context) const;
        bool ValidatePool(int* errorCount) const;
        int Verify(bool condition, int level, const char* text, const void* a, const void* b) const;
        int Audit(int, void*, void*) const { return 0; }  // Pools keep no audit records to visit.
        void AssertionFailure(const char* expression, int errorId, const char* description, const void* a,
                              const void* b);

        // The list primitives.
        void PushFront(CoreBlock* block);
        void InsertBefore(CoreBlock* block, CoreBlock* before);
        void Remove(CoreBlock* block);
        void AdjustCoreBlockPositionFree(CoreBlock* block);

        // The start of the chunk holding the pointer (chunks end at the block's end).
        char* ChunkStart(const CoreBlock* block, const void* p) const {
            const uintptr_t q = reinterpret_cast<uintptr_t>(p) + 1;
            const uintptr_t offset = reinterpret_cast<uintptr_t>(block->End()) - q;
            const uintptr_t rest = mnDivideMagic ? offset - ((uint64_t(offset) * mnDivideMagic) >> 32) * mnChunkSize
                                                 : offset % mnChunkSize;
            return reinterpret_cast<char*>(q + rest - mnChunkSize);
        }

    private:
        friend class SmallBlockAllocator;

        // The list is sorted while the run index is on, so a block's run lies around it: the block after the
        // first of a run is in that run when the run has more blocks, and a block joining a run heads it when it
        // lies right in front of the old first.
        void RunUnlink(CoreBlock* block) {
            if (!mpRuns) return;
            Run& run = mpRuns[block->mnFreeCount];
            --run.mnBlocks;
            if (run.mpHead == block) run.mpHead = run.mnBlocks ? block->mpNext : nullptr;
        }
        void RunLink(CoreBlock* block) {
            if (!mpRuns) return;
            Run& run = mpRuns[block->mnFreeCount];
            if (!run.mnBlocks++ || block->mpNext == run.mpHead) run.mpHead = block;
        }
        CoreBlock* AllocateCoreBlock(size_t* size);
        void FreeCoreBlock(CoreBlock* block);

        Callbacks& mCallbacks;
        CoreBlock* mpFirstBlock = nullptr;
        CoreBlock* mpCurrentBlock = nullptr;
        void* mpHighWater = nullptr;
        uint16_t mnNewChunkCount = 0;  // CoreBlock pool: chunks of its next core block
        uint16_t mnCoreAlignment = 0;  // CoreBlock pool
        Pool* mpCorePool = nullptr;    // size pool: where its blocks come from
        // For size pools: the first block of each run of blocks with the same free count and the run's length,
        // by that count. Every block of a size pool holds the same number of chunks and the list is sorted by free
        // count, so a freed chunk's block finds its new place at once instead of by walking its neighbours.
        Run* mpRuns = nullptr;
        uint16_t mnRunChunkCount = 0;
        uint32_t mnDivideMagic = 0;  // 2^32 / chunk size + 1: offsets inside a size pool block divide exactly
        uint16_t mnChunkSize = 0;
        bool mbShrinkOnFree = true;
        uint8_t mbInitialized : 1 = 0;
        uint8_t mnKind : 2 = 0;
    };

    // A pool is the list of its core blocks.
    using CoreBlockList = Pool;

    enum Option { kOptionEnableExtensions = 2, kOptionMaxWaste = 3, kOptionCoreBlockGrowCount = 4 };

    SmallBlockAllocator();
    SmallBlockAllocator(const Parameters& parameters, CoreAllocationFunction allocationFunction,
                        CoreFreeFunction freeFunction, void* allocationContext, void* freeContext);
    virtual ~SmallBlockAllocator();
    virtual void Shutdown();
    SmallBlockAllocator(const SmallBlockAllocator&) = delete;
    SmallBlockAllocator& operator=(const SmallBlockAllocator&) = delete;

    // False (everything obtained handed back) when the core block size leaves no usable bytes, the chunk list is
    // not ascending or holds a chunk too big for a core block or not a multiple of 8, or a pool record, the size table
    // or the pool array cannot be had. An initialised allocator is shut down first.
    bool Init(const Parameters& parameters, CoreAllocationFunction allocationFunction, CoreFreeFunction freeFunction,
              void* allocationContext, void* freeContext);
    bool IsInitialized() const { return mnSizePoolCount != 0; }

    // The common case inline: the mapped pool's current block has a free chunk and every block behind it is full
    // (so nothing is reordered). Only the current block's header is read: with the address mask on, every block
    // header lies at the same offset in its page and they all compete for one cache set, so the neighbours' counts
    // come from the run index instead.
    void* Malloc(size_t size, const AllocInfo& info = gDefaultAllocInfo) {
        // Sizes from 1 to the last one with a table entry, when the table steps are a power of two; everything
        // else (0 included, and an allocator not set up) takes the long way.
        if (size - 1 < mnFastSizeLimit) {
            Pool& pool = mpSizePools[mpSizeTable[(size - 1) >> mnGranularityShift]];
            CoreBlock* block = pool.mpCurrentBlock;
            Pool::Run* runs = pool.mpRuns;
            if (runs && block && pool.mnChunkSize - size <= mnMaxWaste && block->mpNext == runs[0].mpHead) {
                void* chunk = block->mpFreeList;
                block->mpFreeList = *static_cast<void**>(chunk);
                // The current block ends the blocks with free chunks: last of its run, first of the next.
                const unsigned f = block->mnFreeCount--;
                if (runs[f].mpHead == block) runs[f].mpHead = nullptr;
                --runs[f].mnBlocks;
                runs[f - 1].mpHead = block;
                ++runs[f - 1].mnBlocks;
                // A block now full hands over to the one before it: the list is sorted, so every block in
                // front has at least as many free chunks as this one had.
                if (f == 1) pool.mpCurrentBlock = block->mpPrev;
                return chunk;
            }
        }
        return MallocSlow(size, info);
    }
    // The offset must be 0; the alignment at most the maximum alignment.
    void* Malloc(size_t size, size_t alignment, size_t alignmentOffset, const AllocInfo& info = gDefaultAllocInfo);
    // Null (the old block untouched) for a pointer this allocator does not hold.
    void* Realloc(void* p, size_t size, int flags = 0);
    // With the address mask on, the pointer must be this allocator's.
    void Free(void* p, size_t size = 0) {
        if (mnCoreBlockAddressMask && p) {
            CoreBlock* block = reinterpret_cast<CoreBlock*>(reinterpret_cast<uintptr_t>(p) & mnCoreBlockAddressMask);
            Pool& pool = *block->mpPool;
            Pool::Run* runs = pool.mpRuns;
            const unsigned f = block->mnFreeCount;
            // First of its run, short of empty, and no block in front of it will hold fewer free chunks than it: it
            // keeps its place. A full block in that place is the one right behind the current block, and becomes
            // the current block.
            if (runs && f + 1 < block->mnChunkCount && runs[f].mpHead == block && !runs[f + 1].mpHead) {
                char* chunk = pool.ChunkStart(block, p);
                *reinterpret_cast<void**>(chunk) = block->mpFreeList;
                block->mpFreeList = chunk;
                runs[f].mpHead = --runs[f].mnBlocks ? block->mpNext : nullptr;
                runs[f + 1].mpHead = block;
                runs[f + 1].mnBlocks = 1;
                block->mnFreeCount = static_cast<uint16_t>(f + 1);
                if (!f) pool.mpCurrentBlock = block;
                return;
            }
        }
        FreeSlow(p, size);
    }
    bool FreeSafe(void* p, size_t size = 0);
    void ShrinkPools();
    void SetOption(int option, int value);

    size_t GetUsableSize(const void* p) const;
    float GetAllocationCost(const void* p, int flags) const;
    // Pools keep no group.
    void SetGroupId(int) {}
    int GetGroupId() const { return 0; }
    static size_t CoreBlockOverhead() { return kCoreBlockOverhead; }
    static size_t PoolOverhead() { return kPoolOverhead; }
    static size_t GetMaxAlignment(size_t coreBlockSize, size_t maxAlignment);

    // Reports, dumps and validation.
    ReportContext* ReportBegin(ReportContext* context, int flags);
    const void* ReportNext(ReportContext* context, int flags);
    void ReportEnd(ReportContext* context);
    void DumpPools(const TraceCallback* callback, int flags);
    bool Validate(int* errorCount = nullptr) const;
    int Verify(bool condition, int level, const char* text, const void* a, const void* b) const;
    const void* ValidateAddress(const void* p, int kind) const;
    int Audit(int kind, void* function, void* context) const;
    void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);
    void SetTraceFunction(TraceFunction function, void* context) { mCallbacks.SetTraceFunction(function, context); }
    void AssertionFailure(const char* expression, int errorId, const char* description, const void* a, const void* b);
    static void AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void* context);

    unsigned GetSizePoolCount() const { return mnSizePoolCount; }
    Pool* GetSizePool(unsigned index) const { return index < mnSizePoolCount ? &mpSizePools[index] : nullptr; }
    Pool* GetCorePool() const { return mpCorePool; }
    size_t GetLargestSmallSize() const { return mnLargestSmallSize; }
    size_t GetMaxAlignment() const { return mnMaxAlignment; }
    size_t GetSizeTableLength() const { return mnSizeTableLength; }
    uintptr_t GetCoreBlockAddressMask() const { return mnCoreBlockAddressMask; }
    Pool* GetPoolForSize(size_t size) const;

    // The size pool block that holds the pointer (not a block of the CoreBlock pool), or null.
    CoreBlock* GetNestedCoreBlockFromMem(const void* p) const;
    // The lookups through that block: its pool frees the pointer (nothing for a pointer in no block), the bytes
    // from the pointer to its chunk's end (4294967295 when in no block), the cost of GetAllocationCost (0 when in
    // no block) and the owning pool (null).
    void NestedCoreBlockFree(void* p);
    size_t NestedCoreBlockGetUsableSize(const void* p) const;
    float NestedCoreBlockGetAllocationCost(const void* p, int flags) const;
    Pool* NestedCoreBlockGetPool(const void* p) const;
    // With the core block address mask: the block is the pointer with its low bits cleared.
    void AlignedCoreBlockFree(void* p);

private:
    void* MallocSlow(size_t size, const AllocInfo& info);
    void FreeSlow(void* p, size_t size);
    bool IsSizePool(const Pool* pool) const;
    void ReleaseAll();

    Callbacks mCallbacks;
    Pool* mpCorePool = nullptr;
    Pool* mpSizePools = nullptr;
    unsigned mnSizePoolCount = 0;
    unsigned mnSizePoolsMade = 0;  // constructed records of the array, for releasing a half-made set-up
    uintptr_t mnCoreBlockAddressMask = 0;
    uint16_t mnLargestSmallSize = 0;
    uint16_t mnMaxAlignment = 64;
    uint16_t mnMaxWaste = 256;
    uint16_t mnSizeGranularity = 8;
    uint8_t mnGranularityShift = 3;  // log2 of a granularity that is a power of two, else 0
    uint16_t* mpSizeTable = nullptr;
    Pool::Run* mpRunMemory = nullptr;
    size_t mnSizeTableLength = 0;
    size_t mnFastSizeLimit = 0;  // sizes up to this go the inline way
};

}  // namespace Allocator
}  // namespace Qel
