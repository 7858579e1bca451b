// An allocator of address ranges that the processor does not touch (memory of another device, or any numbered
// space): it hands out and takes back ranges of such a space while keeping all of its bookkeeping in separate,
// processor-accessible memory from a local allocation function. Every range is described by a node record held
// outside the managed space; a chained hash table finds the node of an allocated range by its address, and eight
// size-sorted bins hold the free ones for best-fit searches.
//
// Layout on a 64-bit machine: a node is eight words (64 bytes): range start, range size with the in-use flag in
// bit 0, the address handed out, the lower and higher neighbours in address order, two free-list links (the
// forward one chains allocated nodes in their map bucket) and a word that Realloc carries along. A core record is
// a node followed by the core's release function, its context and a flag telling whether the record is taken.
// Managed addresses are uintptr_t; sizes handed out are multiples of 16.
//
// Thread safety: every operation takes the allocator's recursive lock (on by default); a report holds it from
// ReportBegin to ReportEnd; the malloc-failure function runs with the lock fully released.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "runtime/allocator/Zemalloc.h"

namespace Qel {
namespace Allocator {

class NonLocalAllocator {
public:
    struct Node {
        uintptr_t mnAddress;
        size_t mnSize;  // a multiple of 2; bit 0 set while allocated
        uintptr_t mnUserAddress;
        Node* mpPrevNode;  // lower neighbour (the core record ends the chain)
        Node* mpNextNode;  // higher neighbour
        Node* mpPrevFree;
        Node* mpNextFree;  // for an allocated node: the next node of its map bucket
        uintptr_t mnCarried;

        size_t GetSize() const { return mnSize & ~size_t(1); }
        bool IsInUse() const { return (mnSize & 1) != 0; }
        uintptr_t GetEnd() const { return mnAddress + GetSize(); }
    };
    static_assert(sizeof(Node) == 64, "node size");

    typedef void (*CoreFreeFunction)(NonLocalAllocator* allocator, uintptr_t core, size_t size, void* context);
    typedef void* (*LocalAllocationFunction)(NonLocalAllocator* allocator, size_t size, void* context);
    typedef void (*LocalFreeFunction)(NonLocalAllocator* allocator, void* p, size_t size, void* context);
    typedef bool (*MallocFailureFunction)(NonLocalAllocator* allocator, size_t requestedSize, size_t searchedSize,
                                          void* context);
    typedef void* (*MemcpyFunction)(void* destination, const void* source, size_t size);
    typedef void* (*MemsetFunction)(void* destination, int value, size_t size);
    typedef bool (*MemoryFillCheckFunction)(const void* bytes, size_t length, unsigned char value);

    // The core list uses the free-list links; the node chain of the core runs between mpNextNode (lowest) and
    // mpPrevNode (highest). Always marked in use, so no merge passes a core's ends.
    struct CoreBlock : Node {
        CoreFreeFunction mpCoreFreeFunction;
        void* mpCoreFreeFunctionContext;
        bool mbTaken;  // for the record inside the allocator: a core may start at address 0
    };

    // The map of allocated nodes by the address handed out.
    class HashTable {
    public:
        static constexpr size_t kMinBucketCount = 4096;

        bool Init(NonLocalAllocator* owner, size_t bucketCount);
        // False only when there is no bucket array and none can be had.
        bool Insert(Node* node);
        Node* Find(uintptr_t address) const;
        Node* Remove(uintptr_t address);
        bool Remove(Node* node);
        void Clear(bool freeArray);
        size_t GetEntryCount() const { return mnEntryCount; }
        size_t GetBucketCount() const { return mnBucketCount; }

    private:
        bool Grow(size_t bucketCount);
        // A power-of-two bucket count (the first 4,096) takes the remainder by masking.
        size_t Hash(uintptr_t address) const {
            return mnBucketMask ? (address >> 4) & mnBucketMask : (address >> 4) % mnBucketCount;
        }

        Node** mpBuckets = nullptr;
        size_t mnBucketCount = 0;
        size_t mnBucketMask = 0;  // bucket count - 1 when it is a power of two
        size_t mnEntryCount = 0;
        NonLocalAllocator* mpOwner = nullptr;
        bool mbReentered = false;
    };

    enum BlockType { kBlockTypeAllocated = 2, kBlockTypeFree = 4, kBlockTypeCore = 8, kBlockTypeAll = 14 };

    struct BlockInfo {
        uintptr_t mnCore;
        const Node* mpNode;
        size_t mnBlockSize;
        uintptr_t mnUserAddress;
        size_t mnUserSize;
        uint8_t mnBlockType;
    };
    struct ReportContext {
        int mnBlockTypes;
        const CoreBlock* mpCore;
        const Node* mpNode;
        BlockInfo mBlockInfo;
    };
    typedef bool (*ReportFunction)(const BlockInfo* info, void* context);

    struct AssertionFailureInfo {
        NonLocalAllocator* mpAllocator;
        const char* mpExpression;
        int mnErrorId;
        const char* mpDescription;
        const void* mpData;
        const void* mpExtra;
    };
    typedef void (*AssertionFailureFunction)(const AssertionFailureInfo* info, void* context);

