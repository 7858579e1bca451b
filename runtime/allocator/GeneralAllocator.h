// The general-purpose heap: a boundary-tag heap over large cores, with fast bins for small blocks, an unsorted
// bin, exact-size small bins, size-sorted large bins with a skip list, and a top chunk carved when nothing in the
// bins fits. It can serve requests from a low and a high half of its space. One recursive lock makes it
// thread-safe.
//
// Layout on a 64-bit machine: a chunk starts with two words, the prior size (meaningful only while the chunk
// below is free) and the size word. The user pointer is the chunk address + 16 and every chunk address and size
// is a multiple of 16, so every block is aligned as operator new must align it. An in-use chunk's data runs over
// the next chunk's prior-size word, so its usable size is its size - 8. Free chunks keep their bin links (and in
// large bins their skip links) in the first words of their data.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/allocator/Zemalloc.h"

namespace Qel {
namespace Allocator {

constexpr uint32_t kGeneralAllocatorInterfaceId = 0x34AB224B;
constexpr uint32_t kDebugAllocatorInterfaceId = 0x8843221A;

class GeneralAllocator {
public:
    // Allocation flags.
    enum : int {
        kAllocationFlagHigh = 0x1,
        kAllocationFlagEndFit = 0x2,
        kAllocationFlagBestFit = 0x4,
        kAllocationFlagLowestAddress = 0x100,
        kAllocationFlagTopFirst = 0x200,
        kAllocationFlagAlwaysAlign = 0x400,
        kAllocationFlagRetry = 0x40000000,
        kAllocationFlagInternal = static_cast<int>(0x80000000u),
    };

    enum Option {
        kOptionEnableThreadSafety = 1,
        kOptionEnableSystemAlloc = 3,
        kOptionCoreIncrementSize = 4,
        kOptionMaxMallocMapSize = 5,
        kOptionMaxFastBinRequestSize = 6,
        kOptionTrimThreshold = 7,
        kOptionTrimPadSize = 8,
        kOptionMMapThreshold = 9,
        kOptionMaxMemoryLimit = 10,
        kOptionEnableHighAllocation = 11,
        kOptionMMapTopDown = 12,
        kOptionTraceInternalMemory = 13,
        kOptionMaxMallocFailureCount = 14,
        kOptionEnableUnsortedBin = 15,
        kOptionEnableTrimToZero = 16,
        kOptionLockDuringMalloc = 17,
    };

    enum BlockType {
        kBlockTypeNone = 0,
        kBlockTypeAllocated = 2,
        kBlockTypeFree = 4,
        kBlockTypeCore = 8,
        kBlockTypeInternal = 16,
        kBlockTypeAll = 31,
    };

    enum HeapValidationLevel {
        kHeapValidationLevelNone = 0,
        kHeapValidationLevelBasic = 1,
        kHeapValidationLevelDetail = 2,
        kHeapValidationLevelFull = 3,
    };

    enum ChunkBin { kBinNone = 0, kBinFast = 1, kBinUnsorted = 2, kBinSmall = 3, kBinLarge = 4, kBinTop = 5 };

    enum GAError {
        kGAErrorUnknown,
        kGAErrorOS,
        kGAErrorInternal,
        kGAErrorUninitializedHeap,
        kGAErrorCorruptedHeap,
        kGAErrorCorruptedChunk,
        kGAErrorCorruptedFill,
        kGAErrorChunkOutsideHeap,
        kGAErrorInvalidReportContext,
        kGAErrorSnapshotMemoryExhaustion,
        kGAErrorTraceMemoryExhaustion,
        kGAErrorRequestedSizeTooLarge,
        kGAErrorRequestedAlignmentInvalid,
        kGAErrorInvalidCoreBlock,
        kGAErrorBadUserPtr,
        kGAErrorInvalidInput,
        kGAErrorCount
    };
    static const char* const kGAErrorText[kGAErrorCount];

    typedef size_t (*CoreFreeFunction)(GeneralAllocator* heap, void* core, size_t coreSize, void* context);
    typedef bool (*MallocFailureFunction)(GeneralAllocator* heap, size_t requestedSize, size_t minSize, void* context);

