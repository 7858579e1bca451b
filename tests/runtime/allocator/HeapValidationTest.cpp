// Validation, reports, snapshots and chunk descriptions of the general heap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"

using Qel::Allocator::GeneralAllocator;
using Chunk = GeneralAllocator::Chunk;

// Checks that a heap notices damage to its own bookkeeping and describes its blocks correctly. The
// validation tests build a small private heap, confirm that it is sound, alter one header field,
// link, counter or option by hand and expect ValidateHeap to fail or CheckState to return the
// number of faults. Fields damaged by hand get their old value back before the heap is used again
// or destroyed. The report tests walk the same chunks through snapshots, callbacks and text. The
// init callbacks are the one state shared between heaps, so the test that registers them also
// removes them.
TEST(GeneralAllocatorValidation, HeapWithoutCoreIsSound) {
    // Nothing is allocated here, so both levels must cope with a heap that has no core to walk.
    GeneralAllocator heap;
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelDetail));
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

// A flipped bit in a size word must be found, whichever chunk it hits.
TEST(GeneralAllocatorValidation, CorruptedSizeWordIsDetected) {
    // Bit 0 is the special case: it stands for the in-use flag, not for part of the size, and
    // selects a different chunk to damage below.
    struct Case {
        const char* what;
        size_t bit;
        bool freeVictim;
    };
    const Case cases[] = {{"in-use chunk, size bit 5", 5, false},
                          {"in-use chunk, size bit 9", 9, false},
                          {"free chunk, size bit 4", 4, true},
                          {"free chunk, size bit 12", 12, true},
                          {"in-use chunk, in-use flag", 0, false}};
    for (const Case& c : cases) {
        GeneralAllocator heap(nullptr, 0x10000);
        std::vector<void*> blocks;
        // The sizes run from 200 to 504 in steps of 16, so the victim, block 10, is a 360-byte
        // request with live neighbours on both sides. Freeing it cannot merge it with another free
        // chunk.
        for (int i = 0; i < 20; ++i) blocks.push_back(heap.Malloc(200 + i * 16));
        void* victim = blocks[10];
        if (c.freeVictim) {
            heap.Free(victim);
            ASSERT_NE(heap.Malloc(5000), nullptr);  // sorts the freed chunk into its bin
        }
        ASSERT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull)) << c.what;
        // A chunk's in-use flag is kept in the size word of the chunk after it. To flip the flag
        // of block 10, the test therefore changes the header of block 11.
        Chunk* chunk = GeneralAllocator::GetChunkPtrFromDataPtr(c.bit == 0 ? blocks[11] : victim);
        const size_t saved = chunk->mnSize;
        chunk->mnSize ^= size_t(1) << c.bit;
        // This is an EXPECT so that the restore below runs even when the check fails; an ASSERT
        // would leave the test and destroy the heap with the damaged word still in place.
        EXPECT_FALSE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull)) << c.what;
        chunk->mnSize = saved;
        EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull)) << c.what;
    }
}