    enum Option {
        kOptionEnableThreadSafety = 1,
        kOptionRetryLimit = 3,
        kOptionDataPreview = 4,
        kOptionFlag5 = 5,
        kOptionMinSplitSize = 7,
        kOptionNullValue = 8,
    };

    static constexpr size_t kBinCount = 8;
    // Finer ranges inside the bins (exact 16-byte steps below 256 bytes, then 32 per power of two): the first
    // node of each, so that a search or an insertion starts near its place in the bin's sorted list.
    static constexpr size_t kSubBinCount = 16 + 56 * 32;
    static constexpr size_t kMinSplitSize = 16;
    static constexpr size_t kSizeNotFound = ~size_t(0);

    NonLocalAllocator();
    NonLocalAllocator(LocalAllocationFunction localAllocation, LocalFreeFunction localFree, void* localContext,
                      uintptr_t core, size_t coreSize, CoreFreeFunction coreFree, void* coreFreeContext,
                      size_t initialMapSize);
    ~NonLocalAllocator();
    NonLocalAllocator(const NonLocalAllocator&) = delete;
    NonLocalAllocator& operator=(const NonLocalAllocator&) = delete;

    bool Init(LocalAllocationFunction localAllocation, LocalFreeFunction localFree, void* localContext, uintptr_t core,
              size_t coreSize, CoreFreeFunction coreFree, void* coreFreeContext, size_t initialMapSize);
    bool Shutdown();
    void SetLocalAllocationFunction(LocalAllocationFunction allocation, LocalFreeFunction free, void* context);
    void SetLocalDebugAllocationFunction(LocalAllocationFunction, LocalFreeFunction, void*) {}  // No debug form.

    // The core's size is taken down to a multiple of 16; false for less than 16 bytes or without a node record.
    bool AddCore(uintptr_t core, size_t size, CoreFreeFunction coreFree = nullptr, void* coreFreeContext = nullptr);
    bool ExtendCore(uintptr_t core, size_t extraSize);
    size_t TrimCore(uintptr_t address);
    const CoreBlock* FindCoreBlockForAddress(uintptr_t address) const;

    // Flag bit 0 asks for the top of the space (the highest fitting range of the newest core first).
    uintptr_t Malloc(size_t size, int flags = 0);
    uintptr_t MallocAligned(size_t size, size_t alignment, size_t alignmentOffset, int flags = 0);
    uintptr_t* MallocMultiple(size_t count, const size_t sizes[], const size_t alignments[], const size_t offsets[],
                              uintptr_t results[], int flags = 0);
    uintptr_t Realloc(uintptr_t address, size_t size, int flags = 0);
    uintptr_t ReallocAligned(uintptr_t, size_t, size_t, size_t, int = 0) { return mnNullValue; }
    void Free(uintptr_t address);

    uintptr_t MallocDebug(size_t size, int flags, unsigned, const char*, const char*, int);
    uintptr_t MallocAlignedDebug(size_t size, size_t alignment, size_t offset, int flags, unsigned, const char*,
                                 const char*, int);
    uintptr_t* MallocMultipleDebug(size_t count, const size_t sizes[], const size_t alignments[],
                                   const size_t offsets[], uintptr_t results[], int flags, unsigned, const char*,
                                   const char*, int);
    uintptr_t ReallocDebug(uintptr_t address, size_t size, int flags, unsigned, const char*, const char*, int);
    uintptr_t ReallocAlignedDebug(uintptr_t, size_t, size_t, size_t, int, unsigned, const char*, const char*, int) {
        return mnNullValue;
    }

    size_t GetUsableSize(uintptr_t address);
    size_t GetLargestFreeBlock();
    const Node* FindNodeInFreeList(const Node* node) const;

    void SetOption(int option, intptr_t value);
    intptr_t GetOption(int option) const;
    void SetMallocFailureFunction(MallocFailureFunction function, void* context);
    void SetMemcpyFunction(MemcpyFunction function) { mpMemcpyFunction = function; }
    void SetMemsetFunction(MemsetFunction function) { mpMemsetFunction = function; }
    void SetMemoryFillCheckFunction(MemoryFillCheckFunction function) { mpMemoryFillCheckFunction = function; }
    void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);
    void SetTraceFunction(TraceFunction function, void* context);
    // The allocator keeps no hooks, guards or debug data: these settings have no effect and the queries below
    // report none.
    void SetHookFunction(void*, void*) {}
    void SetAutoHeapValidation(int, unsigned) {}
    void SetGuardSize(size_t, size_t, size_t) {}

    // The cores' node chains, the bins and the map agree with each other; false with one broken word.
    bool ValidateHeap(int level = 1);
    const void* GetMetrics() const { return nullptr; }
    size_t GetDebugDataLength(uintptr_t) const { return 0; }
    const void* GetDebugData(uintptr_t) const { return nullptr; }
    bool GetMallocDebugInfo(uintptr_t, const char** name, const char** file, int* line) const;

    uintptr_t ValidateAddress(uintptr_t address, int addressType);
    void Lock(bool take);