    struct AssertionFailureInfo {
        GeneralAllocator* mpGeneralAllocator;
        const char* mpExpression;
        int mnErrorId;
        const char* mpDescription;
        const void* mpData;
        const void* mpExtra;
    };
    typedef void (*AssertionFailureInfoFunction)(const AssertionFailureInfo* info, void* context);
    typedef void (*AssertionFailureFunction)(const char* text, void* context);
    typedef void (*HookFunction)(const void* hookInfo, void* context);

    // What a heap hook or an allocator listener is told about one operation. This heap builds none (it calls
    // no hook); the record exists for the recorder and the memory logger, which are handed them.
    enum HookType { kHookTypeMalloc = 0, kHookTypeFree = 1 };
    enum HookSubType {
        kHookSubTypeNone = 0,
        kHookSubTypeMalloc = 1,
        kHookSubTypeCalloc = 2,
        kHookSubTypeRealloc = 3,
        kHookSubTypeMallocAligned = 4,
        kHookSubTypeMallocMultiple1 = 5,
        kHookSubTypeMallocMultiple2 = 6,
    };
    struct HookInfo {
        GeneralAllocator* mpGeneralAllocator;
        bool mbEntry;  // true before the operation, false after it
        HookType mHookType;
        int mHookSubType;
        size_t mnSizeInputTotal;  // the whole request (count x size for a zeroed allocation)
        size_t mnSizeInput;       // the requested size, or the element size
        size_t mnCountInput;
        size_t mnAlignmentInput;
        size_t mnAlignmentOffsetInput;
        int mnAllocationFlags;
        const void* mpDataInput;  // the block reallocated or freed
        void* mpDataOutput;       // the resulting block
    };
    typedef void (*InitCallbackFunction)(GeneralAllocator* heap, bool init, void* context);

    struct InitCallbackNode {
        InitCallbackFunction mpInitCallbackFunction;
        void* mpContext;
        InitCallbackNode* mpNext;
    };

    struct BlockInfo {
        const void* mpCore;
        const void* mpBlock;
        size_t mnBlockSize;
        const void* mpData;
        size_t mnDataSize;
        uint8_t mBlockType;
        uint8_t mbMemoryMapped;
    };
    typedef bool (*ReportFunction)(const BlockInfo* blockInfo, void* context);

    // A chunk as it lies in memory. Only the first two words exist for every chunk; the links exist only while
    // the chunk is free (and the skip links only in large bins).
    struct Chunk {
        size_t mnPriorSize;
        size_t mnSize;
        Chunk* mpPrevChunk;
        Chunk* mpNextChunk;
        Chunk* mpLargerChunk;   // skip link toward larger sizes
        Chunk* mpSmallerChunk;  // skip link toward smaller sizes
    };

    // The first bytes of every core.
    struct CoreBlock {
        Chunk* mpFirstChunk;
        size_t mnSize;
        size_t mnSizeInUse;
        bool mbMMappedMemory;
        bool mbShouldFree;
        bool mbShouldFreeOnShutdown;
        bool mbShouldTrim;
        uint32_t mnAlignmentLead;  // bytes between the memory handed in and this header
        CoreFreeFunction mpCoreFreeFunction;
        void* mpCoreFreeFunctionContext;
        CoreBlock* mpNextCoreBlock;
        CoreBlock* mpPrevCoreBlock;
    };

    // Layout constants.
    static constexpr size_t kMinAlignment = 16;
    static constexpr size_t kMinAlignmentMask = kMinAlignment - 1;
    static constexpr size_t kSizeTypeSize = sizeof(size_t);
    static constexpr size_t kDataPtrOffset = 2 * kSizeTypeSize;  // chunk -> user pointer
    static constexpr size_t kMinChunkSize = 32;                  // header + two links
    static constexpr size_t kFenceChunkSize = 16;
    static constexpr size_t kDoubleFenceChunkSize = 2 * kFenceChunkSize;
    static constexpr size_t kCoreBlockSize = 64;
    static_assert(sizeof(CoreBlock) <= kCoreBlockSize, "core header too large");
    static constexpr size_t kMinCoreSize = 128;  // core header, one minimal chunk, two fences
    static constexpr size_t kCoreOverhead = kCoreBlockSize + kDoubleFenceChunkSize;
    static constexpr size_t kMaxChunkSize = size_t(1) << 48;  // far beyond any core; keeps size arithmetic exact
    static constexpr size_t kMaxRequestSize = kMaxChunkSize - 4096;
    static constexpr size_t kMaxAlignment = size_t(1) << 40;
    static constexpr size_t kMinLargeChunkSize = 1024;
    static constexpr size_t kFastBinCount = 10;
    static constexpr size_t kDefaultMaxFastBinDataSize = 128;
    static constexpr size_t kMaxFastBinDataSize = 160;
    static constexpr size_t kBinCount = 128;
    static constexpr size_t kBinBitmapWordCount = 4;
    static constexpr size_t kDefaultCoreIncrementSize = 0x400000;
    static constexpr size_t kDefaultPageSize = 4096;
    static constexpr size_t kHighFenceTopLimit = 0x1400000;

