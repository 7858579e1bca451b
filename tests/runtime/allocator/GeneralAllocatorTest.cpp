// The general heap's sizes, bins, cores and options. The numbers follow from the 64-bit layout: 16-byte chunk
// alignment, a two-word header, 8 bytes of overhead per in-use chunk and a 32-byte minimum chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"

using Qel::Allocator::GeneralAllocator;
using Chunk = GeneralAllocator::Chunk;

namespace {

// Takes the data pointer a caller holds, steps back to the chunk header and reads the size there,
// overhead included.
size_t ChunkSizeOf(const void* p) {
    return GeneralAllocator::GetChunkSize(GeneralAllocator::GetChunkPtrFromDataPtr(p));
}

// The list is circular and its head is a sentinel that is not a core. In a heap without cores the
// head links to itself, so the loop ends at once with 0.
size_t CoreCount(GeneralAllocator& heap) {
    size_t n = 0;
    GeneralAllocator::CoreBlock* head = heap.GetCoreBlockList();
    for (auto* core = head->mpNextCoreBlock; core != head; core = core->mpNextCoreBlock) ++n;
    return n;
}

// New cores are linked directly behind the head. Call it only once a core exists; otherwise it
// reads the sentinel's own size.
size_t NewestCoreSize(GeneralAllocator& heap) {
    return heap.GetCoreBlockList()->mpNextCoreBlock->mnSize;
}

}  // namespace

