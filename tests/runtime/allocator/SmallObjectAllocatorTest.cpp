// The small-object allocator: size classes, block growth and hand-back, waste rules, address lookups with and
// without the address mask, reports, and random runs against a shadow model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/SmallObjectAllocator.h"
#include "tests/runtime/allocator/ShadowModel.h"
#include "tests/support/Instrumentation.h"

using Qel::Allocator::GeneralAllocator;
using Qel::Allocator::SmallObjectAllocator;

namespace {

uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Core blocks from a private general heap; with a lookup alignment, every block starts on it (so the address mask
// can stay on) whatever the allocator asks.
struct CoreSource {
    GeneralAllocator heap;
    size_t lookupAlignment = 0;
    int blocks = 0;  // core blocks out (asked for with the header as offset)
    int live = 0;    // everything out
    std::vector<size_t> sizes;
    bool fail = false;

    static void* Allocate(SmallObjectAllocator*, size_t size, size_t alignment, size_t offset, void* context) {
        CoreSource* source = static_cast<CoreSource*>(context);
        source->sizes.push_back(size);
        if (source->fail) return nullptr;
        // Init takes the pool records and the size table; later requests that are no core block are run indexes.
        if (offset == 0 && ++source->otherCalls > 2 && source->refuseIndexes) return nullptr;
        void* p = source->lookupAlignment && offset ? source->heap.MallocAligned(size, source->lookupAlignment, 0)
                                                    : source->heap.MallocAligned(size, alignment, offset);
        if (offset == SmallObjectAllocator::kCoreBlockHeaderSize) {
            ++source->blocks;
            source->cores.insert(p);
            source->ordinals[p] = source->handedOut++;
        }
        ++source->live;
        return p;
    }
    static void Free(SmallObjectAllocator*, void* core, void* context) {
        CoreSource* source = static_cast<CoreSource*>(context);
        if (source->cores.erase(core)) --source->blocks;
        --source->live;
        source->heap.Free(core);
    }
    std::set<void*> cores;
    bool refuseIndexes = false;
    int otherCalls = 0;
    std::map<const void*, size_t> ordinals;  // core blocks numbered in the order they were handed out
    size_t handedOut = 0;

    // A chunk named so that two allocators that made the same blocks in the same order name it alike.
    std::pair<size_t, uintptr_t> Place(const void* p, const SmallObjectAllocator& soa) const {
        if (!p) return {~size_t(0), 0};
        SmallObjectAllocator::CoreBlock* block = nullptr;
        soa.GetAllocationInfo(p, 0, nullptr, &block);
        return {ordinals.at(block), Addr(p) - Addr(block)};
    }
};

struct TraceLines {
    std::vector<std::string> lines;
    static void Trace(const char* text, void* context) { static_cast<TraceLines*>(context)->lines.push_back(text); }
};

}  // namespace

TEST(SmallObjectAllocator, SizeClassesAndTheFirstBlock) {
    CoreSource source;
    SmallObjectAllocator::Parameters parameters;
    EXPECT_EQ(parameters.mnCoreBlockSize[0], 312u);  // 32 chunks of 8 bytes behind a 56-byte header
    EXPECT_EQ(parameters.mnCoreBlockSize[15], 4152u);
    SmallObjectAllocator soa(parameters, CoreSource::Allocate, CoreSource::Free, &source);
    const int coresBefore = source.blocks;

    // The first allocation of the 8-byte pool grows it by one 312-byte block of 32 chunks; 31 stay free.
    void* p = soa.Malloc(8);
    const SmallObjectAllocator::Pool* pool = soa.GetPool(0);
    ASSERT_NE(pool->mpCurrentCoreBlock, nullptr);
    EXPECT_EQ(pool->mpCurrentCoreBlock->mnBlockSize, 312u);
    EXPECT_EQ(pool->mpCurrentCoreBlock->mnChunkCount, 32u);
    EXPECT_EQ(pool->mpCurrentCoreBlock->mnFreeCount, 31u);
    EXPECT_EQ(source.blocks, coresBefore + 1);
    soa.Free(p);
    // The current block, now empty, stays unless option 5 is on.
    EXPECT_EQ(source.blocks, coresBefore + 1);

    struct Case {
        size_t size;
        size_t usable;
    } cases[] = {{0, 8}, {1, 8}, {8, 8}, {9, 16}, {10, 16}, {16, 16}, {121, 128}, {128, 128}, {129, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* q = soa.Malloc(c.size);
        if (!c.usable) {
            EXPECT_EQ(q, nullptr);
            continue;
        }
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(soa.GetUsableSize(q), c.usable);
        soa.Free(q);
    }

    EXPECT_TRUE(soa.ValidateHeap());
    soa.Shutdown();
    EXPECT_EQ(source.live, 0);
}

TEST(SmallObjectAllocator, WasteRulesAndRealloc) {
    CoreSource source;
    SmallObjectAllocator soa(SmallObjectAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source);
    // A 24-byte request may take a 32-byte chunk while the 24-byte pool has none (32 < 24 + 12); 20 bytes may not.
    void* in32 = soa.Malloc(32);
    void* p24 = soa.Malloc(24);
    EXPECT_EQ(soa.GetUsableSize(p24), 32u);
    void* p20 = soa.Malloc(20);
    EXPECT_EQ(soa.GetUsableSize(p20), 24u);

    // Within the waste the address stays; otherwise the block moves.
    void* p40 = soa.Malloc(40);
    EXPECT_EQ(soa.Realloc(p40, 36), p40);
    void* moved = soa.Realloc(p40, 20);
    EXPECT_NE(moved, p40);
    EXPECT_EQ(soa.GetUsableSize(moved), 24u);
    EXPECT_EQ(soa.Realloc(moved, 500), nullptr);  // beyond the largest class: the old block stays valid
    EXPECT_EQ(soa.GetUsableSize(moved), 24u);
    EXPECT_NE(soa.Realloc(nullptr, 8), nullptr);

    // Sizes are found from the address; a hint only shortens the search.
    EXPECT_EQ(soa.GetUsableSize(moved, 24), 24u);
    int foreign = 0;
    EXPECT_EQ(soa.GetUsableSize(&foreign), SmallObjectAllocator::kSizeNotFound);
    soa.Free(&foreign);  // ignored
    soa.Free(nullptr);

    // Lookups inside a chunk.
    char* c = static_cast<char*>(soa.Malloc(16));
    EXPECT_EQ(soa.ValidateAddress(c + 4, 1), nullptr);
    EXPECT_EQ(soa.ValidateAddress(c + 4, 0), c);
    EXPECT_EQ(soa.ValidateAddress(c, 1), c);
    EXPECT_EQ(soa.ValidateAddress(c + 4, -1), c + 4);
    soa.Free(c + 4);  // frees the chunk holding the address
    EXPECT_EQ(soa.ValidateAddress(c, 0), nullptr);
    soa.Free(in32);
    soa.Free(p24);
    soa.Free(p20);
    EXPECT_TRUE(soa.ValidateHeap());
}

TEST(SmallObjectAllocator, BlocksGoBackAndOptions) {
    CoreSource source;
    SmallObjectAllocator soa(SmallObjectAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source);
    const int coresBefore = source.blocks;
    std::vector<void*> chunks;
    for (int i = 0; i < 64; ++i) chunks.push_back(soa.Malloc(8));  // two full blocks
    EXPECT_EQ(source.blocks, coresBefore + 2);
    void* extra = soa.Malloc(8);  // a third block, now the current one
    EXPECT_EQ(source.blocks, coresBefore + 3);
    // The first block (no longer current) goes back as soon as its last chunk is freed.
    for (int i = 0; i < 32; ++i) soa.Free(chunks[i]);
    EXPECT_EQ(source.blocks, coresBefore + 2);
    for (int i = 32; i < 64; ++i) soa.Free(chunks[i]);
    EXPECT_EQ(source.blocks, coresBefore + 1);
    soa.Free(extra);  // the current block stays
    EXPECT_EQ(source.blocks, coresBefore + 1);
    soa.SetOption(SmallObjectAllocator::kOptionFreeCurrentCoreBlock, 1);
    soa.Free(soa.Malloc(8));
    EXPECT_EQ(source.blocks, coresBefore);
    EXPECT_EQ(soa.GetPool(0)->mpCurrentCoreBlock, nullptr);

    soa.SetOption(SmallObjectAllocator::kOptionFreeEmptyCoreBlocks, 0);
    EXPECT_EQ(soa.GetOption(SmallObjectAllocator::kOptionFreeEmptyCoreBlocks), 0);
    soa.SetOption(SmallObjectAllocator::kOptionPoolFreeEmptyCoreBlocks + 3, 1);
    EXPECT_EQ(soa.GetOption(SmallObjectAllocator::kOptionPoolFreeEmptyCoreBlocks + 3), 1);
    soa.SetOption(SmallObjectAllocator::kOptionPoolFreeEmptyCoreBlocks + 16, 1);  // no such pool
    EXPECT_EQ(soa.GetOption(SmallObjectAllocator::kOptionPoolFreeEmptyCoreBlocks + 16), 0);
    soa.SetOption(SmallObjectAllocator::kOptionMaxWaste, 0);
    EXPECT_EQ(soa.GetOption(SmallObjectAllocator::kOptionMaxWaste), 0);

    // Aligned requests.
    void* a = soa.MallocAligned(24, 32);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Addr(a) % 32, 0u);
    void* b = soa.MallocAligned(100, 64);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Addr(b) % 64, 0u);
    EXPECT_EQ(soa.MallocAligned(60, 256), nullptr);  // no 64-byte block yet, and 128 is not twice the alignment
    EXPECT_EQ(soa.MallocAligned(8, 24), nullptr);