// Every single-bit flip of a size word, in any of several chunks, is found, and validating the damaged heap
// never reads outside the heap's cores.
TEST(GeneralAllocatorValidation, EverySizeBitFlipIsDetected) {
    GeneralAllocator heap(nullptr, 0x10000);
    std::vector<void*> blocks;
    // Requests cycle through 1, 301, 601, 901, 1201, 1501 and 1801 bytes, which spreads the chunks
    // over different size ranges.
    for (int i = 0; i < 40; ++i) blocks.push_back(heap.Malloc(static_cast<size_t>(i % 7) * 300 + 1));
    // Three live blocks stay between any two freed ones, so no freed chunks merge and each header
    // stays where its block pointer says.
    for (int i = 0; i < 40; i += 4) heap.Free(blocks[static_cast<size_t>(i)]);
    ASSERT_NE(heap.Malloc(9000), nullptr);
    ASSERT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    // The victims are 1, 4, 7 and so on up to 37. Blocks 4, 16 and 28 are among the freed ones, so
    // the sweep covers free chunks as well as used ones.
    for (int victim = 1; victim < 40; victim += 3) {
        Chunk* chunk = GeneralAllocator::GetChunkPtrFromDataPtr(blocks[static_cast<size_t>(victim)]);
        // Chunk sizes are multiples of 16, so bit 4 is the lowest one that changes a size. High
        // bits give sizes far larger than the heap, which the validator must reject without
        // following them.
        for (size_t bit = 4; bit < 62; ++bit) {
            const size_t saved = chunk->mnSize;
            chunk->mnSize ^= size_t(1) << bit;
            EXPECT_FALSE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull))
                << "block " << victim << " bit " << bit;
            chunk->mnSize = saved;
        }
    }
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocatorValidation, BrokenBinLinkIsDetected) {
    GeneralAllocator heap(nullptr, 0x10000);
    void* a = heap.Malloc(300);
    // The blocks allocated after a and after b stay in use. They keep the two chunks from merging
    // with each other or with the top when freed, so both remain separate list entries.
    ASSERT_NE(heap.Malloc(300), nullptr);
    void* b = heap.Malloc(300);
    ASSERT_NE(heap.Malloc(300), nullptr);
    heap.Free(a);
    heap.Free(b);
    ASSERT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelDetail));
    Chunk* chunk = GeneralAllocator::GetChunkPtrFromDataPtr(a);
    Chunk* saved = chunk->mpNextChunk;
    // The chunk now names itself as its successor, so a list walk that trusted the link would
    // never get past it.
    chunk->mpNextChunk = chunk;
    EXPECT_FALSE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelDetail));
    chunk->mpNextChunk = saved;
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelDetail));
}

TEST(GeneralAllocatorValidation, FastBinLimitAboveItsMaximumCounts) {
    GeneralAllocator heap(nullptr, 0x10000);
    ASSERT_NE(heap.Malloc(10), nullptr);
    EXPECT_EQ(heap.CheckState(GeneralAllocator::kHeapValidationLevelBasic), 0);
    // SetOption stores 160 without clamping it, and even the basic level compares the limit with
    // its maximum: the count goes from 0 to 1.
    heap.SetOption(GeneralAllocator::kOptionMaxFastBinRequestSize, 160);
    EXPECT_EQ(heap.CheckState(GeneralAllocator::kHeapValidationLevelBasic), 1);
}