TEST(GeneralAllocator, ChunkSizesForRequests) {
    struct Case {
        size_t request, chunk, usable;
    };
    // A chunk is the request plus 8, rounded up to 16 and at least 32; usable is the chunk less 8.
    // So 24 + 8 = 32 just fits, 25 + 8 = 33 goes to 48, and 1001 + 8 = 1009 goes to 1024.
    const Case cases[] = {{0, 32, 24},  {5, 32, 24},     {24, 32, 24},       {25, 48, 40},      {40, 48, 40},
                          {41, 64, 56}, {128, 144, 136}, {1000, 1008, 1000}, {1001, 1024, 1016}};
    GeneralAllocator heap;
    for (const Case& c : cases) {
        void* p = heap.Malloc(c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_EQ(ChunkSizeOf(p), c.chunk) << c.request;
        EXPECT_EQ(heap.GetUsableSize(p), c.usable) << c.request;
        EXPECT_EQ(heap.GetBlockSize(p), c.chunk);
    }
    // Null gives the largest size_t, not 0, so a caller comparing sizes has to rule out null
    // first.
    EXPECT_EQ(heap.GetUsableSize(nullptr), ~size_t(0));
}

TEST(GeneralAllocator, CoresObtainedOnDemandAndByAddCore) {
    GeneralAllocator heap;
    EXPECT_EQ(CoreCount(heap), 0u);
    // A new heap holds no memory. Its top is the initial top chunk until the first request brings
    // in a core.
    EXPECT_EQ(heap.GetTopChunk(), heap.GetInitialTopChunk());
    ASSERT_NE(heap.Malloc(100), nullptr);
    ASSERT_EQ(CoreCount(heap), 1u);
    // A request of 100 bytes still brings in a whole core of 4 MiB, the default increment.
    EXPECT_EQ(NewestCoreSize(heap), 0x400000u);

    // A size above the increment is kept and comes out 4096 bytes larger, whereas 5120 below is
    // raised to the full 4 MiB.
    GeneralAllocator big(nullptr, 16 * 1024 * 1024);
    EXPECT_EQ(NewestCoreSize(big), 16u * 1024 * 1024 + 4096);
    GeneralAllocator small(nullptr, 5120);
    EXPECT_EQ(NewestCoreSize(small), 0x400000u);
}

TEST(GeneralAllocator, FastBinsRecycleSmallBlocks) {
    GeneralAllocator heap(nullptr, 0x10000);
    void* p = heap.Malloc(128);
    // Keeps p from bordering the top chunk.
    void* guard = heap.Malloc(16);
    ASSERT_EQ(ChunkSizeOf(p), 144u);
    heap.Free(p);
    // Bins go by chunk size in steps of 16 starting at 32: 144 / 16 - 2 = 7.
    EXPECT_EQ(heap.GetFastBin(7), GeneralAllocator::GetChunkPtrFromDataPtr(p));
    EXPECT_EQ(heap.GetUsableSize(p), 136u);  // a fast-bin chunk counts as in use
    EXPECT_EQ(heap.Malloc(128), p);
    EXPECT_EQ(heap.GetFastBin(7), nullptr);
    heap.Free(guard);
    heap.Free(nullptr);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocator, ReallocShrinksInPlaceAndGrowsIntoTop) {
    GeneralAllocator heap(nullptr, 0x10000);
    // Realloc of null acts as Malloc: 200 + 8 = 208, already a multiple of 16.
    char* p = static_cast<char*>(heap.Realloc(nullptr, 200));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ChunkSizeOf(p), 208u);
    std::memset(p, 'x', 200);
    // 208 -> 192 is under a minimum chunk: the block stays as it is.
    EXPECT_EQ(heap.Realloc(p, 180), p);
    EXPECT_EQ(ChunkSizeOf(p), 208u);
    // 208 -> 176 leaves a 32-byte tail that is freed.
    EXPECT_EQ(heap.Realloc(p, 168), p);
    EXPECT_EQ(ChunkSizeOf(p), 176u);
    // The block borders the top chunk: growing keeps the pointer.
    char* q = static_cast<char*>(heap.Realloc(p, 5000));
    EXPECT_EQ(q, p);
    // Only the first 168 bytes are checked, because the shrink to 168 gave up the rest.
    for (int i = 0; i < 168; ++i) ASSERT_EQ(q[i], 'x');
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocator, ReallocMovesAndKeepsContents) {
    GeneralAllocator heap(nullptr, 0x10000);
    char* p = static_cast<char*>(heap.Malloc(100));
    // Occupies the memory right behind p, so growing has to move the block.
    void* blocker = heap.Malloc(100);
    // Each byte gets a different value, so a copy shifted by even one byte would show.
    for (int i = 0; i < 100; ++i) p[i] = static_cast<char>(i);
    char* q = static_cast<char*>(heap.Realloc(p, 1000));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(q[i], static_cast<char>(i));
    heap.Free(blocker);
    heap.Free(q);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocator, AlignedRequests) {
    GeneralAllocator heap(nullptr, 0x100000);
    // Up to the chunk alignment, an aligned request is a plain one.
    void* a = heap.MallocAligned(40, 16, 0, 0);
    EXPECT_EQ(ChunkSizeOf(a), 48u);
    // The effective values are what the heap really works with: an alignment is raised to a power
    // of two (48 to 64) and an offset to a multiple of 16 (8 to 16). With an offset, even an
    // alignment of 8 becomes 32.
    struct Case {
        size_t alignment, offset, effectiveAlignment, effectiveOffset;
    };
    const Case cases[] = {{64, 0, 64, 0},    {48, 0, 64, 0}, {4096, 0, 4096, 0}, {32, 16, 32, 16},
                          {128, 8, 128, 16}, {8, 8, 32, 16}, {256, 48, 256, 48}};
    for (const Case& c : cases) {
        for (size_t size : {1u, 100u, 5000u}) {
            char* p = static_cast<char*>(heap.MallocAligned(size, c.alignment, c.offset, 0));
            ASSERT_NE(p, nullptr);
            // It is the address plus the offset that is aligned, not the address. For 128/8 the
            // block therefore lies 16 bytes before a multiple of 128.
            EXPECT_EQ((reinterpret_cast<uintptr_t>(p) + c.effectiveOffset) % c.effectiveAlignment, 0u)
                << c.alignment << "/" << c.offset;
            EXPECT_GE(heap.GetUsableSize(p), size);
            // Fills all that was asked for. The blocks stay allocated, so a write into a
            // neighbour's header would be left for the full validation at the end.
            std::memset(p, 0x5A, size);
        }
    }
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocator, CallocClearsReusedBlocks) {
    GeneralAllocator heap(nullptr, 0x10000);
    // Chunks of 32 and 128 bytes go through the fast bins; those of 608 and 3008 are too large for
    // them.
    for (size_t size : {8u, 120u, 600u, 3000u}) {
        void* dirty = heap.Malloc(size);
        // Dirties the whole usable size, which for a request of 8 is 24 bytes. Calloc must clear
        // all of it, as the loop below checks.
        std::memset(dirty, 0xFF, heap.GetUsableSize(dirty));
        heap.Free(dirty);
        unsigned char* p = static_cast<unsigned char*>(heap.Calloc(1, size));
        // Getting the same block back is a precondition of the test: fresh memory might be zero
        // anyway and prove nothing.
        EXPECT_EQ(p, dirty);
        const size_t usable = heap.GetUsableSize(p);
        for (size_t i = 0; i < usable; ++i) ASSERT_EQ(p[i], 0) << size << " at " << i;
        heap.Free(p);
    }
}

