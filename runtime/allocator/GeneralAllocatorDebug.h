// The general heap with a debugging layer: every block can carry debug records (owning heap, size, flags,
// alignment, name, source place, allocation number, time, guard bytes, overhead, tag), memory is filled with
// recognisable bytes when handed out, freed or guarded, freed blocks can wait on a delayed-free list so that
// writes into freed memory are caught, and allocation metrics are counted per kind of memory.
//
// Records live at the end of a block's usable bytes (or in a separate block found through a pointer map):
// each record is its data, a 16-bit id and a 16-bit data length, in increasing addresses; the last two usable
// bytes count the record bytes below them. The first record written sits highest.
//
// On a 64-bit machine the addresses of records 1 and 6 and the size of record 2 take a word each, and the
// first 16 bytes of a delayed block hold the list links.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/allocator/GeneralAllocator.h"

namespace Qel {
namespace Allocator {

// A chained hash table from pointer to pointer, keyed by the pointer shifted right by 3. Pairs and bucket
// arrays come from the functions it is given.
class PointerHashTable {
public:
    typedef void* (*AllocationFunction)(size_t size, void* context);
    typedef void (*FreeFunction)(void* p, void* context);

    struct HashPair {
        uintptr_t mKey;
        void* mValue;
        HashPair* mpNext;
    };

    static constexpr uint32_t kMinBucketCount = 4096;

    PointerHashTable(AllocationFunction allocate = nullptr, FreeFunction free = nullptr, void* context = nullptr)
        : mpAllocate(allocate), mpFree(free), mpContext(context) {}
    ~PointerHashTable() { Clear(true, false); }
    PointerHashTable(const PointerHashTable&) = delete;
    PointerHashTable& operator=(const PointerHashTable&) = delete;

    void SetFunctions(AllocationFunction allocate, FreeFunction free, void* context) {
        mpAllocate = allocate;
        mpFree = free;
        mpContext = context;
    }
    // False when the table could not grow or the pair could not be had; the table is unchanged then.
    bool Insert(uintptr_t key, void* value);
    HashPair* FindPair(uintptr_t key) const;
    bool Find(uintptr_t key, void** value = nullptr) const;
    // Unlinks and frees the first pair with that key; hands its value out. False when absent.
    bool Remove(uintptr_t key, void** value = nullptr);
    // Gives a pair a new key without allocating, so it cannot fail once the old key is present.
    bool Rekey(uintptr_t oldKey, uintptr_t newKey);
    // Frees every pair (and, when asked, each value through the free function), and optionally the array.
    void Clear(bool freeArray, bool freeValues);
    // Forgets everything without freeing (the memory went away with the heap that held it).
    void Nuke();
    uint32_t GetCount() const { return mnEntryCount; }
    // Visits every pair; the callback must not change the table.
    template <typename F>
    void ForEach(F&& f) const {
        for (uint32_t i = 0; i < mnBucketCount; ++i)
            for (HashPair* p = mppBucketArray[i]; p; p = p->mpNext) f(*p);
    }

private:
    uint32_t Hash(uintptr_t key) const { return static_cast<uint32_t>((key >> 3) % mnBucketCount); }
    bool Grow();

    HashPair** mppBucketArray = nullptr;
    bool mbReentered = false;
    uint32_t mnBucketCount = 0;
    uint32_t mnEntryCount = 0;
    AllocationFunction mpAllocate;
    FreeFunction mpFree;
    void* mpContext;
};

class GeneralAllocatorDebug : public GeneralAllocator {
public:
    // The debug data map: user pointer to separate debug block.
    using HashTable = PointerHashTable;

    enum DebugDataId : uint16_t {
        kDebugDataIdNone = 0,
        kDebugDataIdAllocator = 1,
        kDebugDataIdSize = 2,
        kDebugDataIdFlags = 3,
        kDebugDataIdAlignment = 4,
        kDebugDataIdName = 5,
        kDebugDataIdPlace = 6,
        kDebugDataIdCallStack = 7,
        kDebugDataIdZero = 8,
        kDebugDataIdAllocationCount = 9,
        kDebugDataIdAllocationTime = 10,
        kDebugDataIdGuard = 11,
        kDebugDataIdOverhead = 12,
        kDebugDataIdTag = 13,
        kDebugDataIdCount = 14,
    };

    enum DelayedFreePolicy {
        kDelayedFreePolicyNone = 0,
        kDelayedFreePolicyCount,
        kDelayedFreePolicyVolume,
        kDelayedFreePolicyTime
    };
    enum DebugDataLocation {
        kDebugDataLocationChunk = 0,
        kDebugDataLocationSeparate = 1,
        kDebugDataLocationDefault = 2
    };
    enum MetricType {
        kMetricTypeAll = 0,
        kMetricTypeOverhead,
        kMetricTypeDebugData,
        kMetricTypeUser,
        kMetricTypeCount
    };
    enum Option { kOptionEnableMetrics = 1000, kOptionEnableDebugDataMap = 1001 };

