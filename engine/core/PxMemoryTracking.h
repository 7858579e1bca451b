#pragma once
// The engine's tagged memory entry points. They pass straight through to the C library; the tag is ignored.
//
// The class also holds a debugging allocator that the entry points never call: tracked blocks with a record of
// their allocation, guard words before and after the caller's bytes, fill patterns for new and freed memory,
// corruption scans and readable reports. A tracked block, from the address the C library returns:
//   0   record address                      (64-bit)
//   8   record address ^ m_XORPatterns[0]   (64-bit)
//   16  record address ^ m_XORPatterns[1]   (64-bit)
//   24  "HeAdHeAd"                          (64-bit tag)
//   32  the caller's bytes                  (16-byte aligned, as the C library's blocks are)
//   32 + size  "TaIl"                       (4 bytes)

#include <cstddef>
#include <cstdint>

namespace pellix {

enum MemoryTrackingOption : int32_t {
    MemoryTrackingOption_DisableWarnings = 2,
    MemoryTrackingOption_DisableRecoverableErrors = 3,
    MemoryTrackingOption_DisableNewMemoryFill = 4,
    MemoryTrackingOption_DisableFreedMemoryFill = 5,
    MemoryTrackingOption_DisableUnusedMemoryWarnings = 6,
    MemoryTrackingOption_Count = 8,
};

class PxMemoryTracking {
public:
    // Allocation flags of a record.
    static constexpr uint16_t kFlagNew = 2;
    static constexpr uint16_t kFlagArray = 4;  // with kFlagNew: made by new[]
    static constexpr uint16_t kFlagLive = 8;
    static constexpr uint16_t kFlagReportOnDelete = 16;

    static constexpr size_t kHeadSize = 32;
    static constexpr size_t kTailSize = 4;
    static constexpr size_t kOverhead = kHeadSize + kTailSize;
    static constexpr uint32_t kRecordsPerTable = 4096;
    static constexpr uint64_t kHeadTag = 0x6441654864416548ull;   // "HeAdHeAd"
    static constexpr uint32_t kTailTag = 0x6C496154u;             // "TaIl"
    static constexpr uint32_t kNewMemoryPattern = 0x2157654Eu;    // "NeW!"
    static constexpr uint32_t kFreedMemoryPattern = 0x65457246u;  // "FrEe"

    struct MallocRecord {
        uint8_t* block;
        size_t blockSize;  // the caller's size + kOverhead
        void* stack[8];
        uint16_t stackDepth;
        uint16_t flags;
    };

    struct MallocRecordHeadSentinel {
        uint64_t record;
        uint64_t check0;
        uint64_t check1;
        uint64_t tag;
    };
    static_assert(sizeof(MallocRecordHeadSentinel) == kHeadSize, "the head guard fills the head");

    // The entry points the engine uses.
    static void* malloc(size_t size, uint32_t tag);
    static void* calloc(size_t count, size_t size);
    static void* realloc(void* pointer, size_t size);
    static void free(void* pointer, uint32_t tag);
    // The entry points keep no options.
    static void setOption(int32_t option, bool on);
    // Stack capture and the heap-wide reports have nothing to work on here.
    static void scanHeap() {}
    static void printHeapInfo() {}
    static void ignoreCurrentAllocations() {}
    static void printLeaks(int32_t count);
    static void printBlockInfo(const void* pointer);
    static void breakOnDeleteOfPointer(const void* pointer);
    static void printCurrentStackTrace() {}
    static void recordStackTrace(void** frames, uint32_t maximum, uint16_t* depth);
    static void printStackTrace(void* const* frames, uint32_t depth);

    // The debugging allocator.
    // A live record with a guarded block for size bytes, filled with the new-memory pattern; null when the C
    // library has no memory.
    static MallocRecord* allocMemory(size_t size);
    static void* userPointer(const MallocRecord* record) { return record->block + kHeadSize; }
    // Resizes a tracked block, keeping its guards and fill patterns. A pointer the tracker does not know is
    // reported and handed to the C library. When the C library cannot resize, null and the block as it was.
    static void* reallocUserPtr(void* pointer, size_t size);
    // Checks, fills with the freed-memory pattern and frees the block, and releases the record.
    static void deleteMallocRecord(MallocRecord* record);
    // The record of a caller's pointer; with a range scan also of a pointer inside a block (with a warning).
    static MallocRecord* findRecordMatchingUserPointer(const void* pointer, bool rangeScan);
    static bool testHeadSentinel(const MallocRecordHeadSentinel* guard);
    static void writeHeadSentinel(MallocRecordHeadSentinel* guard, MallocRecord* record);
    static void writeTailSentinel(MallocRecord* record);
    // Repairs and reports stomped guards.
    static void checkMallocRecord(MallocRecord* record);
    static void checkMallocRecordUsed(MallocRecord* record);
    static void checkMallocRecordMallocFlags(MallocRecord*) {}  // Records carry no flags to check.
    static void checkMallocRecordDeleteBreak(MallocRecord* record);
    static void scanHeapForCorruption();
    static MallocRecord* newMallocRecord(bool isRetry);
    static void growMallocRecordTable();
    // Answers the record now in the freed place (the table's last one moved there), or null.
    static MallocRecord* freeMallocRecord(MallocRecord* record);
    static uint32_t getTotalAllocations() { return m_totalAllocations; }

    [[noreturn]] static void fatalError(const char* message);
    static void recoverableError(const char* message);
    static void warning(const char* message);
    static void printRecordStackTrace(const MallocRecord* record);
    static void printBlockInfoUnlocked(const void* pointer);

    // Lays the 4-byte pattern over the bytes as if it began at the first one.
    static void memFillWithPattern(void* address, uint32_t pattern, size_t length);
    static bool memMatchesPattern(const void* address, uint32_t pattern, size_t length);
    // True on a match; otherwise refills and answers false.
    static bool testAndResetMem(void* address, uint32_t pattern, size_t length);
    // The pattern as the aligned word holding address sees it.
    static uint32_t rotateWordToMatchPointer(uint32_t pattern, const void* address);

    static bool m_options[MemoryTrackingOption_Count];
    static const uint64_t m_XORPatterns[2];

private:
    struct MallocRecordTable {
        uint32_t capacity;
        uint32_t used;
        MallocRecord records[kRecordsPerTable];
    };
    static bool isRecord(const MallocRecord* record);

    static MallocRecordTable** m_mallocRecordTableStack;
    static uint32_t m_mallocRecordTableStackSize;
    static uint32_t m_mallocRecordTableStackCapacity;
    static uint32_t m_totalAllocations;
};

}  // namespace pellix