TEST(GeneralAllocator, SizesThatWouldWrapFail) {
    GeneralAllocator heap(nullptr, 0x10000);
    const size_t max = ~size_t(0);
    // Adding the 8 bytes of overhead to the maximum wraps to 7, which would pass for a minimum
    // chunk. For max - 7 it wraps to exactly 0.
    EXPECT_EQ(heap.Malloc(max), nullptr);
    EXPECT_EQ(heap.Malloc(max - 7), nullptr);
    // Here adding the overhead does not wrap, but the size still lies beyond anything that can be
    // obtained.
    EXPECT_EQ(heap.Malloc(max - 64), nullptr);
    EXPECT_EQ(heap.Malloc(size_t(1) << 62), nullptr);
    // 2^33 x 2^33 = 2^66 wraps to 0, so the product has to be checked before it is used as a size.
    EXPECT_EQ(heap.Calloc(size_t(1) << 33, size_t(1) << 33), nullptr);
    EXPECT_EQ(heap.Calloc(max, 2), nullptr);
    EXPECT_EQ(heap.MallocAligned(max - 100, 64, 0), nullptr);
    EXPECT_EQ(heap.MallocAligned(100, 64, max - 10), nullptr);
    EXPECT_EQ(heap.MallocAligned(100, size_t(1) << 63, 0), nullptr);
    // Each size alone becomes a chunk of 2^63 + 16 without wrapping, but the two together wrap to
    // 32. The running total needs a check as well.
    size_t sizes[2] = {max / 2, max / 2};
    EXPECT_EQ(heap.MallocMultiple(2, sizes, nullptr), nullptr);
    char* p = static_cast<char*>(heap.Malloc(10));
    std::strcpy(p, "intact");
    // max - 3 plus 8 wraps to 4. A failed Realloc must leave the old block allocated and its
    // contents untouched.
    EXPECT_EQ(heap.Realloc(p, max - 3), nullptr);
    EXPECT_STREQ(p, "intact");
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocator, SecondCoreIsTrimmedFirstCoreIsKept) {
    GeneralAllocator heap;
    void* first = heap.Malloc(0x300000);  // in the first, 4 MiB core
    ASSERT_EQ(CoreCount(heap), 1u);
    void* second = heap.Malloc(0x300000);  // does not fit: a second core
    ASSERT_EQ(CoreCount(heap), 2u);
    EXPECT_TRUE(heap.GetHighFence() == nullptr);  // the split goes off with a second core
    // This leaves the second core entirely free, so it is given back at once, without a call to
    // TrimCore.
    heap.Free(second);
    EXPECT_EQ(CoreCount(heap), 1u);
    // The first core stays even when nothing in it is in use, and TrimCore has nothing to release
    // either.
    heap.Free(first);
    EXPECT_EQ(CoreCount(heap), 1u);
    EXPECT_EQ(heap.TrimCore(0), 0u);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    EXPECT_NE(heap.Malloc(64), nullptr);
}

namespace {
// Counts the calls of both failure functions in this file, so a test resets it before each
// measured request.
unsigned gFailureCalls = 0;
// Asks for another attempt without providing memory, so only the heap's own limit can end the
// loop.
bool AlwaysRetry(GeneralAllocator*, size_t, size_t, void*) {
    ++gFailureCalls;
    return true;
}
}  // namespace

TEST(GeneralAllocator, FailureFunctionIsCalledUpToTheRetryLimit) {
    GeneralAllocator heap(nullptr, 0x10000);
    // With system allocation off, the 64 KiB heap has no way to reach 8 MiB, and every attempt
    // fails.
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    heap.SetMallocFailureFunction(AlwaysRetry, nullptr);
    gFailureCalls = 0;
    EXPECT_EQ(heap.Malloc(0x800000), nullptr);
    EXPECT_EQ(gFailureCalls, 255u);
    heap.SetOption(GeneralAllocator::kOptionMaxMallocFailureCount, 3);
    gFailureCalls = 0;
    EXPECT_EQ(heap.Malloc(0x800000), nullptr);
    // A limit of 3 leads to 2 calls: the option is not the number of calls itself.
    EXPECT_EQ(gFailureCalls, 2u);
}

namespace {
// Passes on AddCore's result, so the heap tries again only if memory was really added.
bool AddMemory(GeneralAllocator* heap, size_t size, size_t, void*) {
    ++gFailureCalls;
    return heap->AddCore(nullptr, size);  // the lock is free again here and may be retaken
}
}  // namespace

TEST(GeneralAllocator, FailureFunctionMayAddACore) {
    GeneralAllocator heap(nullptr, 0x10000);
    // This stops the heap from fetching cores by itself. An explicit AddCore with a null address
    // still obtains one, which is what the callback relies on.
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    heap.SetMallocFailureFunction(AddMemory, nullptr);
    gFailureCalls = 0;
    void* p = heap.Malloc(0x800000);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(gFailureCalls, 1u);
    heap.Free(p);
}