    struct Metrics {
        uint64_t mnAllocCount;
        uint64_t mnAllocCountNew;
        uint64_t mnAllocCountPeak;
        uint64_t mnAllocVolume;
        uint64_t mnAllocVolumeNew;
        uint64_t mnAllocVolumePeak;
        uint64_t mnFreeCount;
        uint64_t mnFreeVolume;
    };

    // Bytes a delayed block gives up to the list links.
    static constexpr size_t kDelayedLinkBytes = 2 * sizeof(void*);

    GeneralAllocatorDebug(void* core = nullptr, size_t coreSize = 0, bool shouldFreeCore = false,
                          bool shouldTrimCore = false, CoreFreeFunction coreFreeFunction = nullptr,
                          void* coreFreeFunctionContext = nullptr);
    ~GeneralAllocatorDebug();

    // The debug layer of a general heap, when it is one; asked through a general-heap pointer, AsInterface only
    // ever answers the general heap's own id.
    static GeneralAllocatorDebug* FromGeneralAllocator(GeneralAllocator* heap);

    bool Init(void* core = nullptr, size_t coreSize = 0, bool shouldFreeCore = false, bool shouldTrimCore = false,
              CoreFreeFunction coreFreeFunction = nullptr, void* coreFreeFunctionContext = nullptr);
    bool Shutdown();
    void* AsInterface(uint32_t id);
    // The heap for the map and the separate debug blocks; null means this heap.
    void SetAllocator(GeneralAllocator* heap);
    void SetOption(int option, int64_t value);

    void* Malloc(size_t size, int flags = 0);
    void* MallocAligned(size_t size, size_t alignment, size_t alignmentOffset = 0, int flags = 0);
    void* Calloc(size_t count, size_t size, int flags = 0);
    void* Realloc(void* p, size_t size, int flags = 0);
    void Free(void* p);
    void* MallocDebug(size_t size, int flags, unsigned debugFlags, const char* name, const char* file, int line);
    void* MallocAlignedDebug(size_t size, size_t alignment, size_t alignmentOffset, int flags, unsigned debugFlags,
                             const char* name, const char* file, int line);
    void* CallocDebug(size_t count, size_t size, int flags, unsigned debugFlags, const char* name, const char* file,
                      int line);

    size_t GetUsableSize(const void* p);

    void SetDefaultDebugDataFlags(unsigned flags) { mnHeapDebugFlags = flags; }
    unsigned GetDefaultDebugDataFlags() const { return mnHeapDebugFlags; }
    void SetDefaultDebugDataFlag(DebugDataId id, bool on) {
        mnHeapDebugFlags = on ? (mnHeapDebugFlags | (1u << id)) : (mnHeapDebugFlags & ~(1u << id));
    }
    // Location 1 needs the map; false when refused.
    bool SetDefaultDebugDataLocation(DebugDataLocation location);
    DebugDataLocation GetDefaultDebugDataLocation(int id) const {
        return id == kDebugDataIdGuard ? kDebugDataLocationChunk : mDefaultDebugDataLocation;
    }

    void SetFillValues(int freeFill, int delayedFreeFill, int newFill, int guardFill, int unusedCoreFill);
    void SetGuardSize(float ratio, size_t minimum, size_t maximum);
    float GetGuardRatio() const { return mfGuardRatio; }
    size_t GetGuardMinimum() const { return mnGuardMinimum; }
    size_t GetGuardMaximum() const { return mnGuardMaximum; }
    size_t GetGuardSizeForBlock(size_t size) const;

    void SetDelayedFreePolicy(DelayedFreePolicy policy, int value);
    DelayedFreePolicy GetDelayedFreePolicy() const { return mDelayedFreePolicy; }
    void ClearDelayedFreeList();
    void ClearDelayedFreeList(DelayedFreePolicy policy, int value);
    bool AllocationIsDelayedFree(const void* p);
    uint32_t GetDelayedFreeCount() const { return mnDelayedFreeCount; }
    size_t GetDelayedFreeVolume() const { return mnDelayedFreeVolume; }

    const Metrics* GetMetrics(MetricType type);
    uint64_t GetAllocationCount() const { return mnAllocationNumber; }

    size_t GetDebugDataLength(const void* p, DebugDataLocation location, void** where = nullptr);
    void* GetDebugData(const void* p, int id, void* destination, size_t destinationLength,
                       size_t* requiredLength = nullptr, DebugDataLocation location = kDebugDataLocationDefault);
    void* SetDebugData(void* p, int id, const void* data, size_t dataLength,
                       DebugDataLocation location = kDebugDataLocationDefault);
    // The only code that knows the record format; they work on any debug data area.
    static void* GetDebugDataStatic(void* area, size_t areaLength, int id, void* destination, size_t destinationLength,
                                    size_t* requiredLength);
    static void* SetDebugDataStatic(void* area, size_t areaLength, int id, const void* data, size_t dataLength);
    // A record's whole length (its data, id and length fields); 0 for a record without data.
    static size_t GetDebugDataRecordLength(size_t dataLength) { return dataLength ? dataLength + 4 : 0; }

    bool ValidateChunk(const void* chunk, int level = kHeapValidationLevelBasic);
    bool ValidateHeap(int level = kHeapValidationLevelBasic);
    const void* ValidateAddress(const void* p, int addressType);

