// What the debug heap records and what it catches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/allocator/GeneralAllocatorDebug.h"

using Qel::Allocator::GeneralAllocator;
using Qel::Allocator::GeneralAllocatorDebug;
using Heap = GeneralAllocatorDebug;

namespace {

constexpr int kDetail = GeneralAllocator::kHeapValidationLevelDetail;
// The default flags have one bit for each kind of record, at the position of its id.
constexpr unsigned kGuardBit = 1u << Heap::kDebugDataIdGuard;

// A heap with one 4 MiB core and the guard switch on.
struct GuardedHeap : Heap {
    GuardedHeap() : Heap(nullptr, 0x400000) { SetDefaultDebugDataFlags(kGuardBit); }
};

uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Counts matching bytes instead of stopping at the first other one, so a failed check shows how
// many were right.
size_t CountBytes(const void* p, size_t n, unsigned char value) {
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) count += static_cast<const unsigned char*>(p)[i] == value;
    return count;
}

}  // namespace

// 100 requested + 25 guard (a quarter, at least 8) + 4 record header + 2 count = 131 bytes asked of the general
// heap: a 144-byte chunk with 136 usable bytes, so the guard runs 30 bytes from offset 100 to the record's id.
TEST(DebugHeap, GuardLayoutOfAHundredBytes) {
    GuardedHeap heap;
    unsigned char* p = static_cast<unsigned char*>(heap.Malloc(100));
    ASSERT_NE(p, nullptr);
    // The usable size is the 100 bytes asked for, not the 136 the chunk could hold; the rest
    // belongs to the guard and its record.
    EXPECT_EQ(heap.GetUsableSize(p), 100u);
    const GeneralAllocator::Chunk* chunk = GeneralAllocator::GetChunkPtrFromDataPtr(p);
    EXPECT_EQ(GeneralAllocator::GetChunkSize(chunk), 144u);
    EXPECT_EQ(heap.GetGuardSizeForBlock(100), 25u);
    EXPECT_EQ(CountBytes(p + 100, 30, 0xAB), 30u);
    uint16_t id, length, count;
    // Records are found from the end of the chunk: the count sits in the last two of the 136
    // usable bytes, at 134, and before it the guard's length at 132 and its id at 130. The guard
    // bytes themselves lie below that, from 100 to 129.
    std::memcpy(&id, p + 130, 2);
    std::memcpy(&length, p + 132, 2);
    std::memcpy(&count, p + 134, 2);
    EXPECT_EQ(id, Heap::kDebugDataIdGuard);
    EXPECT_EQ(length, 30u);
    // 30 guard bytes and the 4 of the record's header; the two bytes of the count itself are not
    // included.
    EXPECT_EQ(count, 34u);
    EXPECT_EQ(CountBytes(p, 100, 0xCD), 100u);  // new-memory fill
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    heap.Free(p);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

TEST(DebugHeap, OverrunsPastTheRequestAreCaught) {
    // The shortest possible overrun and a longer one, both ending inside the 30 guard bytes, so
    // neither reaches the record's header or the next chunk.
    for (size_t overrun : {size_t(1), size_t(20)}) {
        GuardedHeap heap;
        unsigned char* p = static_cast<unsigned char*>(heap.Malloc(100));
        void* other = heap.Malloc(40);
        ASSERT_TRUE(heap.ValidateHeap(kDetail));
        std::memset(p + 100, 0, overrun);
        EXPECT_FALSE(heap.ValidateChunk(GeneralAllocator::GetChunkPtrFromDataPtr(p), kDetail)) << overrun;
        EXPECT_FALSE(heap.ValidateHeap(kDetail)) << overrun;
        // The damage is pinned to one chunk: the neighbour still passes the check that the whole
        // heap fails.
        EXPECT_TRUE(heap.ValidateChunk(GeneralAllocator::GetChunkPtrFromDataPtr(other), kDetail));
        heap.Free(other);
    }
}

TEST(DebugHeap, NamedAllocationStoresOnlyNameAndPlace) {
    Heap heap(nullptr, 0x100000);
    // Static, because the place record keeps the address of this text and not a copy. The check on
    // file below compares pointers, not characters.
    static const char kFile[] = "src/game/Board.cpp";
    void* p = heap.MallocDebug(48, 0, 0, "Board/tiles", kFile, 77);
    ASSERT_NE(p, nullptr);
    char name[64] = {};
    size_t required = 0;
    ASSERT_NE(heap.GetDebugData(p, Heap::kDebugDataIdName, name, sizeof name, &required), nullptr);
    EXPECT_EQ(required, std::strlen("Board/tiles") + 1);
    EXPECT_STREQ(name, "Board/tiles");
    // The place record is a pointer followed directly by a 4-byte line number, 12 bytes on a
    // 64-bit machine. It is taken apart with memcpy, because a struct of the two could carry
    // padding at its end.
    unsigned char place[sizeof(void*) + 4];
    ASSERT_NE(heap.GetDebugData(p, Heap::kDebugDataIdPlace, place, sizeof place, &required), nullptr);
    EXPECT_EQ(required, sizeof(void*) + 4);
    const char* file;
    int line;
    std::memcpy(&file, place, sizeof file);
    std::memcpy(&line, place + sizeof file, 4);
    EXPECT_EQ(file, kFile);
    EXPECT_EQ(line, 77);
    // Null with size 0 asks only whether a record exists. Null comes back for these ids, so the
    // call stored no record of those kinds.
    for (int id : {1, 2, 3, 4, 8, 9, 10, 11, 12, 13})
        EXPECT_EQ(heap.GetDebugData(p, id, nullptr, 0, &required), nullptr) << id;
    // Records 5 and 6: (12 + 4) + (12 + 4) + 2.
    EXPECT_EQ(heap.GetDebugDataLength(p, Heap::kDebugDataLocationChunk), 34u);
    EXPECT_EQ(heap.GetUsableSize(p) >= 48u, true);

    char text[512];
    heap.DescribeChunk(GeneralAllocator::GetChunkPtrFromDataPtr(p), text, sizeof text, true);
    // Each field of the description ends in a tab. Searching with the tab makes sure the name and
    // the line number are complete and not cut off.
    EXPECT_NE(std::strstr(text, "name: Board/tiles\t"), nullptr) << text;
    EXPECT_NE(std::strstr(text, "loc: src/game/Board.cpp, 77\t"), nullptr) << text;
    heap.Free(p);
}

TEST(DebugHeap, AllRecordKindsRoundTrip) {
    Heap heap(nullptr, 0x100000);
    // Bits 1 to 13 are set, which asks for a record of each id from 1 to 13.
    heap.SetDefaultDebugDataFlags(0x3FFE);
    void* p = heap.MallocAligned(200, 64, 0, GeneralAllocator::kAllocationFlagEndFit);
    ASSERT_NE(p, nullptr);
    // The records may not disturb the alignment of the block, even with the end-fit flag.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    void* owner = nullptr;
    heap.GetDebugData(p, Heap::kDebugDataIdAllocator, &owner, sizeof owner);
    EXPECT_EQ(owner, &heap);
    size_t size = 0;
    heap.GetDebugData(p, Heap::kDebugDataIdSize, &size, sizeof size);
    EXPECT_EQ(size, 200u);
    int flags = 0;
    heap.GetDebugData(p, Heap::kDebugDataIdFlags, &flags, sizeof flags);
    EXPECT_EQ(flags, GeneralAllocator::kAllocationFlagEndFit);
    uint32_t alignment = 0;
    size_t required = 0;
    heap.GetDebugData(p, Heap::kDebugDataIdAlignment, &alignment, sizeof alignment, &required);
    EXPECT_EQ(alignment, 64u);
    // The record holds just the 4-byte alignment here.
    EXPECT_EQ(required, 4u);  // no offset
    EXPECT_GE(heap.GetUsableSize(p), 200u);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));

    // Realloc rewrites the size record and keeps the others.
    void* q = heap.Realloc(p, 5000);
    ASSERT_NE(q, nullptr);
    // Read from q, since the block may have moved. The size must be the new one, while the owner
    // read next shows that a record not tied to the size survived the move.
    heap.GetDebugData(q, Heap::kDebugDataIdSize, &size, sizeof size);
    EXPECT_EQ(size, 5000u);
    heap.GetDebugData(q, Heap::kDebugDataIdAllocator, &owner, sizeof owner);
    EXPECT_EQ(owner, &heap);
    EXPECT_GE(heap.GetUsableSize(q), 5000u);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    heap.Free(q);
}