    void GetBlockInfoForNode(const Node* node, BlockInfo* info, uintptr_t coreAddress) const;
    static void GetBlockInfoForCoreBlock(const CoreBlock* core, BlockInfo* info);
    ReportContext* ReportBegin(ReportContext* context, int blockTypes);
    const BlockInfo* ReportNext(ReportContext* context, int blockTypes = kBlockTypeAll);
    void ReportEnd(ReportContext* context);
    bool ReportHeap(ReportFunction function, void* context, int blockTypes);

    void TraceAllocatedMemory(TraceFunction function = nullptr, void* context = nullptr,
                              int blockTypes = kBlockTypeAllocated);
    size_t DescribeNode(const Node* node, char* buffer, size_t capacity, bool endRecord) const;
    size_t DescribeData(uintptr_t address, char* buffer, size_t capacity);
    void AssertionFailure(const char* expression, int errorId, const char* description, const void* data,
                          const void* extra);
    static void AssertionFailureFunctionDefault(const AssertionFailureInfo* info, void* context);
    void DoFailureNotification(const Node* node, const char* text);

    const CoreBlock* GetCoreListHead() const { return &mCoreListHead; }
    const Node* GetBin(size_t index) const { return &mBins[index]; }
    const HashTable& GetMap() const { return mMap; }
    // min(7, max(0, floor(log2 size) - 6)).
    static size_t GetBinIndex(size_t size) {
        // Without branches: sizes arrive in no predictable order.
        const int log = 63 - __builtin_clzll(size | 64);
        return static_cast<size_t>(std::min(log, 13) - 6);
    }

private:
    friend class HashTable;

    Node* AllocateNode();
    void FreeNode(Node* node);
    void LinkFree(Node* node);
    void UnlinkFree(Node* node);
    static size_t GetSubBinIndex(size_t size) {
        // Both forms computed and one chosen, without a branch on the size.
        const int log = 63 - __builtin_clzll(size | 256);
        const size_t large = 16 + size_t(log - 8) * 32 + ((size >> (log - 5)) & 31);
        const size_t small = size_t(0) - static_cast<size_t>(size < 256);
        return ((size / 16) & small) | (large & ~small);
    }
    bool IsBinHead(const Node* node) const {
        return reinterpret_cast<uintptr_t>(node) >= reinterpret_cast<uintptr_t>(&mBins[0]) &&
               reinterpret_cast<uintptr_t>(node) < reinterpret_cast<uintptr_t>(&mBins[kBinCount]);
    }
    // The first node of the next non-empty range above the given one, or null.
    Node* NextSubBinHead(size_t index) const;
    void InsertAfter(Node* node, Node* after);
    void UnlinkChain(Node* node);
    Node* FindLow(size_t size) const;
    Node* FindHigh(size_t size) const;
    Node* FindExact(size_t size, size_t alignment, size_t offset) const;
    // Keeps [user, user + size) of a free node allocated; free parts above and below of at least the minimum
    // split size become nodes of their own.
    // Allocates [user, user + size) of a free node and answers the node that now describes the block.
    Node* TakeNode(Node* node, uintptr_t user, size_t size);
    void ResizeFree(Node* node, size_t size);
    void ReleaseNode(Node* node);
    bool CallMallocFailureFunction(size_t requested, size_t searched);
    uintptr_t MallocInternal(size_t size, int flags, bool enterIntoMap, Node** taken);
    uintptr_t MallocAlignedInternal(size_t size, size_t alignment, size_t offset, int flags);
    CoreBlock* TakeCoreRecord();
    void ReleaseCore(CoreBlock* core);

    bool mbInitialized = false;
    bool mbDataPreview = false;
    bool mbOption5 = false;
    CoreBlock mCoreListHead{};
    CoreBlock mFirstCore{};
    HashTable mMap;
    Node mBins[kBinCount]{};
    Node* mSubBinHeads[kSubBinCount]{};
    uint64_t mSubBinBits[(kSubBinCount + 63) / 64]{};
    size_t mnMinSplitSize = kMinSplitSize;
    uintptr_t mnNullValue = 0;
    MemcpyFunction mpMemcpyFunction;
    MemsetFunction mpMemsetFunction;
    MemoryFillCheckFunction mpMemoryFillCheckFunction;
    LocalAllocationFunction mpLocalAllocationFunction = nullptr;
    LocalFreeFunction mpLocalFreeFunction = nullptr;
    void* mpLocalContext = nullptr;
    MallocFailureFunction mpMallocFailureFunction = nullptr;
    void* mpMallocFailureContext = nullptr;
    unsigned mnRetryLimit = 4;
    AssertionFailureFunction mpAssertionFailureFunction = AssertionFailureFunctionDefault;
    void* mpAssertionFailureContext = nullptr;
    TraceFunction mpTraceFunction = TraceFunctionDefault;
    void* mpTraceContext = nullptr;
    char mcFieldDelimiter = '\t';
    char mcRecordDelimiter = '\n';
    ZEMMutex* mpMutex = nullptr;
    alignas(16) unsigned char mMutexData[kZEMMutexStorageSize];
};

}  // namespace Allocator
}  // namespace Qel