    // Size-word bits.
    static constexpr size_t kChunkFlagPrevInUse = 0x1;
    static constexpr size_t kChunkFlagMMapped = 0x2;
    static constexpr size_t kChunkFlagInternal = 0x4;
    static constexpr size_t kChunkFlagLargeBin = size_t(1) << 62;
    static constexpr size_t kChunkFlagFastBin = size_t(1) << 63;
    static constexpr size_t kChunkFlagAll =
        kChunkFlagPrevInUse | kChunkFlagMMapped | kChunkFlagInternal | kChunkFlagLargeBin | kChunkFlagFastBin;
    static constexpr size_t kChunkSizeMask = ~kChunkFlagAll & ~size_t(8);

    GeneralAllocator(void* core = nullptr, size_t coreSize = 0, bool shouldFreeCore = false,
                     bool shouldTrimCore = false, CoreFreeFunction coreFreeFunction = nullptr,
                     void* coreFreeFunctionContext = nullptr);
    ~GeneralAllocator();
    GeneralAllocator(const GeneralAllocator&) = delete;
    GeneralAllocator& operator=(const GeneralAllocator&) = delete;

    bool Init(void* core = nullptr, size_t coreSize = 0, bool shouldFreeCore = false, bool shouldTrimCore = false,
              CoreFreeFunction coreFreeFunction = nullptr, void* coreFreeFunctionContext = nullptr);
    bool Shutdown();

    [[nodiscard]] void* Malloc(size_t size, int flags = 0);
    [[nodiscard]] void* MallocAligned(size_t size, size_t alignment, size_t alignmentOffset = 0, int flags = 0);
    [[nodiscard]] void* Realloc(void* p, size_t size, int flags = 0);
    [[nodiscard]] void* Calloc(size_t count, size_t size, int flags = 0);
    void Free(void* p);
    void** MallocMultiple(size_t count, size_t size, void* results[], int flags = 0);
    void** MallocMultiple(size_t count, const size_t sizes[], void* results[], int flags = 0);

    bool AddCore(void* core, size_t size, bool shouldFreeCore = false, bool shouldTrimCore = false,
                 CoreFreeFunction coreFreeFunction = nullptr, void* coreFreeFunctionContext = nullptr);
    size_t TrimCore(size_t padSize);
    void ClearCache();
    void SetOption(int option, int64_t value);
    void SetMallocFailureFunction(MallocFailureFunction function, void* context);
    void Lock(bool lock);
    // In the child of a fork made while this thread held the lock (taken in a fork handler): the lock belongs to
    // a thread that no longer exists, so it is made afresh.
    void ResetLockAfterFork();
    void* AsInterface(uint32_t id);

    size_t GetUsableSize(const void* p);
    size_t GetBlockSize(const void* p, bool = false);
    size_t GetLargestFreeBlock(bool clearCache = false);
    const void* ValidateAddress(const void* p, int addressType);
    // Frees the block when the address lies in one of this heap's cores; false (and nothing done) otherwise.
    bool FreeIfOwned(void* p);
    // Whether the address lies in one of this heap's cores, answered without the lock: 1 yes, 0 no, -1 when the
    // heap has had too many cores to keep them all in its lock-free table (ask ValidateAddress then).
    int GetAddressIsInCore(const void* p) const {
        if (mbCoreTableOverflow.load(std::memory_order_acquire)) return -1;
        const size_t count = mnCoreTableCount.load(std::memory_order_acquire);
        const uintptr_t a = reinterpret_cast<uintptr_t>(p);
        for (size_t i = 0; i < count; ++i) {
            const uintptr_t begin = mCoreTable[i].mBegin.load(std::memory_order_acquire);
            if (begin && a - begin < mCoreTable[i].mSize.load(std::memory_order_relaxed)) return 1;
        }
        return 0;
    }
    bool GetCoreIsContiguous() const;
    uint64_t GetOperationCount() const { return mnOperationCount; }