TEST(GeneralAllocator, Options) {
    GeneralAllocator heap(nullptr, 0x10000);
    // The default data limit of 128 gives 128 + 8 = 136, rounded up to 144. The cap of 160 gives
    // 168, rounded up to 176.
    EXPECT_EQ(heap.GetFastBinChunkSizeMax(), 144u);
    heap.SetOption(GeneralAllocator::kOptionMaxFastBinRequestSize, 1000);
    EXPECT_EQ(heap.GetFastBinChunkSizeMax(), 176u);  // data size capped at 160
    void* p = heap.Malloc(160);
    heap.Free(p);
    // The largest chunk the cap admits lands in the last bin used: 176 / 16 - 2 = 9.
    EXPECT_EQ(heap.GetFastBin(9), GeneralAllocator::GetChunkPtrFromDataPtr(p));
    heap.SetOption(GeneralAllocator::kOptionMaxFastBinRequestSize, 0);
    EXPECT_EQ(heap.GetFastBin(9), nullptr);  // consolidated first
    void* q = heap.Malloc(16);
    heap.Free(q);
    // With the limit at 0 not even a minimum chunk of 32 bytes, which would belong in bin 0, is
    // kept there.
    EXPECT_EQ(heap.GetFastBin(0), nullptr);

    struct Increment {
        int64_t value;
        size_t expected;
    };
    // Increments are rounded up to a multiple of 4096, and 0 selects the default of 4 MiB. A new
    // heap is needed per case, since the increment only matters when a core is fetched.
    for (const Increment& c : {Increment{1000, 4096}, Increment{5000, 8192}, Increment{0, 0x400000}}) {
        GeneralAllocator h;
        h.SetOption(GeneralAllocator::kOptionCoreIncrementSize, c.value);
        ASSERT_NE(h.Malloc(1), nullptr);
        EXPECT_EQ(NewestCoreSize(h), c.expected) << c.value;
    }
}