    // The report: one line per allocated chunk, with the field delimiter.
    TraceLines trace;
    soa.TraceAllocatedMemory(TraceLines::Trace, &trace, SmallObjectAllocator::kBlockTypeAllocated);
    ASSERT_EQ(trace.lines.size(), 2u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "addr: 0x%08" PRIxPTR "\t", std::min(Addr(a), Addr(b)));
    EXPECT_TRUE(trace.lines[0] == expected || trace.lines[1] == expected);
    SmallObjectAllocator::ReportContext report;
    ASSERT_NE(soa.ReportBegin(&report, SmallObjectAllocator::kBlockTypeAll), nullptr);
    int allocated = 0, free = 0;
    while (const auto* r = soa.ReportNext(&report)) (r->mnType == 2 ? allocated : free)++;
    soa.ReportEnd(&report);
    EXPECT_EQ(allocated, 2);
    EXPECT_GT(free, 0);

    SmallObjectAllocator::Parameters back;
    ASSERT_TRUE(soa.GetParameters(back));
    EXPECT_EQ(back.mnPoolCount, 16u);
    EXPECT_EQ(back.mnLargestChunkSize, 128u);
    EXPECT_EQ(back.mnValue, 8u);
    soa.Free(a);
    soa.Free(b);
    EXPECT_TRUE(soa.ValidateHeap());
}