    void SetName(const char* name) { mpName = name; }
    const char* GetName() const { return mpName; }

    // Callbacks, tracing and assertion failures.
    static InitCallbackNode* SetInitCallback(InitCallbackNode* node, bool add);
    void SetHookFunction(HookFunction, void*) {}  // The heap calls no hook: nothing to store.
    void SetTraceFunction(TraceFunction function, void* context);
    TraceFunction GetTraceFunction(void** context = nullptr) const;
    void SetTraceFieldDelimiters(unsigned char fieldDelimiter, unsigned char recordDelimiter);
    void SetAssertionFailureFunction(AssertionFailureInfoFunction function, void* context);
    void SetAssertionFailureFunction(AssertionFailureFunction, void*) {}  // Only the record form is reported.
    void AssertionFailure(const char* expression, int errorId, const char* description, const void* data,
                          const void* extra);
    static void AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void* context);
    static int GetDataPreview(const void* data, size_t length, char* text, char16_t* wideText, size_t capacity);

    // Validation. The counts are numbers of violated invariants; 0 means sound.
    bool ValidateHeap(int level = kHeapValidationLevelBasic);
    bool ValidateChunk(const void* chunk, int level = kHeapValidationLevelBasic);
    void SetAutoHeapValidation(int level, unsigned frequency);
    int CheckState(int level);
    int CheckChunk(const Chunk* chunk);
    int CheckFreeChunk(const Chunk* chunk);
    int CheckUsedChunk(const Chunk* chunk);
    int CheckRemallocedChunk(const Chunk* chunk, size_t requestedSize);
    int CheckMallocedChunk(const Chunk* chunk, size_t requestedSize, bool checkPrev, bool exempt);
    int CheckMMappedChunk(const Chunk* chunk);
    int CheckChunkRegularBin(const Chunk* chunk);

    // Reports.
    void* TakeSnapshot(int blockTypes, bool store, void* memory = nullptr, size_t memorySize = 0);
    void FreeSnapshot(void* context);
    void* ReportBegin(void* context, int blockTypes, bool store, void* memory = nullptr, size_t memorySize = 0);
    const BlockInfo* ReportNext(void* context, int blockTypes = kBlockTypeAll);
    void ReportEnd(void* context);
    bool ReportHeap(ReportFunction function, void* context, int blockTypes, bool store, void* memory = nullptr,
                    size_t memorySize = 0);
    void TraceAllocatedMemory(TraceFunction function = nullptr, void* context = nullptr, void* memory = nullptr,
                              size_t memorySize = 0, int blockTypes = kBlockTypeAllocated);
    size_t DescribeChunk(const Chunk* chunk, char* buffer, size_t capacity, bool endRecord);
    size_t DescribeData(const void* p, char* buffer, size_t capacity);

    int FindChunkBin(const Chunk* chunk, bool quick);
    bool GetChunkIsInBin(const Chunk* chunk, const Chunk* bin) const;
    const Chunk* FindPriorChunk(const Chunk* chunk) const;
    bool GetChunkIsFenceChunk(const Chunk* chunk) const;
    static bool ChunkMatchesBlockType(const Chunk* chunk, int blockTypes);
    void GetBlockInfoForChunk(const Chunk* chunk, BlockInfo* info, const void* coreFirstChunk);
    static void GetBlockInfoForCoreBlock(const CoreBlock* core, BlockInfo* info);
    bool IsAddressHigh(const void* address) const;

    // The operations without the lock and the operation counter, for the heap itself and heaps built on it.
    void* MallocInternal(size_t size, int flags);
    void FreeInternal(void* p);
    void* ReallocInternal(void* p, size_t size, int flags);
    void* CallocInternal(size_t count, size_t size, int flags);
    void* MallocAlignedInternal(size_t size, size_t alignment, size_t alignmentOffset, int flags);
    void** MallocMultipleInternal(size_t count, size_t sizeCount, const size_t sizes[], void* results[], int flags);