TEST(GeneralAllocator, HandedInCores) {
    // Static, so the memory outlives the heap that is using it.
    alignas(16) static unsigned char memory[10000];
    GeneralAllocator heap;
    // Too small to be a core, and below it null with size 0 offers no memory at all. Both are
    // refused and leave the heap without a core.
    EXPECT_FALSE(heap.AddCore(memory, 127));
    EXPECT_FALSE(heap.AddCore(nullptr, 0));
    ASSERT_TRUE(heap.AddCore(memory, 10000));
    // A handed-in core is cut down to a multiple of 4096: of 10000 bytes 8192 are used and the
    // last 1808 are not.
    EXPECT_EQ(NewestCoreSize(heap), 8192u);
    // From here on, a block can only come from the array, which makes the range checks below
    // meaningful.
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    void* p = heap.Malloc(1000);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(static_cast<unsigned char*>(p), memory);
    EXPECT_LT(static_cast<unsigned char*>(p), memory + 8192);
    EXPECT_EQ(heap.Malloc(9000), nullptr);
    EXPECT_EQ(heap.ValidateAddress(p, -1), p);
    EXPECT_EQ(heap.ValidateAddress(p, 1), p);
    // At level 0 an address inside a block is traced back to the block's start. Level 1 accepts
    // nothing but the exact pointer that was handed out.
    EXPECT_EQ(heap.ValidateAddress(static_cast<char*>(p) + 10, 0), p);
    EXPECT_EQ(heap.ValidateAddress(static_cast<char*>(p) + 10, 1), nullptr);
    int outside;
    EXPECT_EQ(heap.ValidateAddress(&outside, -1), nullptr);
    heap.Free(p);
    EXPECT_EQ(heap.ValidateAddress(p, 1), nullptr);  // no longer a live block
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

namespace {
size_t gReleased = 0;
// Has to match how the test got its cores, which is std::malloc.
size_t ReleaseCore(GeneralAllocator*, void* core, size_t, void*) {
    ++gReleased;
    std::free(core);
    return 0;
}
}  // namespace

TEST(GeneralAllocator, ShutdownReleasesCoresThatMayBeReleased) {
    gReleased = 0;
    {
        GeneralAllocator heap;
        // The third argument says whether the heap may release the core. Both cores carry the same
        // release function, so this flag alone decides which of them reaches it.
        heap.AddCore(std::malloc(0x10000), 0x10000, true, false, ReleaseCore, nullptr);
        void* kept = std::malloc(0x10000);
        heap.AddCore(kept, 0x10000, false, false, ReleaseCore, nullptr);
        ASSERT_NE(heap.Malloc(100), nullptr);
        heap.Shutdown();
        EXPECT_EQ(gReleased, 1u);
        // The core the heap may not release still belongs to the test. It can be freed only after
        // Shutdown, when the heap has let go of it.
        std::free(kept);
        // A heap after Shutdown starts afresh when used again.
        void* p = heap.Malloc(100);
        EXPECT_NE(p, nullptr);
        EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    }
}

TEST(GeneralAllocator, HighRequestsComeFromTheUpperHalf) {
    GeneralAllocator heap(nullptr, 0x100000);
    char* low = static_cast<char*>(heap.Malloc(100));
    char* high = static_cast<char*>(heap.Malloc(100, GeneralAllocator::kAllocationFlagHigh));
    ASSERT_NE(high, nullptr);
    // The heap is 1 MiB, so a distance above 0x80000 is more than half of it: the two blocks
    // cannot be neighbours.
    EXPECT_GT(high - low, 0x80000);
    EXPECT_TRUE(heap.IsAddressHigh(high));
    EXPECT_FALSE(heap.IsAddressHigh(low));
    heap.Free(high);
    heap.Free(low);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocator, MallocMultipleCarvesIndependentBlocks) {
    GeneralAllocator heap(nullptr, 0x10000);
    const size_t sizes[3] = {10, 20, 30};
    // With no result array passed in, the heap carves one from the same run of memory. Chunks are
    // 32, 32 and 48 bytes, as 30 + 8 = 38 rounds up to 48.
    void** array = heap.MallocMultiple(3, sizes, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(heap.GetUsableSize(array[0]), 24u);
    EXPECT_EQ(heap.GetUsableSize(array[1]), 24u);
    EXPECT_EQ(heap.GetUsableSize(array[2]), 40u);
    EXPECT_EQ(static_cast<char*>(array[1]) - static_cast<char*>(array[0]), 32);
    EXPECT_EQ(static_cast<char*>(array[2]) - static_cast<char*>(array[1]), 32);
    EXPECT_EQ(reinterpret_cast<char*>(array) - static_cast<char*>(array[2]), 48);  // the array is a 4th block
    // The pointers are copied out because the array holding them is a block too and is freed
    // before two of the others.
    void* blocks[3] = {array[0], array[1], array[2]};
    // Writing every usable byte would damage the next header if the carved blocks overlapped.
    for (void* b : blocks) std::memset(b, 1, heap.GetUsableSize(b));
    heap.Free(blocks[1]);
    heap.Free(array);
    heap.Free(blocks[0]);
    heap.Free(blocks[2]);
    void* results[4];
    // With an array from the caller, that same array is returned and must not be freed. Each 50 +
    // 8 = 58 rounds up to 64, leaving 56 usable.
    EXPECT_EQ(heap.MallocMultiple(4, size_t(50), results), results);
    for (void* r : results) EXPECT_EQ(heap.GetUsableSize(r), 56u);
    // A count of 0 is not a failure: the caller's array comes back, not null.
    EXPECT_EQ(heap.MallocMultiple(0, size_t(50), results), results);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(GeneralAllocator, LargestFreeBlockAndInterface) {
    GeneralAllocator heap(nullptr, 0x10000);
    EXPECT_EQ(heap.AsInterface(0x34AB224B), &heap);
    EXPECT_EQ(heap.AsInterface(0x8843221A), nullptr);
    const size_t before = heap.GetLargestFreeBlock(false);
    // With nothing allocated yet, all the free memory is the top chunk.
    EXPECT_EQ(before, GeneralAllocator::GetChunkSize(heap.GetTopChunk()));
    void* p = heap.Malloc(5000);
    // Separates p from the top chunk, so that freeing p leaves a free block of its own, 5000 + 8 =
    // 5008 bytes.
    ASSERT_NE(heap.Malloc(10), nullptr);
    heap.Free(p);
    EXPECT_GE(heap.GetLargestFreeBlock(true), 5008u);
}

TEST(GeneralAllocator, OperationCounter) {
    GeneralAllocator heap(nullptr, 0x10000);
    void* p = heap.Malloc(1);
    p = heap.Realloc(p, 100);
    heap.Free(heap.Calloc(2, 2));
    heap.Free(heap.MallocAligned(10, 64));
    heap.Free(p);
    // Malloc, Realloc, Calloc, MallocAligned and three Frees make 7. A Realloc counts once,
    // whatever it does inside.
    EXPECT_EQ(heap.GetOperationCount(), 7u);
}