// The detailed checks count a small bin that has a skip link (its skip-link words are the next header's unused
// ones) and a mapped-chunk count that is negative or above the option-10 value.
TEST(GeneralAllocatorValidation, SmallBinSkipLinksAndTheMappedCountAreCounted) {
    // Inherits the constructors and makes the mapped-chunk counter public, so the test can set it
    // without making real mappings.
    struct Heap : GeneralAllocator {
        using GeneralAllocator::GeneralAllocator;
        using GeneralAllocator::mnMMapCount;
    };
    Heap heap(nullptr, 0x10000);
    ASSERT_NE(heap.Malloc(100), nullptr);
    const int detail = GeneralAllocator::kHeapValidationLevelDetail;
    ASSERT_EQ(heap.CheckState(detail), 0);
    for (size_t bin : {size_t(1), size_t(10), size_t(63)}) {
        SCOPED_TRACE(bin);
        Chunk* header = heap.GetBin(bin);
        // One link is set at a time, so each must count by itself. Pointing it at the header keeps
        // it a valid address, and the reset to null lets the next case start from zero faults.
        for (Chunk** link : {&header->mpLargerChunk, &header->mpSmallerChunk}) {
            *link = header;
            EXPECT_EQ(heap.CheckState(detail), 1);
            *link = nullptr;
        }
    }
    ASSERT_EQ(heap.CheckState(detail), 0);
    // With the option and the counter both 0, the count equals the limit, which is allowed; only a
    // count above it is a fault.
    heap.SetOption(GeneralAllocator::kOptionMaxMemoryLimit, 0);
    EXPECT_EQ(heap.CheckState(detail), 0);
    heap.mnMMapCount = 1;  // above the option's 0
    EXPECT_EQ(heap.CheckState(detail), 1);
    // All bits set reads as -1 when signed and as the largest value when unsigned, so the two
    // checks each count one fault.
    heap.mnMMapCount = size_t(-1);  // negative, and above as well
    EXPECT_EQ(heap.CheckState(detail), 2);
    heap.mnMMapCount = 0;
    EXPECT_EQ(heap.CheckState(GeneralAllocator::kHeapValidationLevelBasic), 0);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocatorReport, StoredSnapshotListsCoreAndBlocksInAddressOrder) {
    GeneralAllocator heap(nullptr, 0x10000);
    void* a = heap.Malloc(100);
    void* b = heap.Malloc(2000);
    const int types = GeneralAllocator::kBlockTypeAllocated | GeneralAllocator::kBlockTypeCore;
    void* snapshot = heap.TakeSnapshot(types, true);
    ASSERT_NE(snapshot, nullptr);
    std::vector<GeneralAllocator::BlockInfo> seen;
    void* report = heap.ReportBegin(snapshot, types, true);
    // For a stored snapshot, ReportBegin returns the snapshot itself, so the walk reads the stored
    // entries. ReportEnd does not release it; the caller still has to call FreeSnapshot.
    ASSERT_EQ(report, snapshot);
    while (const GeneralAllocator::BlockInfo* info = heap.ReportNext(report, GeneralAllocator::kBlockTypeAll))
        seen.push_back(*info);
    heap.ReportEnd(report);
    // The three entries are the core, a and b. Asking ReportNext for all types adds no free
    // chunks, because the snapshot was taken without them, and the snapshot's own storage is not
    // listed.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].mBlockType, GeneralAllocator::kBlockTypeCore);
    EXPECT_EQ(seen[1].mpData, a);
    EXPECT_EQ(seen[2].mpData, b);
    EXPECT_EQ(seen[2].mnDataSize, heap.GetUsableSize(b));
    heap.FreeSnapshot(snapshot);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocatorReport, LiveWalkAndCallbacks) {
    GeneralAllocator heap(nullptr, 0x10000);
    void* a = heap.Malloc(100);
    void* freed = heap.Malloc(3000);
    // This block separates the 3000-byte one from the top chunk, so freeing that one leaves a
    // second free chunk to count.
    void* c = heap.Malloc(100);
    heap.Free(freed);
    struct Count {
        int allocated = 0, free = 0;
    } count;
    EXPECT_TRUE(heap.ReportHeap(
        [](const GeneralAllocator::BlockInfo* info, void* context) {
            auto* n = static_cast<Count*>(context);
            if (info->mBlockType == GeneralAllocator::kBlockTypeAllocated) ++n->allocated;
            if (info->mBlockType == GeneralAllocator::kBlockTypeFree) ++n->free;
            return true;
        },
        &count, GeneralAllocator::kBlockTypeAllocated | GeneralAllocator::kBlockTypeFree, false));
    EXPECT_EQ(count.allocated, 2);
    EXPECT_GE(count.free, 2);  // the freed block and the top chunk
    EXPECT_FALSE(heap.ReportHeap(nullptr, nullptr, GeneralAllocator::kBlockTypeAll, false));
    unsigned char bogus[128] = {};
    // A buffer that ReportBegin did not set up yields no block.
    EXPECT_EQ(heap.ReportNext(bogus), nullptr);
    heap.Free(a);
    heap.Free(c);
}