    // Chunk accessors.
    static Chunk* GetChunkPtrFromDataPtr(const void* p) {
        return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) - kDataPtrOffset);
    }
    static void* GetDataPtrFromChunkPtr(const Chunk* c) {
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(c) + kDataPtrOffset);
    }
    static void* GetPostHeaderPtrFromChunkPtr(const Chunk* c) {
        return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(c) + 4 * kSizeTypeSize);
    }
    static size_t GetChunkSize(const Chunk* c) { return c->mnSize & kChunkSizeMask; }
    static size_t GetUsableChunkSize(const Chunk* c) {
        return GetChunkIsMMapped(c) ? GetChunkSize(c) : GetChunkSize(c) + kSizeTypeSize;
    }
    static Chunk* GetNextChunk(const Chunk* c) { return GetChunkAtOffset(c, static_cast<ptrdiff_t>(GetChunkSize(c))); }
    static Chunk* GetPrevChunk(const Chunk* c) { return GetChunkAtOffset(c, -static_cast<ptrdiff_t>(c->mnPriorSize)); }
    static Chunk* GetChunkAtOffset(const Chunk* c, ptrdiff_t n) {
        return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(c) + static_cast<uintptr_t>(n));
    }
    static bool GetPrevChunkIsInUse(const Chunk* c) { return (c->mnSize & kChunkFlagPrevInUse) != 0; }
    static bool GetChunkIsMMapped(const Chunk* c) { return (c->mnSize & kChunkFlagMMapped) != 0; }
    static bool GetChunkIsInternal(const Chunk* c) { return (c->mnSize & kChunkFlagInternal) != 0; }
    static bool GetChunkIsLargeBin(const Chunk* c) { return (c->mnSize & kChunkFlagLargeBin) != 0; }
    static bool GetChunkIsFastBin(const Chunk* c) { return (c->mnSize & kChunkFlagFastBin) != 0; }
    static bool GetChunkIsInUse(const Chunk* c) { return (GetNextChunk(c)->mnSize & kChunkFlagPrevInUse) != 0; }
    static void SetChunkIsInUse(Chunk* c) { GetNextChunk(c)->mnSize |= kChunkFlagPrevInUse; }
    static bool GetChunkInUseOffset(const Chunk* c, ptrdiff_t n) {
        return (GetChunkAtOffset(c, n)->mnSize & kChunkFlagPrevInUse) != 0;
    }
    static void SetChunkInUseOffset(Chunk* c, ptrdiff_t n) { GetChunkAtOffset(c, n)->mnSize |= kChunkFlagPrevInUse; }
    static void ClearChunkInUseOffset(Chunk* c, ptrdiff_t n) { GetChunkAtOffset(c, n)->mnSize &= ~kChunkFlagPrevInUse; }
    static void SetChunkSize(Chunk* c, size_t v) { c->mnSize = v; }
    static void SetChunkSizePreserveFlags(Chunk* c, size_t v) { c->mnSize = v | (c->mnSize & (kChunkFlagAll)); }
    static size_t GetNextChunkPrevSize(const Chunk* c, ptrdiff_t n) { return GetChunkAtOffset(c, n)->mnPriorSize; }
    static void SetNextChunkPrevSize(Chunk* c, size_t n) {
        GetChunkAtOffset(c, static_cast<ptrdiff_t>(n))->mnPriorSize = n;
    }
    static bool GetIsMinAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & kMinAlignmentMask) == 0; }
    static size_t GetFastBinIndexFromChunkSize(size_t s) { return (s >> 4) - 2; }
    static size_t GetSmallBinIndexFromChunkSize(size_t s) { return s >> 4; }
    static size_t GetLargeBinIndexFromChunkSize(size_t s);
    static size_t GetBinIndexFromChunkSize(size_t s) {
        return s < kMinLargeChunkSize ? GetSmallBinIndexFromChunkSize(s) : GetLargeBinIndexFromChunkSize(s);
    }
    // The chunk size that serves a request of n data bytes, or 0 when no chunk can hold that many.
    static size_t GetChunkSizeFromDataSize(size_t n) {
        if (n > kMaxRequestSize) return 0;
        const size_t s = (n + kSizeTypeSize + kMinAlignmentMask) & ~kMinAlignmentMask;
        return s < kMinChunkSize ? kMinChunkSize : s;
    }
    static void SetFencepostAfterChunk(Chunk* c, size_t n);

    Chunk* GetTopChunk() const { return mpTopChunk; }
    Chunk* GetInitialTopChunk() const { return mpInitialTopChunk; }
    size_t GetFastBinChunkSizeMax() const { return mnMaxFastBinChunkSize; }
    const Chunk* GetFastBin(size_t index) const { return mpFastBinArray[index]; }
    Chunk* GetBin(size_t index) const { return reinterpret_cast<Chunk*>(const_cast<size_t*>(&mBinStorage[index * 4])); }
    const void* GetHighFence() const { return mpHighFence; }
    CoreBlock* GetCoreBlockList() { return &mHeadCoreBlock; }
    CoreBlock* FindCoreBlockForAddress(const void* p) const;