    void TraceAllocatedMemory(TraceFunction function = nullptr, void* context = nullptr, void* memory = nullptr,
                              size_t memorySize = 0, int blockTypes = kBlockTypeAllocated);
    void* TakeSnapshot(int blockTypes, bool store, void* memory = nullptr, size_t memorySize = 0);
    size_t DescribeChunk(const Chunk* chunk, char* buffer, size_t capacity, bool endRecord);
    static size_t FormatPlace(char* buffer, size_t capacity, const char* file, int line, const char* function);

    // The diagnostic the last failed guard or delayed-free fill check composed; empty before the first.
    static constexpr size_t kFailureTextLength = 767;
    const char* GetLastFailureText() const { return mFailureText; }

protected:
    struct DebugDataInfo {
        struct Entry {
            size_t mnRecordLength;
            size_t mnDataLength;
            int mLocation;
        };
        size_t mnBaseLength = 2;
        Entry mEntries[kDebugDataIdCount];
        size_t mnInChunkTotal = 2;
        size_t mnSeparateTotal = 2;
        size_t mnRequestedSize = 0;
        int mnAllocationFlags = 0;
        size_t mnAlignment = 0;
        size_t mnAlignmentOffset = 0;
        const char* mpFile = nullptr;
        int mnLine = 0;
    };

    void GetDebugInfoForAllocation(DebugDataInfo& info, size_t size, int flags, size_t alignment,
                                   size_t alignmentOffset);
    bool SetDebugInfoForAllocation(const DebugDataInfo& info, void* p, bool fillNew);
    void CollectMetrics(const Chunk* chunk, bool allocating);
    static void GetMetricVolumes(const Chunk* chunk, size_t volumes[kMetricTypeCount]);
    void ApplyMetrics(const size_t volumes[kMetricTypeCount], bool allocating);
    void* MallocInternal(size_t size, int flags);
    void* AllocatorMalloc(size_t size);
    void AllocatorFree(void* p);
    static void* HashAllocationFunction(size_t size, void* context);
    static void HashFreeFunction(void* p, void* context);
    bool VerifyFromDebugDataMap(const void* p) const;
    bool VerifyGuardFill(const Chunk* chunk, bool skipLinks, bool force);
    bool VerifyDelayedFreeFill(const Chunk* chunk);
    // Composes the diagnostic of a failed check for the heap's assertion report: the text, a line feed and the
    // chunk's description ending in the record delimiter, at most kFailureTextLength characters (nothing when
    // the text alone does not fit). Assertion reports are off in this system: the text is kept as the last
    // failure text and reported to no one.
    void DoFailureNotification(const Chunk* chunk, const char* text);
    int CheckDelayedFreeChunk(const Chunk* chunk) { return VerifyDelayedFreeFill(chunk) ? 0 : 1; }
    void FreeDelayedFreeChunk(Chunk* chunk);
    void ReleaseDelayed(Chunk* chunk);
    bool CallMallocFailureFunction(size_t size, size_t minSize);
    // Bytes from the user pointer to the chunk's usable end.
    static size_t GetAreaLength(const Chunk* chunk) { return GetUsableChunkSize(chunk) - kDataPtrOffset; }
    // Bytes from the user pointer to the lowest in-chunk record.
    static size_t GetDebugUsableSize(const Chunk* chunk);
    bool IsUserChunk(const Chunk* chunk) const {
        return GetChunkIsInUse(chunk) && !GetChunkIsInternal(chunk) && !GetChunkIsFastBin(chunk);
    }
    template <typename F>
    void ForEachChunk(F&& f);

    bool mbDebugLayerInitialized = false;
    unsigned mnHeapDebugFlags = 0;
    unsigned mnCallDebugFlags = 0;
    const char* mpCallName = nullptr;
    const char* mpCallFile = nullptr;
    int mnCallLine = 0;
    uint32_t mnHeapTag = 0;
    int mnTrimmingDepth = 0;
    float mfGuardRatio = 0.25f;
    size_t mnGuardMinimum = 8;
    size_t mnGuardMaximum = 10000;
    DelayedFreePolicy mDelayedFreePolicy = kDelayedFreePolicyNone;
    int mnDelayedFreePolicyValue = 0;
    Chunk mDelayedFreeListHead = {};
    uint32_t mnDelayedFreeCount = 0;
    size_t mnDelayedFreeVolume = 0;
    bool mbMetricsEnabled = false;
    uint64_t mnAllocationNumber = 0;
    Metrics mMetrics[kMetricTypeCount] = {};
    GeneralAllocator* mpBookkeepingHeap = this;
    DebugDataLocation mDefaultDebugDataLocation = kDebugDataLocationChunk;
    bool mbDebugDataMapEnabled = false;
    HashTable mDebugDataMap;
    GeneralAllocatorDebug* mpNextRegistered = nullptr;
    char mFailureText[kFailureTextLength + 1] = {};
    static GeneralAllocatorDebug* gpRegistry;
};

}  // namespace Allocator
}  // namespace Qel