TEST(SmallObjectAllocator, InitFailures) {
    CoreSource source;
    SmallObjectAllocator soa;
    SmallObjectAllocator::Parameters parameters;
    EXPECT_FALSE(soa.Init(parameters));  // no core function
    source.fail = true;
    EXPECT_FALSE(soa.Init(parameters, CoreSource::Allocate, CoreSource::Free, &source));
    source.fail = false;
    parameters.mnPoolCount = 0;
    EXPECT_FALSE(soa.Init(parameters, CoreSource::Allocate, CoreSource::Free, &source));
    parameters.mnPoolCount = 16;
    parameters.mnChunkSize[1] = 12;  // a link word in a chunk of 12 bytes would be unaligned
    EXPECT_FALSE(soa.Init(parameters, CoreSource::Allocate, CoreSource::Free, &source));
    parameters.mnChunkSize[1] = 16;
    ASSERT_TRUE(soa.Init(parameters, CoreSource::Allocate, CoreSource::Free, &source));
    EXPECT_FALSE(soa.Init(parameters));  // already
    source.fail = true;
    EXPECT_EQ(soa.Malloc(8), nullptr);  // the pool cannot grow
    EXPECT_TRUE(soa.ValidateHeap());
    source.fail = false;
    soa.Shutdown();
    EXPECT_EQ(source.live, 0);
    EXPECT_EQ(soa.Malloc(8), nullptr);
}

TEST(SmallObjectAllocator, AddressMaskFindsBlocksByMasking) {
    CoreSource source;
    source.lookupAlignment = 8192;
    SmallObjectAllocator soa(SmallObjectAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source);
    soa.SetOption(SmallObjectAllocator::kOptionCoreBlockAlignment, 8192);
    EXPECT_EQ(soa.GetOption(SmallObjectAllocator::kOptionCoreBlockAlignment), 8192);
    void* p = soa.Malloc(100);
    EXPECT_EQ(soa.GetAddressMask(), ~uintptr_t(8191));
    EXPECT_EQ(soa.GetAllocationInfo(static_cast<char*>(p) + 3, 0, nullptr, nullptr), static_cast<char*>(p) + 3);
    EXPECT_EQ(soa.GetUsableSize(p), 104u);
    soa.Free(p);

    // Blocks that are not on the lookup alignment switch the mask off; lookups then search.
    CoreSource plain;
    SmallObjectAllocator other(SmallObjectAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &plain);
    other.SetOption(SmallObjectAllocator::kOptionCoreBlockAlignment, 1 << 20);
    void* q = other.Malloc(8);
    EXPECT_EQ(other.GetAddressMask(), 0u);
    EXPECT_EQ(other.GetUsableSize(q), 8u);
    other.Free(q);
    EXPECT_TRUE(other.ValidateHeap());
}