TEST(DebugHeap, RecordFormatRefusesWhatDoesNotFit) {
    unsigned char area[32] = {};
    // The area fills from its end: the count takes bytes 30 and 31, the 4-byte header 26 to 29 and
    // the data 22 to 25. The call returns the address of the data, hence 22.
    EXPECT_EQ(Heap::SetDebugDataStatic(area, sizeof area, 3, "abcd", 4), area + 22);
    // 30 bytes of data and a 4-byte header would need 34, and only 22 are free.
    EXPECT_EQ(Heap::SetDebugDataStatic(area, sizeof area, 4, nullptr, 30), nullptr);  // no room
    // Shorter data in an existing record: copied and the rest zeroed; longer data clears it and fails.
    EXPECT_EQ(Heap::SetDebugDataStatic(area, sizeof area, 3, "xy", 2), area + 22);
    // Preset to ones, so that the two zeros after "xy" must have come from the record.
    char out[4] = {1, 1, 1, 1};
    size_t required = 0;
    Heap::GetDebugDataStatic(area, sizeof area, 3, out, sizeof out, &required);
    // The record keeps its first length of 4 although only 2 bytes were given the second time.
    EXPECT_EQ(required, 4u);
    EXPECT_EQ(std::string(out, 4), std::string("xy\0\0", 4));
    EXPECT_EQ(Heap::SetDebugDataStatic(area, sizeof area, 3, "12345", 5), nullptr);
    Heap::GetDebugDataStatic(area, sizeof area, 3, out, sizeof out, &required);
    // The refused write didn't leave the old text: the record is still there, but its four bytes
    // are zero.
    EXPECT_EQ(std::string(out, 4), std::string(4, '\0'));
    // A count larger than the area is damage: nothing is found.
    area[30] = 0xFF;
    // The count was 8, 4 data bytes and 4 of header. With the changed byte it is at least 255,
    // more than the 32 bytes of the area, so the search gives up before it follows any record.
    EXPECT_EQ(Heap::GetDebugDataStatic(area, sizeof area, 3, nullptr, 0, &required), nullptr);
    EXPECT_EQ(required, 0u);
}