TEST(GeneralAllocatorReport, DescribeChunkFieldsDependOnCapacity) {
    GeneralAllocator heap(nullptr, 0x10000);
    char* p = static_cast<char*>(heap.Malloc(40));
    // Filling the whole usable size gives the bytes behind the short string a known value, 0x71,
    // which the last check looks for after the free.
    std::memset(p, 'q', heap.GetUsableSize(p));  // the preview shows the block's bytes
    std::strcpy(p, "AB\"z");
    void* spacer = heap.Malloc(40);
    const Chunk* chunk = GeneralAllocator::GetChunkPtrFromDataPtr(p);
    char text[400];
    // A capacity of 30 has room for the address field but not for the size field, which is left
    // out. The return value is the length of the text written.
    size_t n = heap.DescribeChunk(chunk, text, 30, false);
    EXPECT_EQ(std::string(text, n).rfind("addr: 0x", 0), 0u);
    EXPECT_EQ(std::string(text).find("size:"), std::string::npos);
    EXPECT_EQ(n, strlen(text));
    // The data field needs more than 265 characters left after the address and size fields.
    n = heap.DescribeChunk(chunk, text, 300, false);
    EXPECT_EQ(std::string(text, n).find("data:"), std::string::npos);
    n = heap.DescribeChunk(chunk, text, 400, true);
    const std::string full(text, n);
    // The size appears in decimal and then in hexadecimal: 32 is 20 in hex.
    EXPECT_NE(full.find("\tsize:         32 (      20)\t"), std::string::npos) << full;
    EXPECT_NE(full.find("data: 41 42 22 7a 00"), std::string::npos) << full;
    // The quote and the terminating zero both appear as dots in the character column.
    EXPECT_NE(full.find("AB.z."), std::string::npos) << full;
    EXPECT_EQ(full.back(), '\n');
    EXPECT_EQ(full.find("\t \t"), std::string::npos);  // not a free chunk
    heap.Free(p);
    ASSERT_NE(heap.Malloc(3000),
              nullptr);  // the freed chunk goes to its bin; it is no fast-bin chunk (40 bytes would be)
    // With the limit at 0, a chunk this small no longer counts as a fast-bin chunk and is
    // described as an ordinary free one.
    heap.SetOption(GeneralAllocator::kOptionMaxFastBinRequestSize, 0);
    n = heap.DescribeChunk(chunk, text, 400, false);
    const std::string freed(text, n);
    EXPECT_NE(freed.find("\t \t"), std::string::npos) << freed;
    // A free chunk is previewed like a used one: its bin links, then the bytes left from its use.
    EXPECT_NE(freed.find(" 71 71"), std::string::npos) << freed;
    heap.Free(spacer);
}

namespace {
// Global because both callbacks ignore their context argument; the test clears it before each
// phase.
std::vector<std::string> gCalls;
void First(GeneralAllocator*, bool init, void*) {
    gCalls.push_back(init ? "first+" : "first-");
}
void Second(GeneralAllocator*, bool init, void*) {
    gCalls.push_back(init ? "second+" : "second-");
}
}  // namespace

TEST(GeneralAllocatorReport, InitCallbacksInOrder) {
    GeneralAllocator::InitCallbackNode a = {First, nullptr, nullptr};
    GeneralAllocator::InitCallbackNode b = {Second, nullptr, nullptr};
    // Registration is static and affects heaps constructed from now on, whichever test makes them.
    // The nodes are locals, so they must be taken out again before the test returns.
    GeneralAllocator::SetInitCallback(&a, true);
    GeneralAllocator::SetInitCallback(&b, true);
    gCalls.clear();
    {
        GeneralAllocator heap;
        EXPECT_EQ(gCalls, (std::vector<std::string>{"first+", "second+"}));
        heap.Shutdown();
        EXPECT_EQ(gCalls.size(), 4u);
        // Shutdown calls the callbacks in the order of registration, not in reverse.
        EXPECT_EQ(gCalls[2], "first-");
    }
    EXPECT_EQ(gCalls.size(), 4u);  // the destructor's Shutdown finds the callbacks told already
    GeneralAllocator::SetInitCallback(&a, false);
    GeneralAllocator::SetInitCallback(&b, false);
    gCalls.clear();
    GeneralAllocator heap;
    EXPECT_TRUE(gCalls.empty());
}

TEST(GeneralAllocatorReport, TraceAllocatedMemoryWritesOneLinePerBlock) {
    GeneralAllocator heap(nullptr, 0x10000);
    // Both blocks are filled so that a trace line showing their contents reads initialised bytes.
    std::memset(heap.Malloc(100), 1, 100);
    std::memset(heap.Malloc(200), 2, 200);
    std::vector<std::string> lines;
    heap.TraceAllocatedMemory(
        [](const char* text, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
        &lines);
    // Only allocated blocks get a line; the free top chunk does not. The ASSERT guards the access
    // to the first line below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("addr: 0x", 0), 0u);
}