namespace {

void RunSmallObjectRandom(uint64_t seed, bool mask) {
    CoreSource source;
    if (mask) source.lookupAlignment = 8192;
    SmallObjectAllocator soa(SmallObjectAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source);
    if (mask) soa.SetOption(SmallObjectAllocator::kOptionCoreBlockAlignment, 8192);
    std::mt19937_64 rng(seed);
    QvTest::ShadowModel shadow;
    std::map<uintptr_t, size_t> asked;  // the size each live block was asked for
    size_t target = 3000;
    const size_t operations = QvTest::MillionOperations();
    for (size_t op = 0; op < operations; ++op) {
        if (op % 100000 == 0) target = 200 + rng() % 8000;
        const unsigned r = rng() % 100;
        if (shadow.Empty() || (shadow.Size() < target ? r < 55 : r < 35)) {
            const size_t size = 1 + rng() % 128;
            const bool aligned = rng() % 8 == 0;
            const size_t alignment = aligned ? size_t(8) << (rng() % 3) : 8;
            void* p = aligned ? soa.MallocAligned(size, alignment) : soa.Malloc(size);
            ASSERT_NE(p, nullptr) << "op " << op;
            ASSERT_EQ(Addr(p) % alignment, 0u);
            const size_t usable = soa.GetUsableSize(p);
            ASSERT_GE(usable, size);
            ASSERT_LT(usable, size + 12 + 8);
            ASSERT_EQ(soa.ValidateAddress(p, 1), p) << "op " << op;
            ASSERT_TRUE(shadow.Add(p, size)) << "op " << op;
            asked[Addr(p)] = size;
        } else if (r < 85) {
            const uintptr_t a = shadow.Pick(rng);
            ASSERT_TRUE(QvTest::ShadowModel::Intact(shadow.Get(a), asked[a])) << "op " << op;
            soa.Free(reinterpret_cast<void*>(a), rng() % 2 ? asked[a] : 0);
            shadow.Remove(a);
            asked.erase(a);
        } else {
            const uintptr_t a = shadow.Pick(rng);
            const QvTest::ShadowBlock b = shadow.Get(a);
            const size_t size = 1 + rng() % 128;
            void* q = soa.Realloc(reinterpret_cast<void*>(a), size, b.size);
            ASSERT_NE(q, nullptr);
            ASSERT_TRUE(QvTest::ShadowModel::Intact({Addr(q), b.size, b.id}, size)) << "op " << op;
            ASSERT_GE(soa.GetUsableSize(q), size);
            shadow.Remove(a);
            asked.erase(a);
            ASSERT_TRUE(shadow.Add(q, size)) << "op " << op;
            asked[Addr(q)] = size;
        }
        if (op % 10000 == 0) {
            ASSERT_TRUE(soa.ValidateHeap()) << "op " << op;
            ASSERT_EQ(shadow.FirstDamaged(), 0u);
        }
    }
    ASSERT_TRUE(soa.ValidateHeap());
    if (mask) {
        EXPECT_NE(soa.GetAddressMask(), 0u);
    }
    // One header word broken: a block's free count.
    SmallObjectAllocator::CoreBlock* block = soa.GetPool(4)->mpFirstCoreBlock;
    ASSERT_NE(block, nullptr);
    block->mnFreeCount += 1;
    EXPECT_FALSE(soa.ValidateHeap());
    block->mnFreeCount -= 1;
    EXPECT_TRUE(soa.ValidateHeap());
    for (const auto& entry : asked) soa.Free(reinterpret_cast<void*>(entry.first));
    EXPECT_TRUE(soa.ValidateHeap());
}

}  // namespace