protected:
    struct Snapshot;
    struct AllocCounters;

    void InitState();
    void SetMaxFastBinDataSize(size_t size);
    void ClearFastBins();
    bool MergeWithFreeNeighbours(Chunk*& chunk, size_t& size);
    void CoalesceFastChunk(Chunk* chunk);
    bool ChunkMatchesLowHigh(bool high, const Chunk* chunk, size_t size) const {
        if (!mpHighFence) return true;
        const uintptr_t c = reinterpret_cast<uintptr_t>(chunk);
        const uintptr_t fence = reinterpret_cast<uintptr_t>(mpHighFence);
        return high ? (c + size >= fence) : (c < fence);
    }
    void AdjustHighFence();
    void SetNewTopChunk(Chunk* chunk, bool keepOld);
    void AdjustTopChunk(Chunk* top, size_t size);
    void FindAndSetNewTopChunk();
    void LinkChunk(Chunk* chunk, Chunk* prev, Chunk* next);
    void UnlinkChunk(Chunk* chunk);
    void UnlinkChunkFromBin(Chunk* chunk);
    void PlaceUnsortedChunkInBin(Chunk* chunk, size_t size);
    void PlaceChunkInBin(Chunk* chunk, size_t size);
    void LinkUnsortedFront(Chunk* chunk);
    void MarkBinBitmapBit(size_t index) { mBinBitmap[index >> 5] |= (1u << (index & 31)); }
    void ClearBinBitmapBit(size_t index) { mBinBitmap[index >> 5] &= ~(1u << (index & 31)); }
    Chunk* SplitChunkTail(Chunk* chunk, bool unlink, size_t size, size_t wanted);
    Chunk* SplitChunkAligned(Chunk* chunk, size_t size, Chunk* position, size_t wanted);
    Chunk* SplitChunkLead(Chunk* chunk, Chunk* position);
    Chunk* GetAlignedChunkPositionChecked(const Chunk* chunk, size_t cs, size_t alignment, size_t offset,
                                          Chunk** highest) const;
    Chunk* GetHighestAlignedChunkPosition(const Chunk* chunk, size_t chunkEnd, size_t cs, size_t alignment,
                                          size_t offset) const;
    Chunk* MallocChunk(size_t cs, int flags, size_t requestedSize);
    Chunk* AddCoreInternal(size_t size);
    Chunk* ExtendCoreInternal(size_t cs);
    void LinkCoreBlock(CoreBlock* core);
    void AddCoreTableEntry(CoreBlock* core);
    void UnlinkCoreBlock(CoreBlock* core);
    bool FreeCore(CoreBlock* core, bool shutdown);
    Chunk* MakeChunkFromCore(void* first, size_t length, size_t flags);
    static void AddDoubleFencepost(Chunk* chunk);
    bool CallMallocFailureFunction(size_t size, size_t minSize);
    static void LocalChunkCopy(void* dest, const void* src, size_t n);
    static void LocalChunkClear(void* dest, size_t n);
    int CheckChunkCore(const Chunk* chunk);
    static bool GetHeaderIsInCore(const CoreBlock* core, const void* chunk);
    static int GetChunkInUseChecked(const CoreBlock* core, const Chunk* chunk);
    bool GetLinkIsReadable(const Chunk* chunk) const;
    Chunk* GetFenceChunk(const CoreBlock* core) const {
        return reinterpret_cast<Chunk*>(reinterpret_cast<char*>(const_cast<CoreBlock*>(core)) + core->mnSize -
                                        kDoubleFenceChunkSize);
    }
    static Chunk* GetCoreFirstChunk(const CoreBlock* core) { return core->mpFirstChunk; }
    CoreBlock* FindCoreBlockForChunk(const Chunk* chunk) const { return FindCoreBlockForAddress(chunk); }
    bool GetChunkIsListHead(const Chunk* chunk) const;

    // Fields.
    bool mbInitialized = false;
    uint64_t mnOperationCount = 0;
    size_t mnMaxFastBinChunkSize = 0;
    bool mbHaveFastChunks = false;
    Chunk* mpFastBinArray[kFastBinCount] = {};
    alignas(16) size_t mBinStorage[(kBinCount + 1) * 4] = {};
    uint32_t mBinBitmap[kBinBitmapWordCount] = {};
    Chunk* mpTopChunk = nullptr;
    Chunk* mpLastRemainderChunk = nullptr;
    CoreBlock mHeadCoreBlock = {};
    const void* mpHighFence = nullptr;
    bool mbHighFenceOff = false;
    bool mbSystemAllocEnabled = true;
    bool mbUnsortedBinEnabled = true;
    bool mbLockDuringMalloc = false;
    int mnCheckChunkReentrancyCount = 0;
    unsigned char mcTraceFieldDelimiter = '\t';
    unsigned char mcTraceRecordDelimiter = '\n';
    int mnAutoHeapValidationLevel = 0;
    unsigned mnAutoHeapValidationFrequency = 1;
    unsigned mnAutoHeapValidationEvent = 0;
    bool mbHeapValidationActive = false;
    size_t mnMMapCount = 0;
    size_t mnMMapMallocTotal = 0;
    size_t mnMaxMemoryLimit = 0x10000;
    size_t mnMMapThreshold = 0x20000;
    bool mbHighAllocationEnabled = false;
    alignas(16) size_t mMMapListStorage[4] = {};
    MallocFailureFunction mpMallocFailureFunction = nullptr;
    void* mpMallocFailureFunctionContext = nullptr;
    unsigned mnMaxMallocFailureCount = 256;
    AssertionFailureInfoFunction mpAssertionFailureFunction = AssertionFailureFunctionDefault;
    void* mpAssertionFailureFunctionContext = nullptr;
    TraceFunction mpTraceFunction = TraceFunctionDefault;
    void* mpTraceFunctionContext = nullptr;
    size_t mnTrimThreshold = 0x40000;
    size_t mnTopPad = 0x10000;
    Chunk* mpInitialTopChunk = nullptr;
    size_t mnPageSize = kDefaultPageSize;
    size_t mnMMapPageSize = 4096;
    size_t mnCoreIncrementSize = kDefaultCoreIncrementSize;
    size_t mnMaxMallocMapSize = 0x100000;
    bool mbTraceInternalMemory = false;
    bool mbTrimToZero = false;
    ZEMMutex* mpMutex = nullptr;
    alignas(16) unsigned char mMutexData[kZEMMutexStorageSize];
    unsigned char mnFillFree = 0xDD;
    unsigned char mnFillDelayedFree = 0xDE;
    unsigned char mnFillNew = 0xCD;
    unsigned char mnFillGuard = 0xAB;
    unsigned char mnFillUnusedCore = 0xFE;
    const char* mpName = nullptr;
    bool mbInitCallbacksCalled = false;
    mutable CoreBlock* mpLastFoundCore = nullptr;  // the core of the latest address lookup

    // Every core's range, readable without the lock. Slots are used once and never reused, so a reader never
    // pairs one core's start with another's size; a core leaves the table before its memory is given back.
    static constexpr size_t kCoreTableSize = 128;
    struct CoreRange {
        std::atomic<uintptr_t> mBegin{0};
        std::atomic<size_t> mSize{0};
    };
    CoreRange mCoreTable[kCoreTableSize];
    std::atomic<size_t> mnCoreTableCount{0};
    std::atomic<bool> mbCoreTableOverflow{false};

    static InitCallbackNode* gpInitCallbackNode;
};

}  // namespace Allocator
}  // namespace Qel