TEST(DebugHeap, SecondFreeAndForeignPointerIgnoredWithTheMap) {
    GuardedHeap heap;
    heap.SetOption(Heap::kOptionEnableDebugDataMap, 1);
    void* a = heap.Malloc(64);
    void* b = heap.Malloc(64);
    ASSERT_TRUE(a && b);
    heap.Free(a);
    // With the map on, a pointer is looked up before anything is freed. This one is no longer
    // live, so the call does nothing.
    heap.Free(a);  // second free
    int local = 0;
    heap.Free(&local);                      // not from any heap
    heap.Free(static_cast<char*>(b) + 16);  // inside a live block
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    // A freed address gives null and a live block gives its own address back, so the ignored calls
    // neither revived a nor removed b.
    EXPECT_EQ(heap.ValidateAddress(a, 1), nullptr);
    EXPECT_EQ(heap.ValidateAddress(b, 1), b);
    void* c = heap.Malloc(64);
    void* d = heap.Malloc(64);
    // Had the second free put the chunk on a free list twice, two requests of the same size could
    // be given the same block.
    EXPECT_NE(c, d);
    heap.Free(b);
    heap.Free(c);
    heap.Free(d);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

TEST(DebugHeap, SeparateRecordsThroughTheMap) {
    Heap heap(nullptr, 0x100000);
    heap.SetOption(Heap::kOptionEnableDebugDataMap, 1);
    // The map is switched on first, because separate records are found through it.
    ASSERT_TRUE(heap.SetDefaultDebugDataLocation(Heap::kDebugDataLocationSeparate));
    heap.SetDefaultDebugDataFlags((1u << Heap::kDebugDataIdSize) | (1u << Heap::kDebugDataIdAllocationCount));
    void* p = heap.MallocDebug(40, 0, 0, "sep", nullptr, 0);
    ASSERT_NE(p, nullptr);
    // The 2 is the empty count field, which stays in the chunk although the records live
    // elsewhere.
    EXPECT_EQ(heap.GetDebugDataLength(p, Heap::kDebugDataLocationChunk), 2u);  // nothing in the chunk
    char name[8] = {};
    EXPECT_NE(heap.GetDebugData(p, Heap::kDebugDataIdName, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "sep");
    // A new record grows the separate block.
    const uint32_t tag = 0x51;
    EXPECT_NE(heap.SetDebugData(p, Heap::kDebugDataIdTag, &tag, 4), nullptr);
    uint32_t read = 0;
    heap.GetDebugData(p, Heap::kDebugDataIdTag, &read, 4);
    EXPECT_EQ(read, tag);
    // Growing the separate block for the tag must carry the earlier records over.
    EXPECT_NE(heap.GetDebugData(p, Heap::kDebugDataIdName, name, sizeof name), nullptr);
    // One past 65,535 bytes is refused before anything is allocated.
    std::vector<char> big(65536, 'x');
    // The length of a record is a 16-bit field, so 65536 can't be stored in it.
    EXPECT_EQ(heap.SetDebugData(p, Heap::kDebugDataIdCallStack, big.data(), big.size()), nullptr);
    // Switching the map off is refused while records live there.
    heap.SetOption(Heap::kOptionEnableDebugDataMap, 0);
    // The tag can still be read, so the map is still in use. Dropping it here would lose the only
    // way to the separate records.
    EXPECT_NE(heap.GetDebugData(p, Heap::kDebugDataIdTag, &read, 4), nullptr);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    heap.Free(p);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

TEST(DebugHeap, CountPolicyKeepsAtMostThreeAndReleasesNewestFirst) {
    GuardedHeap heap;
    heap.SetDelayedFreePolicy(Heap::kDelayedFreePolicyCount, 2);
    void* blocks[4];
    for (void*& b : blocks) b = heap.Malloc(64);
    for (int i = 0; i < 4; ++i) {
        // With a limit of 2 the trim runs before the new block joins, so the list can reach 3.
        // Freeing blocks 0, 1 and 2 gives 1, 2 and 3 entries, because the trim finds at most two
        // each time. At the fourth free it finds three, releases block 2, and then block 3 joins,
        // which makes three again.
        heap.Free(blocks[i]);
        EXPECT_LE(heap.GetDelayedFreeCount(), 3u);
    }
    EXPECT_EQ(heap.GetDelayedFreeCount(), 3u);
    // Before the fourth joined, the trim found three and released the newest (blocks[2]).
    EXPECT_TRUE(heap.AllocationIsDelayedFree(blocks[0]));
    EXPECT_TRUE(heap.AllocationIsDelayedFree(blocks[1]));
    EXPECT_FALSE(heap.AllocationIsDelayedFree(blocks[2]));
    EXPECT_TRUE(heap.AllocationIsDelayedFree(blocks[3]));
    // A block waiting in the list no longer counts as live, though its memory hasn't gone back to
    // the heap yet.
    EXPECT_EQ(heap.ValidateAddress(blocks[0], 1), nullptr);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    heap.ClearDelayedFreeList();
    EXPECT_EQ(heap.GetDelayedFreeCount(), 0u);
    // The volume has to fall to zero together with the count, or later trims by volume would work
    // from a wrong total.
    EXPECT_EQ(heap.GetDelayedFreeVolume(), 0u);
}

TEST(DebugHeap, WriteIntoAFreedBlockIsCaught) {
    GuardedHeap heap;
    heap.SetDelayedFreePolicy(Heap::kDelayedFreePolicyCount, 10);
    unsigned char* p = static_cast<unsigned char*>(heap.Malloc(96));
    heap.Free(p);
    // The block must really be waiting. Had it gone back to the heap at once, the write below
    // would hit free memory and the test would prove something else.
    ASSERT_TRUE(heap.AllocationIsDelayedFree(p));
    EXPECT_TRUE(heap.ValidateHeap());
    // The first bytes of a waiting block hold the links of the list, so the fill starts after them
    // and only that part can be checked.
    EXPECT_EQ(CountBytes(p + Heap::kDelayedLinkBytes, 96 - Heap::kDelayedLinkBytes, 0xDE),
              96 - Heap::kDelayedLinkBytes);
    // Offset 40 lies in the filled part. A single changed byte is enough for the check to fail.
    p[40] = 0x11;  // use after free
    EXPECT_FALSE(heap.ValidateHeap());
    // The release checks the fill (and fails) but the block goes back all the same.
    heap.ClearDelayedFreeList();
    EXPECT_EQ(heap.GetDelayedFreeCount(), 0u);
    // The heap is valid again because the damaged fill went with the list entry; the chunk's own
    // structure was never touched.
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

// A failed check composes its diagnostic from the block's description: the check's line, then the description
// ending in the record delimiter, 767 characters at most, a name that does not fit left out.
TEST(DebugHeap, FailedChecksDescribeTheBlock) {
    struct Case {
        const char* what;
        std::string name;
        bool delayed;  // a write into a freed block rather than past a live one
        bool nameShown;
    } cases[] = {
        {"guard overrun", "overrun", false, true},
        {"write after free", "freed", true, true},
        {"a name too long for the rest", std::string(700, 'n'), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedHeap heap;
        // The name has to be recorded as well, since the description can show only what is stored
        // with the block.
        heap.SetDefaultDebugDataFlags(kGuardBit | (1u << Heap::kDebugDataIdName));
        heap.SetDelayedFreePolicy(Heap::kDelayedFreePolicyCount, 10);
        // A new heap has an empty text here, never a null pointer, so it can be read before
        // anything has failed.
        EXPECT_STREQ(heap.GetLastFailureText(), "");
        auto* p = static_cast<unsigned char*>(heap.MallocDebug(96, 0, 0, c.name.c_str(), nullptr, 0));
        ASSERT_NE(p, nullptr);
        if (c.delayed) {
            heap.Free(p);
            // Flipping the bits changes the byte whatever the fill value is; a fixed value could
            // happen to equal it.
            p[40] ^= 0xFF;
        } else {
            // The block was asked for with 96 bytes, so index 97 is the second byte of the guard.
            p[97] ^= 0xFF;  // into the guard
        }
        EXPECT_FALSE(heap.ValidateHeap(kDetail));
        const std::string text = heap.GetLastFailureText();
        const std::string check = c.delayed ? "GeneralAllocatorDebug::VerifyDelayedFreeFill failure.\n"
                                            : "GeneralAllocatorDebug::VerifyGuardFill failure.\n";
        char address[40];
        std::snprintf(address, sizeof address, "addr: 0x%016llx\t", static_cast<unsigned long long>(Addr(p)));
        // The text has to begin with the name of the failed check, directly followed by the
        // address of this block in 16 hex digits.
        EXPECT_EQ(text.substr(0, check.size() + std::strlen(address)), check + address);
        EXPECT_NE(text.find("size: "), std::string::npos);
        // 700 letters don't fit behind the fields before them within 767 characters. The name is
        // then missing altogether instead of being cut.
        EXPECT_EQ(text.find("name: " + c.name + "\t") != std::string::npos, c.nameShown);
        EXPECT_LE(text.size(), Heap::kFailureTextLength);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        if (!c.delayed) {
            // The second flip restores the guard, so the free that follows doesn't report a
            // failure. The freed block in the other case stays damaged, and the list releases it
            // all the same.
            p[97] ^= 0xFF;
            heap.Free(p);
        }
        heap.ClearDelayedFreeList();
    }
}

TEST(DebugHeap, FailedReallocKeepsTheOldBlock) {
    GuardedHeap heap;
    // The core has 4 MiB and the request below is for 8. Without this option the heap could fetch
    // the difference from the system and the reallocation would succeed.
    heap.SetOption(GeneralAllocator::kOptionEnableSystemAlloc, 0);
    heap.SetOption(Heap::kOptionEnableDebugDataMap, 1);
    unsigned char* p = static_cast<unsigned char*>(heap.Malloc(100));
    std::memset(p, 0x5A, 100);
    EXPECT_EQ(heap.Realloc(p, 8u << 20), nullptr);
    EXPECT_EQ(CountBytes(p, 100, 0x5A), 100u);
    // Besides the contents, the guard and the map entry must be as before: a failed reallocation
    // may not have begun to rewrite them.
    EXPECT_EQ(heap.GetUsableSize(p), 100u);
    EXPECT_EQ(heap.ValidateAddress(p, 1), p);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    heap.Free(p);
    EXPECT_EQ(heap.ValidateAddress(p, 1), nullptr);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

// Requests whose size plus records pass the heap's limit are refused before any narrowing.
TEST(DebugHeap, OversizedRequestsGetNull) {
    GuardedHeap heap;
    const size_t limit = GeneralAllocator::kMaxRequestSize;
    EXPECT_EQ(heap.Malloc(limit), nullptr);
    // Ten below the limit is still too much: the guard takes at least 8 bytes, its header 4 and
    // the count 2, which makes 14.
    EXPECT_EQ(heap.Malloc(limit - 10), nullptr);
    EXPECT_EQ(heap.Malloc(SIZE_MAX), nullptr);
    // Adding an alignment of 64 to this size would wrap past zero and turn it into a small request
    // that could be met.
    EXPECT_EQ(heap.MallocAligned(SIZE_MAX - 8, 64), nullptr);
    // The product is 2 to the power of 66, which is zero in 64 bits, so the factors have to be
    // checked before they are multiplied.
    EXPECT_EQ(heap.Calloc(size_t(1) << 33, size_t(1) << 33), nullptr);
    EXPECT_EQ(heap.Calloc(1, limit), nullptr);
    void* p = heap.Malloc(16);
    EXPECT_EQ(heap.Realloc(p, SIZE_MAX - 4), nullptr);
    // The refused reallocation leaves the small block with its size and records unchanged.
    EXPECT_EQ(heap.GetUsableSize(p), 16u);
    heap.Free(p);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

// A block that moves takes its map entry with it: the old address never reads as live.
TEST(DebugHeap, ReallocThatMovesMovesTheMapEntry) {
    GuardedHeap heap;
    heap.SetOption(Heap::kOptionEnableDebugDataMap, 1);
    void* p = heap.MallocDebug(64, 0, 0, "mover", nullptr, 0);
    void* wall = heap.Malloc(64);  // keeps p from growing in place
    void* q = heap.Realloc(p, 4000);
    ASSERT_NE(q, nullptr);
    // The checks below mean something only if the block really moved; growing in place would leave
    // p valid.
    ASSERT_NE(q, p);
    EXPECT_EQ(heap.ValidateAddress(p, 1), nullptr);
    EXPECT_EQ(heap.ValidateAddress(q, 1), q);
    char name[8] = {};
    EXPECT_NE(heap.GetDebugData(q, Heap::kDebugDataIdName, name, sizeof name), nullptr);
    EXPECT_STREQ(name, "mover");
    // The map no longer has this address, so the call is ignored. The moved block q is still live
    // and its name is untouched.
    heap.Free(p);  // stale: ignored
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    heap.Free(q);
    heap.Free(wall);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

TEST(DebugHeap, ReallocOfNullIsMalloc) {
    GuardedHeap heap;
    unsigned char* p = static_cast<unsigned char*>(heap.Realloc(nullptr, 100));
    ASSERT_NE(p, nullptr);
    // The result carries the same guard as a block from Malloc: 30 bytes from offset 100.
    EXPECT_EQ(heap.GetUsableSize(p), 100u);
    EXPECT_EQ(CountBytes(p + 100, 30, 0xAB), 30u);
    heap.Free(p);
}

TEST(DebugHeap, GuardSizeSettings) {
    // Settings against what the heap keeps of them. The ratio is held between 0 and 8, so 9
    // becomes 8 and -1 becomes 0. A minimum above the maximum is lowered to it, as with 20 and 10.
    // A ratio or a maximum of zero leaves no room for a guard, and the guard bit in the default
    // flags goes off.
    struct Case {
        float ratio;
        size_t minimum, maximum;
        float wantRatio;
        size_t wantMinimum, wantMaximum;
        bool guardsOn;
    } cases[] = {
        {9.0f, 20, 10, 8.0f, 10, 10, true},
        {-1.0f, 4, 100, 0.0f, 4, 100, false},
        {0.5f, 8, 0, 0.5f, 0, 0, false},
        {1.0f, 8, 64, 1.0f, 8, 64, true},
    };
    for (const Case& c : cases) {
        GuardedHeap heap;
        heap.SetGuardSize(c.ratio, c.minimum, c.maximum);
        EXPECT_EQ(heap.GetGuardRatio(), c.wantRatio);
        EXPECT_EQ(heap.GetGuardMinimum(), c.wantMinimum);
        EXPECT_EQ(heap.GetGuardMaximum(), c.wantMaximum);
        EXPECT_EQ((heap.GetDefaultDebugDataFlags() & kGuardBit) != 0, c.guardsOn);
    }
    GuardedHeap heap;
    heap.SetGuardSize(1.0f, 8, 64);
    // With a ratio of 1 the guard equals the request, then the bounds apply: 2 is raised to 8, 40
    // stays, and 1000 is held at 64.
    EXPECT_EQ(heap.GetGuardSizeForBlock(2), 8u);
    EXPECT_EQ(heap.GetGuardSizeForBlock(40), 40u);
    EXPECT_EQ(heap.GetGuardSizeForBlock(1000), 64u);
}

TEST(DebugHeap, GuardFillOfOneSwitchesGuardsOff) {
    GuardedHeap heap;
    unsigned char* p = static_cast<unsigned char*>(heap.Malloc(100));
    // The fourth value is the guard byte. Setting it to 1 clears the guard bit for later blocks,
    // while the guard that p already has is painted over with the new value. Without that repaint
    // p would fail its next check.
    heap.SetFillValues(0xDD, 0xDE, 0xCD, 1, 0xFE);
    EXPECT_EQ(heap.GetDefaultDebugDataFlags() & kGuardBit, 0u);
    EXPECT_EQ(CountBytes(p + 100, 30, 1), 30u);
    void* q = heap.Malloc(100);
    size_t required = 0;
    EXPECT_EQ(heap.GetDebugData(q, Heap::kDebugDataIdGuard, nullptr, 0, &required), nullptr);
    // A block with a guard and one without stand side by side here, and both have to pass.
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
    heap.Free(p);
    heap.Free(q);
}

TEST(DebugHeap, MetricsCountBlocks) {
    GuardedHeap heap;
    // Switched on before the first allocation, so that both blocks are counted.
    heap.SetOption(Heap::kOptionEnableMetrics, 1);
    void* a = heap.Malloc(100);
    void* b = heap.Calloc(10, 10);
    const Heap::Metrics* all = heap.GetMetrics(Heap::kMetricTypeAll);
    EXPECT_EQ(all->mnAllocCount, 2u);
    // This volume counts whole chunks, while the user metric below counts the bytes asked for: 100
    // from the malloc and 10 * 10 from the calloc.
    EXPECT_EQ(all->mnAllocVolume, 288u);  // two 144-byte chunks
    const Heap::Metrics* user = heap.GetMetrics(Heap::kMetricTypeUser);
    EXPECT_EQ(user->mnAllocVolume, 200u);
    EXPECT_EQ(user->mnAllocCount, 2u);
    heap.Free(a);
    heap.Free(b);
    all = heap.GetMetrics(Heap::kMetricTypeAll);
    EXPECT_EQ(all->mnAllocCount, 0u);
    // The peak keeps the highest number of blocks live at one time; the current count and volume
    // go back to zero.
    EXPECT_EQ(all->mnAllocCountPeak, 2u);
    EXPECT_EQ(all->mnAllocVolume, 0u);
    EXPECT_EQ(all->mnFreeCount, 2u);
    // Counts the allocations made and does not fall when blocks are freed.
    EXPECT_EQ(heap.GetAllocationCount(), 2u);
}

TEST(DebugHeap, DebugLayerIsFoundFromTheGeneralHeap) {
    Heap heap;
    GeneralAllocator plain;
    GeneralAllocator* asGeneral = &heap;
    // The same object answers differently depending on the type of the pointer: asked as a general
    // allocator it doesn't know the debug interface, asked as a debug heap it returns itself.
    EXPECT_EQ(asGeneral->AsInterface(Qel::Allocator::kDebugAllocatorInterfaceId), nullptr);
    EXPECT_EQ(heap.AsInterface(Qel::Allocator::kDebugAllocatorInterfaceId), &heap);
    // This lookup needs only the general pointer and still finds the debug layer, and it gives
    // null for a heap that has none.
    EXPECT_EQ(Heap::FromGeneralAllocator(asGeneral), &heap);
    EXPECT_EQ(Heap::FromGeneralAllocator(&plain), nullptr);
}

// The directory is dropped at either kind of slash, and the line number goes away along with a
// missing file. The text is cut to one less than the capacity: 7 leaves "File.c", and 11 leaves
// "File.cpp, " with its 10 characters. A capacity of 1 leaves only the terminator.
TEST(DebugHeap, FormatPlace) {
    struct Case {
        size_t capacity;
        const char* file;
        int line;
        const char* function;
        const char* expected;
    } cases[] = {
        {64, "a/b\\c/File.cpp", 12, "Run", "File.cpp, 12, Run"},
        {64, nullptr, 12, "Run", "Run"},
        {64, "x.cpp", 3, nullptr, "x.cpp, 3"},
        {7, "File.cpp", 12, "Run", "File.c"},
        {11, "File.cpp", 12, "Run", "File.cpp, "},
        {1, "File.cpp", 12, "Run", ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        const size_t n = Heap::FormatPlace(buffer, c.capacity, c.file, c.line, c.function);
        EXPECT_STREQ(buffer, c.expected);
        // The result is the number of characters actually written, not the length the whole text
        // would have had, as snprintf would report.
        EXPECT_EQ(n, std::strlen(c.expected));
    }
}

TEST(DebugHeap, ShutdownAndInitAgain) {
    Heap heap(nullptr, 0x100000);
    heap.SetOption(Heap::kOptionEnableDebugDataMap, 1);
    heap.SetDelayedFreePolicy(Heap::kDelayedFreePolicyVolume, 1 << 20);
    // The sizes run from 100 to 149, so the fifty blocks together stay far below the 1 MiB limit
    // and are still waiting at Shutdown.
    for (int i = 0; i < 50; ++i) heap.Free(heap.Malloc(100 + i));
    EXPECT_GT(heap.GetDelayedFreeCount(), 0u);
    heap.Shutdown();
    // Shutdown must empty the list, since its entries lie in memory that goes away with the heap.
    EXPECT_EQ(heap.GetDelayedFreeCount(), 0u);
    // A heap that was shut down needs Init before it is used again; it then works as a new one and
    // finds its first block live.
    heap.Init(nullptr, 0x100000);
    void* p = heap.Malloc(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.ValidateAddress(p, 1), p);
    heap.Free(p);
    EXPECT_TRUE(heap.ValidateHeap(kDetail));
}

TEST(DebugHeap, VolumeAndTimePolicies) {
    struct Case {
        Heap::DelayedFreePolicy policy;
        int value;
        uint32_t delayedAfterFive;
    } cases[] = {
        {Heap::kDelayedFreePolicyVolume, 0, 1},  // each trim empties the list before the next block joins
        {Heap::kDelayedFreePolicyVolume, 1 << 20, 5}, {Heap::kDelayedFreePolicyTime, 0, 1},  // no wait at all
        {Heap::kDelayedFreePolicyTime, 1 << 30, 5},  // far longer than the test runs
        {Heap::kDelayedFreePolicyNone, 0, 0},
    };
    for (const Case& c : cases) {
        GuardedHeap heap;
        heap.SetDelayedFreePolicy(c.policy, c.value);
        // If this value did take effect, the rows with a limit of 0 would keep all five small
        // blocks instead of one.
        heap.SetDelayedFreePolicy(c.policy, 12345);  // unchanged policy: the value stays
        // The trim runs before the freed block joins, so even a limit of 0 leaves the latest block
        // waiting.
        for (int i = 0; i < 5; ++i) heap.Free(heap.Malloc(80));
        EXPECT_EQ(heap.GetDelayedFreeCount(), c.delayedAfterFive) << c.policy << " " << c.value;
        EXPECT_TRUE(heap.ValidateHeap(kDetail));
        // Switching the policy off also releases what is still waiting, so nothing stays behind in
        // a list that no later free would trim.
        heap.SetDelayedFreePolicy(Heap::kDelayedFreePolicyNone, 0);
        EXPECT_EQ(heap.GetDelayedFreeCount(), 0u);
    }
}

TEST(DebugHeap, ManyDebugHeapsAreAllFound) {
    std::vector<std::unique_ptr<Heap>> heaps;
    for (int i = 0; i < 100; ++i) heaps.push_back(std::make_unique<Heap>());
    // The lookup has to tell many heaps apart by address and return the very one asked for.
    for (auto& h : heaps) EXPECT_EQ(Heap::FromGeneralAllocator(h.get()), h.get());
    // Taken before the erase destroys the heap. Afterwards the pointer is only compared with the
    // addresses of known heaps and not followed, and the destroyed heap must no longer be among
    // them.
    GeneralAllocator* gone = heaps[50].get();
    heaps.erase(heaps.begin() + 50);
    EXPECT_EQ(Heap::FromGeneralAllocator(gone), nullptr);
}

// A new free fill goes over free chunks of every bin without touching their links.
TEST(DebugHeap, NewFreeFillKeepsTheBinsSound) {
    GuardedHeap heap;
    std::vector<void*> blocks;
    for (size_t size : {40, 300, 2000, 5000, 20000, 100000, 64, 3000}) blocks.push_back(heap.Malloc(size));
    // Only every second block is freed, so live neighbours keep the free chunks from merging and
    // several sizes remain: 40, 2000, 20000 and 64.
    for (size_t i = 0; i < blocks.size(); i += 2) heap.Free(blocks[i]);
    void* sorter = heap.Malloc(200000);  // sorts the freed chunks into small and large bins
    // The first value is the fill for free memory. Free chunks keep their list links inside that
    // same memory, so the new fill has to go around them.
    heap.SetFillValues(0x77, 0xDE, 0xCD, 0xAB, 0xFE);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    // Freeing the others merges neighbouring chunks, which takes the old ones out of their bins
    // through their links. A link that the fill had overwritten would break here.
    for (size_t i = 1; i < blocks.size(); i += 2) heap.Free(blocks[i]);
    heap.Free(sorter);
    // These sizes draw on the merged memory and return it, so the bins are used once more before
    // the last full check.
    for (size_t size : {1500, 4000, 90000, 24}) heap.Free(heap.Malloc(size));
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}