namespace {

// The run index (which finds a freed chunk's block its place at once, in use only while a pool has two blocks or
// more) must not change what the allocator does: an allocator whose index memory is refused walks the list as
// described, and both must hand out the same chunks and keep their blocks in the same order.
void RunIndexedAgainstWalking(uint64_t seed, bool mask) {
    CoreSource walkSource, indexSource;
    walkSource.refuseIndexes = true;
    if (mask) walkSource.lookupAlignment = indexSource.lookupAlignment = 8192;
    SmallObjectAllocator::Parameters parameters;
    SmallObjectAllocator walking(parameters, CoreSource::Allocate, CoreSource::Free, &walkSource);
    SmallObjectAllocator indexed(parameters, CoreSource::Allocate, CoreSource::Free, &indexSource);
    if (mask) {
        walking.SetOption(SmallObjectAllocator::kOptionCoreBlockAlignment, 8192);
        indexed.SetOption(SmallObjectAllocator::kOptionCoreBlockAlignment, 8192);
    }
    std::mt19937_64 rng(seed);
    std::vector<std::pair<void*, void*>> live;  // (walking, indexed)
    size_t target = 300;
    // Under memcheck, three of the targets: its checks of every access want no more, at a hundred times the cost.
    const size_t operations = qv_test::OperationsFor(200000, 200000, 200000, 60000);
    for (size_t op = 0; op < operations; ++op) {
        if (op % 20000 == 0) target = 1 + rng() % 1500;  // down to one block a pool and back
        const unsigned r = rng() % 100;
        if (live.empty() || (live.size() < target ? r < 60 : r < 40)) {
            // Mostly a few sizes, so that pools hold several blocks that change places.
            const size_t size = 1 + (rng() % 3 ? rng() % 24 : rng() % 128);
            const size_t alignment = rng() % 8 == 0 ? size_t(8) << (rng() % 3) : 0;
            void* w = alignment ? walking.MallocAligned(size, alignment) : walking.Malloc(size);
            void* i = alignment ? indexed.MallocAligned(size, alignment) : indexed.Malloc(size);
            ASSERT_EQ(walkSource.Place(w, walking), indexSource.Place(i, indexed)) << "op " << op;
            if (w) live.emplace_back(w, i);
        } else if (r < 95) {
            const size_t k = rng() % live.size();
            walking.Free(live[k].first);
            indexed.Free(live[k].second);
            live[k] = live.back();
            live.pop_back();
        } else {
            const size_t k = rng() % live.size();
            const size_t size = 1 + rng() % 128;
            void* w = walking.Realloc(live[k].first, size);
            void* i = indexed.Realloc(live[k].second, size);
            ASSERT_EQ(walkSource.Place(w, walking), indexSource.Place(i, indexed)) << "op " << op;
            live[k] = {w, i};
        }
        if (op % 5000 == 0) {
            ASSERT_TRUE(indexed.ValidateHeap()) << "op " << op;
            for (unsigned k = 0; k < indexed.GetPoolCount(); ++k) {
                const SmallObjectAllocator::CoreBlock* a = walking.GetPool(k)->mpFirstCoreBlock;
                const SmallObjectAllocator::CoreBlock* b = indexed.GetPool(k)->mpFirstCoreBlock;
                for (; a && b; a = a->mpNext, b = b->mpNext) {
                    ASSERT_EQ(walkSource.ordinals.at(a), indexSource.ordinals.at(b)) << "op " << op << " pool " << k;
                    ASSERT_EQ(a->mnFreeCount, b->mnFreeCount) << "op " << op << " pool " << k;
                }
                ASSERT_EQ(a == nullptr, b == nullptr) << "op " << op << " pool " << k;
                const auto* cw = walking.GetPool(k)->mpCurrentCoreBlock;
                const auto* ci = indexed.GetPool(k)->mpCurrentCoreBlock;
                ASSERT_EQ(cw ? walkSource.ordinals.at(cw) : 0, ci ? indexSource.ordinals.at(ci) : 0) << "op " << op;
                ASSERT_EQ(walking.GetPool(k)->mpRunHeads, nullptr);
            }
        }
    }
    for (const auto& [w, i] : live) {
        walking.Free(w);
        indexed.Free(i);
    }
    EXPECT_TRUE(walking.ValidateHeap());
    EXPECT_TRUE(indexed.ValidateHeap());
}

}  // namespace

TEST(SmallObjectAllocatorRandom, RunIndexChangesNothing) {
    RunIndexedAgainstWalking(0x50A3, true);
    RunIndexedAgainstWalking(0x50A4, false);
}

TEST(SmallObjectAllocatorRandom, MillionOperationsAgainstShadowModel) {
    RunSmallObjectRandom(0x50A1, false);
}

TEST(SmallObjectAllocatorRandom, MillionOperationsWithTheAddressMask) {
    RunSmallObjectRandom(0x50A2, true);
}
